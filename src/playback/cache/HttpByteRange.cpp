#include "playback/cache/HttpByteRange.h"

#include <QRegularExpression>

namespace lumora {

QByteArray HttpByteRange::headerText() const
{
    return "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
           + (fullLength ? QByteArray::number(*fullLength) : QByteArray("*"));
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
    if (match.hasCaptured(3)) {
        const qint64 end = match.captured(3).toLongLong(&ok);
        if (!ok || end < range.start)
            return std::nullopt;
        range.end = end;
    }
    return range;
}

} // namespace lumora
