#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace lumora {

inline constexpr const char *defaultDateTimePattern = "yyyy-MM-dd HH:mm:ss";

// The date-time in local time by `pattern` (digits zero-padded, 24-hour clock).
QString formatDateTime(const QDateTime &dateTime, const QString &pattern = QString::fromLatin1(defaultDateTimePattern));

// Reads "yyyy-MM-dd HH:mm:ss" and the other ISO 8601 date and date-time forms
// (a "T" or a blank between date and time, optional seconds and fraction,
// basic or extended form, "Z" or an offset). Without a zone the text is local
// time; with one the instant is converted to local time. A text that does
// not match, or names a day or time that does not exist, gives nothing.
std::optional<QDateTime> tryParseDateTime(const QString &text);

// The same for the texts of a server's records, read as local time. The
// form servers send ("2024-03-05T14:07:09", with an optional fraction and
// "Z" or an offset) is read without the C library, which costs more than
// the rest of a song's record on a large sync; the result is held as
// localDateTime holds it. Every other form is read as tryParseDateTime reads it.
std::optional<QDateTime> parseServerDateTime(QStringView text);

} // namespace lumora
