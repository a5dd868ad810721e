#include "core/library/DateTimeText.h"

#include <QElapsedTimer>
#include <QHash>

#include <limits>


namespace lumora {

namespace {

void appendPadded(QString &out, int value, int width)
{
    QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out.append(QLatin1Char('0'));
    out.append(digits);
}

char16_t codeAt(QStringView s, qsizetype i)
{
    return s[i].unicode();
}

char16_t codeAt(QByteArrayView s, qsizetype i)
{
    return char16_t(uchar(s[i]));
}

template <typename Text>
int digitAt(Text s, qsizetype i)
{
    const char16_t c = codeAt(s, i);
    return (c >= u'0' && c <= u'9') ? int(c - u'0') : -1;
}

// Reads `count` digits at `pos`; -1 when one is not a digit.
template <typename Text>
int readNumber(Text s, qsizetype pos, int count)
{
    if (pos + count > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const int d = digitAt(s, pos + i);
        if (d < 0)
            return -1;
        v = v * 10 + d;
    }
    return v;
}

constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kUnixEpochJulianDay = 2440588;

// Wall-clock hour (as if it were UTC) -> offset from UTC in seconds.
QHash<qint64, int> &offsetCache()
{
    static QHash<qint64, int> cache;
    return cache;
}

// yyyy-MM-ddTHH:mm:ss.zzz (or a blank for "T"), as written by this program.
template <typename Text>
std::optional<QDateTime> parseOwnForm(Text s, bool *matched)
{
    *matched = false;
    auto at = [&s](qsizetype i) { return codeAt(s, i); };
    if (s.size() != 23 || at(4) != u'-' || at(7) != u'-' || (at(10) != u'T' && at(10) != u' ') || at(13) != u':'
        || at(16) != u':' || at(19) != u'.')
        return std::nullopt;
    *matched = true;
    const int y = readNumber(s, 0, 4), mo = readNumber(s, 5, 2), d = readNumber(s, 8, 2);
    const int h = readNumber(s, 11, 2), mi = readNumber(s, 14, 2), sec = readNumber(s, 17, 2), ms = readNumber(s, 20, 3);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || ms < 0)
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return localDateTime(date, time);
}

} // namespace

