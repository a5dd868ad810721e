#pragma once

#include <QString>

namespace lumora {

// The base address form every backend expects: a scheme in front ("http://"
// when the text names none) and a trailing "/". Logs the result.
QString normalizeServerAddress(const QString &text);

} // namespace lumora
