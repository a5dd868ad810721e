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
    if (!m.captured(7).isEmpty())
        msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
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

namespace {

int digitsAt(QStringView s, qsizetype pos, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

// "yyyy-MM-ddTHH:mm:ss[.f…][Z|±hh[[:]mm]]": *matched tells whether the text
// has that shape; an impossible day or time then gives nothing.
std::optional<QDateTime> parseCommonForm(QStringView s, bool *matched)
{
    *matched = false;
    if (s.size() < 19 || s[4] != u'-' || s[7] != u'-' || (s[10] != u'T' && s[10] != u' ') || s[13] != u':'
        || s[16] != u':')
        return std::nullopt;
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0)
        return std::nullopt;
    qsizetype at = 19;
    int msec = 0;
    if (at < s.size() && (s[at] == u'.' || s[at] == u',')) {
        const qsizetype first = ++at;
        int scale = 100;
        while (at < s.size() && s[at] >= u'0' && s[at] <= u'9') {
            msec += int(s[at].unicode() - u'0') * scale; // digits past the third are cut
            scale /= 10;
            ++at;
        }
        if (at == first)
            return std::nullopt;
    }
    bool zoned = false;
    int offsetSeconds = 0;
    if (at < s.size() && (s[at] == u'Z' || s[at] == u'z')) {
        zoned = true;
        ++at;
    } else if (at < s.size() && (s[at] == u'+' || s[at] == u'-')) {
        const int sign = s[at] == u'-' ? -1 : 1;
        ++at;
        if (at + 2 > s.size())
            return std::nullopt;
        const int oh = digitsAt(s, at, 2);
        at += 2;
        int om = 0;
        if (at < s.size()) {
            if (s[at] == u':')
                ++at;
            if (at + 2 != s.size())
                return std::nullopt;
            om = digitsAt(s, at, 2);
            at += 2;
        }
        if (oh < 0 || om < 0)
            return std::nullopt;
        *matched = true;
        if (oh > 23 || om > 59)
            return std::nullopt;
        zoned = true;
        offsetSeconds = sign * (oh * 60 + om) * 60;
    }
    if (at != s.size())
        return std::nullopt;
    *matched = true;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!zoned) {
        const QDateTime local = localDateTime(date, time);
        // Only an hour with a clock change is held as plain local time; a
        // time that change skipped does not exist.
        if (local.timeSpec() == Qt::LocalTime && !QDateTime(date, time).isValid())
            return std::nullopt;
        return local;
    }
    const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    return localDateTimeAt(wallMs - qint64(offsetSeconds) * 1000);
}

} // namespace

std::optional<QDateTime> parseServerDateTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool matched = false;
    if (auto common = parseCommonForm(trimmed, &matched); matched)
        return common;
    const auto parsed = tryParseDateTime(trimmed.toString());
    if (!parsed)
        return std::nullopt;
    return parsed->toLocalTime();
}

} // namespace lumora