namespace {

constexpr int kNoFixedOffset = std::numeric_limits<int>::min();

// The local offset for the wall-clock hour of `wallMs`, or kNoFixedOffset
// when the offset changes inside that hour (or the hour does not exist).
int localOffsetForWallHour(const QDate &date, int hour, qint64 wallMs)
{
    const qint64 hourKey = wallMs >= 0 ? wallMs / kMsPerHour : (wallMs - kMsPerHour + 1) / kMsPerHour;
    QHash<qint64, int> &cache = offsetCache();
    static QElapsedTimer age;
    if (!age.isValid() || age.elapsed() > 60000) {
        cache.clear();
        age.start();
    }
    if (auto it = cache.constFind(hourKey); it != cache.constEnd())
        return *it;
    const QDateTime start(date, QTime(hour, 0), Qt::LocalTime);
    const QDateTime end(date, QTime(hour, 59, 59, 999), Qt::LocalTime);
    int offset = kNoFixedOffset;
    if (start.isValid() && end.isValid() && start.offsetFromUtc() == end.offsetFromUtc()
        && start.time() == QTime(hour, 0) && end.time() == QTime(hour, 59, 59, 999))
        offset = start.offsetFromUtc();
    if (cache.size() > 200000)
        cache.clear();
    cache.insert(hourKey, offset);
    return offset;
}

qint64 wallMsOf(const QDate &date, const QTime &time)
{
    return (date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
}

} // namespace

namespace {

// UTC hour -> the local offset all through it, or kNoFixedOffset.
QHash<qint64, int> &instantOffsetCache()
{
    static QHash<qint64, int> cache;
    return cache;
}

} // namespace

void resetLocalOffsetCache()
{
    offsetCache().clear();
    instantOffsetCache().clear();
}

QDateTime localDateTimeAt(qint64 msecsSinceEpoch)
{
    const qint64 hourKey = msecsSinceEpoch >= 0 ? msecsSinceEpoch / kMsPerHour
                                                : (msecsSinceEpoch - kMsPerHour + 1) / kMsPerHour;
    QHash<qint64, int> &cache = instantOffsetCache();
    // Dropped every minute, as the wall-hour cache, so that a change of the
    // system's time zone takes effect.
    static QElapsedTimer age;
    if (!age.isValid() || age.elapsed() > 60000) {
        cache.clear();
        age.start();
    }
    auto it = cache.constFind(hourKey);
    if (it == cache.constEnd()) {
        const int start = QDateTime::fromMSecsSinceEpoch(hourKey * kMsPerHour, Qt::LocalTime).offsetFromUtc();
        const int end =
            QDateTime::fromMSecsSinceEpoch(hourKey * kMsPerHour + kMsPerHour - 1, Qt::LocalTime).offsetFromUtc();
        if (cache.size() > 200000)
            cache.clear();
        it = cache.insert(hourKey, start == end ? start : kNoFixedOffset);
    }
    if (*it == kNoFixedOffset)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, *it);
}

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    const qint64 wallMs = wallMsOf(date, time);
    const int offset = localOffsetForWallHour(date, time.hour(), wallMs);
    if (offset == kNoFixedOffset) {
        QDateTime slow(date, time, Qt::LocalTime);
        if (!slow.isValid()) {
            // A time skipped by a daylight-saving change: read it with the
            // offset in force before the change, which lands just after it.
            const int before = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
            slow = QDateTime::fromMSecsSinceEpoch(wallMs - qint64(before) * 1000, Qt::LocalTime);
        }
        return slow;
    }
    // The local offset of that moment, held as a fixed offset: the same wall
    // time and instant as a LocalTime value, without a C library call each.
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(offset) * 1000, Qt::OffsetFromUTC, offset);
}

QString dateTimeToRowText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    bool utc = dateTime.timeSpec() == Qt::UTC;
    if (utc && localOffsetForWallHour(dateTime.date(), dateTime.time().hour(),
                                      wallMsOf(dateTime.date(), dateTime.time())) == 0) {
        // Where local time is UTC, a UTC value is the local time itself (Qt
        // holds a zero offset as UTC): written in the local form, without "Z".
        utc = false;
    }
    QDateTime t = dateTime;
    if (dateTime.timeSpec() == Qt::OffsetFromUTC) {
        // A fixed offset that is the local one (records read from rows) is
        // written as it stands; any other offset is converted.
        const int local = localOffsetForWallHour(dateTime.date(), dateTime.time().hour(),
                                                 wallMsOf(dateTime.date(), dateTime.time()));
        if (local != dateTime.offsetFromUtc())
            t = dateTime.toLocalTime();
    } else if (!utc && dateTime.timeSpec() != Qt::LocalTime) {
        t = dateTime.toLocalTime();
    }
    const QDate d = t.date();
    const QTime tm = t.time();
    QString out;
    out.reserve(30);
    const int year = d.year();
    if (year >= 0 && year <= 9999) {
        appendPadded(out, year, 4);
    } else {
        out.append(year < 0 ? QLatin1Char('-') : QLatin1Char('+'));
        appendPadded(out, year < 0 ? -year : year, 6);
    }
    out.append(QLatin1Char('-'));
    appendPadded(out, d.month(), 2);
    out.append(QLatin1Char('-'));
    appendPadded(out, d.day(), 2);
    out.append(QLatin1Char('T'));
    appendPadded(out, tm.hour(), 2);
    out.append(QLatin1Char(':'));
    appendPadded(out, tm.minute(), 2);
    out.append(QLatin1Char(':'));
    appendPadded(out, tm.second(), 2);
    out.append(QLatin1Char('.'));
    appendPadded(out, tm.msec(), 3);
    if (utc)
        out.append(QLatin1Char('Z'));
    return out;
}

