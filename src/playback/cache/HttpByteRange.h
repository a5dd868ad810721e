#pragma once

#include <QByteArray>

#include <optional>

namespace lumora {

// The range of one proxy answer: start and end inclusive, with the full length
// when it is known ("bytes S-E/L", "*" for an unknown length).
struct HttpByteRange {
    qint64 start = 0;
    qint64 end = 0;
    std::optional<qint64> fullLength;

    qint64 length() const { return end - start + 1; }
    QByteArray headerText() const;
};

// A request's "range" value: start and inclusive end.
struct RequestedRange {
    qint64 start = 0;
    std::optional<qint64> end;
};

// Reads "bytes=S-E" as the engine sends it. Anchored at the start and
// case-sensitive, so a list of ranges is read as its first one; a suffix range
// ("bytes=-500"), another unit, or an end before the start means no range, and
// the whole file is answered.
std::optional<RequestedRange> parseRangeHeader(const QByteArray &value);

} // namespace lumora
