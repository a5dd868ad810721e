/*
 * Formats and parses date-times, with local time as the common result. parseServerDateTime() tries
 * the quick reader for the common form first and hands other forms to tryParseDateTime(), which
 * splits the text with one regular expression and then checks date, time and zone in turn.
 */
#include "core/settings/DateTimeText.h"

#include "core/library/DateTimeText.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace lumora {

QString formatDateTime(const QDateTime &dateTime, const QString &pattern)
{
    return dateTime.toLocalTime().toString(pattern);
}

std::optional<QDateTime> tryParseDateTime(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 the whole zone, 9 to 11 its
    // sign, hours and minutes. The year takes up to six digits but gives some back when needed:
    // "20240305" still splits into 2024, 03 and 05.
    static const QRegularExpression form(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                       // date
                       R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)" // time
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));           // zone
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int msec = 0;
    // Padded or cut to three digits: "5" becomes 500 ms and "123456" becomes 123 ms, without
    // rounding.
    if (!m.captured(7).isEmpty())
        msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Parts left out are captured empty and convert to 0, so a bare date means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8).trimmed();
    if (zone.isEmpty()) {
        const QDateTime local(date, time);
        if (!local.isValid()) // a local time skipped by a clock change
            return std::nullopt;
        return local;
    }
    int offsetSeconds = 0;
    // "Z" leaves the sign empty and keeps the offset 0. "-05:30" gives (5 * 60 + 30) * 60 * -1 =
    // -19800 seconds.
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime zoned(date, time, QTimeZone(offsetSeconds));
    if (!zoned.isValid())
        return std::nullopt;
    return zoned.toLocalTime();
}

std::optional<QDateTime> parseServerDateTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool matched = false;
    // `matched` decides, not the result: once the form is recognised, even an empty answer is
    // final and the slower parser is not tried.
    if (auto common = commonIsoDateTime(trimmed, &matched); matched)
        return common;
    const auto parsed = tryParseDateTime(trimmed.toString());
    if (!parsed)
        return std::nullopt;
    return parsed->toLocalTime();
}

} // namespace lumora