QVariant dateTimeToRowValue(const std::optional<QDateTime> &dateTime)
{
    if (!dateTime || !dateTime->isValid())
        return QVariant();
    return dateTimeToRowText(*dateTime);
}

std::optional<QDateTime> dateTimeFromRowText(QStringView text, DateTextParse *status)
{
    auto setStatus = [status](DateTextParse s) {
        if (status)
            *status = s;
    };
    const QStringView s = text.trimmed();
    if (s.isEmpty()) {
        setStatus(DateTextParse::Empty);
        return std::nullopt;
    }

    bool matched = false;
    if (auto own = parseOwnForm(s, &matched); matched) {
        setStatus(own ? DateTextParse::Ok : DateTextParse::Malformed);
        return own;
    }

    // General ISO 8601: Qt reads at most milliseconds, so extra fraction
    // digits (microseconds) are cut; a space may stand for "T".
    QString normalized = s.toString();
    if (normalized.size() > 10 && normalized[10] == QLatin1Char(' '))
        normalized[10] = QLatin1Char('T');
    const qsizetype dot = normalized.indexOf(QLatin1Char('.'), 10);
    if (dot > 0) {
        qsizetype end = dot + 1;
        while (end < normalized.size() && normalized[end].isDigit())
            ++end;
        if (end - dot - 1 > 3)
            normalized.remove(dot + 4, end - dot - 4);
    }
    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Signed six-digit years: +010000-01-01T00:00:00.000
        if ((normalized.startsWith(QLatin1Char('+')) || normalized.startsWith(QLatin1Char('-')))
            && normalized.size() > 7) {
            bool ok = false;
            const int y = normalized.mid(1, 6).toInt(&ok);
            const QDateTime rest = QDateTime::fromString(QStringLiteral("2000") + normalized.mid(7), Qt::ISODateWithMs);
            if (ok && rest.isValid()) {
                const int year = normalized.startsWith(QLatin1Char('-')) ? -y : y;
                const QDate date(year, rest.date().month(), rest.date().day());
                parsed = QDateTime(date, rest.time(), rest.timeSpec() == Qt::LocalTime ? Qt::LocalTime : Qt::UTC);
            }
        }
    }
    if (!parsed.isValid()) {
        setStatus(DateTextParse::Malformed);
        return std::nullopt;
    }
    setStatus(DateTextParse::Ok);
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toLocalTime();
    return localDateTime(parsed.date(), parsed.time());
}

std::optional<QDateTime> dateTimeFromRowText(QByteArrayView utf8, DateTextParse *status)
{
    // Trimmed as the text form is, so both read a stored text alike; a blank
    // that only Unicode knows leaves the own form unmatched, and the text
    // form trims it.
    bool matched = false;
    if (auto own = parseOwnForm(utf8.trimmed(), &matched); matched) {
        if (status)
            *status = own ? DateTextParse::Ok : DateTextParse::Malformed;
        return own;
    }
    return dateTimeFromRowText(QString::fromUtf8(utf8.data(), utf8.size()), status);
}

std::optional<QDateTime> commonIsoDateTime(QStringView s, bool *matched)
{
    *matched = false;
    if (s.size() < 19 || s[4] != u'-' || s[7] != u'-' || (s[10] != u'T' && s[10] != u' ') || s[13] != u':'
        || s[16] != u':')
        return std::nullopt;
    const int y = readNumber(s, 0, 4), mo = readNumber(s, 5, 2), d = readNumber(s, 8, 2);
    const int h = readNumber(s, 11, 2), mi = readNumber(s, 14, 2), sec = readNumber(s, 17, 2);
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
        const int oh = readNumber(s, at, 2);
        at += 2;
        int om = 0;
        if (at < s.size()) {
            if (s[at] == u':')
                ++at;
            if (at + 2 != s.size())
                return std::nullopt;
            om = readNumber(s, at, 2);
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

} // namespace lumora
