#pragma once

#include "core/Enums.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lumora {

// MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
QString md5Hex(const QString &text);

// Percent-encodes the UTF-8 bytes, keeping A-Z a-z 0-9 and ! ' ( ) * - . _ ~
// (a space becomes %20).
QString encodeQueryComponent(const QString &text);

bool isNullOrBlank(const std::optional<QString> &text);
bool isNullOrBlank(const QString &text);

// The cache key of a streamed or cover URL: path, "?", query, with a leading
// "/". For AudioStation the session id ("&_sid=" onward) is cut first, so a
// new session does not make a new key.
QString stableUrlKey(const QString &url, ServerKind kind);

// A release year from a server: none sent, 0 (which servers send for none)
// or one no date can carry is unknown.
std::optional<int> knownYear(std::optional<qint64> year);

// First character upper-cased, the rest lower-cased.
QString capitalizeWord(const QString &text);

// A reply body that must be a JSON object, or why it cannot be read.
Result<QJsonObject> jsonObjectOf(const QByteArray &body);

} // namespace lumora
