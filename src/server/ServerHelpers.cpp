/*
 * Small stateless helpers for the backends: hashing, encoding and checking text, building cache
 * keys and reading JSON bodies.
 */
#include "server/ServerHelpers.h"

#include "server/http/ErrorInfo.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>

namespace lumora {

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString encodeQueryComponent(const QString &text)
{
    // Characters outside the kept set are escaped, so "a b&c" becomes "a%20b%26c" and cannot split
    // a query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!'()*-._~")));
}

std::optional<int> knownYear(std::optional<qint64> year)
{
    // The range test comes before the narrowing to int: 9999 passes, 10000 and -1 are unknown.
    if (!year || *year <= 0 || *year > 9999)
        return std::nullopt;
    return int(*year);
}

bool isNullOrBlank(const std::optional<QString> &text)
{
    return !text.has_value() || text->trimmed().isEmpty();
}

bool isNullOrBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString stableUrlKey(const QString &url, ServerKind kind)
{
    QString text = url;
    if (kind == ServerKind::audioStation) {
        // Everything after the session id goes too, so a parameter that matters to the key must
        // stand before it.
        const qsizetype cut = text.indexOf(QLatin1String("&_sid="));
        if (cut >= 0)
            text.truncate(cut);
    }
    const QUrl parsed(text);
    QString query = parsed.query(QUrl::FullyEncoded);
    if (kind == ServerKind::subsonic || kind == ServerKind::navidrome) {
        // Salt and token are new in every URL; the file is the same.
        QStringList kept;
        // For example "id=5&s=ab&t=cd&size=300" becomes "id=5&size=300"; the "=" in the test
        // spares names that merely begin with s or t.
        for (const QString &item : query.split(QLatin1Char('&')))
            if (!item.startsWith(QLatin1String("s=")) && !item.startsWith(QLatin1String("t=")))
                kept << item;
        query = kept.join(QLatin1Char('&'));
    }
    // Scheme and host stay out, so the same path reached through another address gives the same
    // key.
    QString key = parsed.path(QUrl::FullyEncoded) + QLatin1Char('?') + query;
    if (!key.startsWith(QLatin1Char('/')))
        key.prepend(QLatin1Char('/'));
    return key;
}

QString capitalizeWord(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

Result<QJsonObject> jsonObjectOf(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ErrorInfo::unreadable(error.errorString());
    // Valid JSON is not enough: a top-level list is refused here.
    if (!doc.isObject())
        return ErrorInfo::unreadable(QStringLiteral("回复不是 JSON 对象"));
    return doc.object();
}

} // namespace lumora
