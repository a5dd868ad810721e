/*
 * Converts between HTTP's inclusive byte positions and the exclusive ends used for reading. A
 * request header is parsed, its end made exclusive and the span cut to the body's length; for the
 * reply, offset and length turn back into inclusive positions. Input that makes no range yields an
 * empty optional.
 */
#include "playback/cache/HttpByteRange.h"

#include <QRegularExpression>

#include <limits>

namespace lumora {

std::optional<HttpByteRange> HttpByteRange::of(qint64 offset, qint64 length, std::optional<qint64> fullLength)
{
    // Subtracting the offset from the maximum avoids the overflow that offset + length could
    // cause; the test for a negative offset has to come first for that.
    if (offset < 0 || length < 1 || length > std::numeric_limits<qint64>::max() - offset)
        return std::nullopt;
    if (fullLength && offset + length > *fullLength)
        return std::nullopt;
    // Offset 500 and length 500 give 500-999, which just fits a full length of 1000.
    return HttpByteRange{offset, offset + length - 1, fullLength};
}

QByteArray HttpByteRange::headerText() const
{
    return "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
           + (fullLength ? QByteArray::number(*fullLength) : QByteArray("*"));
}

std::optional<qint64> RequestedRange::endExclusive() const
{
    if (!end)
        return std::nullopt;
    return *end < std::numeric_limits<qint64>::max() ? *end + 1 : *end;
}

std::optional<RequestedRange> parseRangeHeader(const QByteArray &value)
{
    if (value.isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)(-(\\d+)?)?"));
    const auto match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    RequestedRange range;
    range.start = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt; // more digits than a 64-bit offset holds
    // Both "bytes=500-" and "bytes=500" leave group 3 uncaptured, so the range stays open.
    if (match.hasCaptured(3)) {
        const qint64 end = match.captured(3).toLongLong(&ok);
        if (!ok) // an end past any 64-bit offset is past every file's end
            return range;
        if (end < range.start)
            return std::nullopt;
        range.end = end;
    }
    return range;
}

std::optional<ClampedSpan> clampToLength(qint64 start, std::optional<qint64> end, qint64 length)
{
    if (start < 0 || start >= length)
        return std::nullopt;
    // Start 900 and end 2000 on a length of 1000 give [900, 1000), which is 100 bytes.
    const qint64 stop = end ? std::min(*end, length) : length;
    if (stop <= start)
        return std::nullopt;
    return ClampedSpan{start, stop};
}

} // namespace lumora
