#pragma once

#include <QDateTime>
#include <QString>
#include <QByteArrayView>
#include <QVariant>

#include <optional>

namespace lumora {

// Date-times in rows are ISO 8601 texts of local time with "T" and
// milliseconds: 2024-03-05T14:07:09.000. A UTC time gets a trailing "Z"; a
// year outside 0..9999 is written with a sign and six digits.
QString dateTimeToRowText(const QDateTime &dateTime);
// Null for an absent or invalid date-time.
QVariant dateTimeToRowValue(const std::optional<QDateTime> &dateTime);

enum class DateTextParse { Ok, Empty, Malformed };

// Reads an ISO 8601 text back as a local time (a UTC or offset text is
// converted), made by localDateTime. Nothing for an empty or unparsable text; `status` tells which.
std::optional<QDateTime> dateTimeFromRowText(QStringView text, DateTextParse *status = nullptr);
// The same from UTF-8 bytes (a database column), without a QString for the common form.
std::optional<QDateTime> dateTimeFromRowText(QByteArrayView utf8, DateTextParse *status = nullptr);

// A local wall-clock time as a QDateTime. The local offset from UTC is looked
// up once per hour of wall time (asking the C library costs about a
// microsecond a call, which large reads cannot afford) and the value is held
// with that fixed offset: same wall time, same instant as Qt::LocalTime. An
// hour in which the offset changes gets a plain Qt::LocalTime value.
QDateTime localDateTime(const QDate &date, const QTime &time);
// The local time of an instant, held as localDateTime holds it; the offset
// is looked up once per hour of UTC time.
QDateTime localDateTimeAt(qint64 msecsSinceEpoch);
// The form servers send, "yyyy-MM-ddTHH:mm:ss" (or a blank for "T") with an
// optional fraction (cut to milliseconds) and "Z" or an offset ("±hh",
// "±hhmm", "±hh:mm"), as localDateTimeAt or localDateTime hold it, without a
// C-library call. `matched` tells whether the text has that shape; an
// impossible day, time or offset, or a local time a clock change skipped,
// then gives nothing.
std::optional<QDateTime> commonIsoDateTime(QStringView text, bool *matched);
// Forgets the looked-up offsets (they are also dropped every minute, so a
// change of the system's time zone takes effect).
void resetLocalOffsetCache();

} // namespace lumora
