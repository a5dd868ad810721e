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

    // The range of an answer of `length` bytes from `offset`; none when that
    // is no range at all (no byte, a negative offset, an end past the full
    // length or past what a 64-bit offset holds).
    static std::optional<HttpByteRange> of(qint64 offset, qint64 length, std::optional<qint64> fullLength);

    qint64 length() const { return end - start + 1; }
    QByteArray headerText() const;
};

// A request's "range" value: start and inclusive end.
struct RequestedRange {
    qint64 start = 0;
    std::optional<qint64> end;

    // The end as an exclusive offset, saturated at the largest offset (a
    // client may ask up to 2^63 - 1, one past which holds no 64-bit number).
    std::optional<qint64> endExclusive() const;
};

// Reads "bytes=S-E" as the engine sends it. Anchored at the start and
// case-sensitive, so a list of ranges is read as its first one; a suffix range
// ("bytes=-500"), another unit, or an end before the start means no range, and
// the whole file is answered.
std::optional<RequestedRange> parseRangeHeader(const QByteArray &value);

// [start, end) limited to a body of `length` bytes: the end moves back to the
// length; none when the start lies at or past it.
struct ClampedSpan {
    qint64 start = 0;
    qint64 end = 0; // exclusive
    qint64 size() const { return end - start; }
};
std::optional<ClampedSpan> clampToLength(qint64 start, std::optional<qint64> end, qint64 length);

} // namespace lumora
