#pragma once

#include <QString>

namespace lumora {

// `length` characters drawn uniformly from A-Z, a-z, 0-9 by a securely seeded
// generator (salts and device ids come from here).
QString randomAlphanumeric(int length);

// "0 B", "1.50 KB", ...; TB is the largest unit.
QString formatByteSize(qint64 bytes, int decimals = 0);

} // namespace lumora
