#include "server/http/SecretMask.h"

#include <QRegularExpression>

namespace lumora {

const QStringList &secretQueryKeys()
{
    static const QStringList keys = {QStringLiteral("u"),     QStringLiteral("p"),       QStringLiteral("t"),
                                     QStringLiteral("s"),     QStringLiteral("_sid"),    QStringLiteral("token"),
                                     QStringLiteral("api_key"), QStringLiteral("passwd"), QStringLiteral("password"),
                                     // translation service signatures
                                     QStringLiteral("sign"),  QStringLiteral("salt"),    QStringLiteral("appid"),
                                     // device ids are part of the login information
                                     QStringLiteral("deviceid")};
    return keys;
}

namespace {

// "a|b|c" of the keys, each escaped, for a pattern.
QString alternatives(const QStringList &keys)
{
    QStringList escaped;
    for (const QString &k : keys)
        escaped << QRegularExpression::escape(k);
    return escaped.join(QLatin1Char('|'));
}

} // namespace

bool isSecretQueryKey(QStringView key)
{
    for (const QString &k : secretQueryKeys())
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSecretHeader(QByteArrayView name)
{
    const QByteArray lower = name.toByteArray().toLower();
    return lower.contains("authorization") || lower == "cookie" || lower == "set-cookie" || lower.contains("token");
}

QString maskSecretsInText(QString text)
{
    // key=value in a query string (also inside a quoted URL)
    static const QRegularExpression query(QStringLiteral("([?&;](?:") + alternatives(secretQueryKeys())
                                              + QStringLiteral(")=)[^&#\\s\"']*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // "Authorization: ...", "cookie: ..." up to the end of the line
    static const QRegularExpression header(
        QStringLiteral("((?:[\\w-]*authorization|cookie|set-cookie|[\\w-]*token)\\s*:\\s*)[^\\r\\n]*"),
        QRegularExpression::CaseInsensitiveOption);
    // MediaBrowser Token="..." and JSON "token": "..." style pairs
    static const QRegularExpression quoted(
        QStringLiteral("((?:token|password|subsonicToken|subsonicSalt|_sid|sid|passwd)\"?\\s*[:=]\\s*\")[^\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\"',]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString mask = QString::fromLatin1(kMaskedSecret);
    text.replace(query, QStringLiteral("\\1") + mask);
    text.replace(header, QStringLiteral("\\1") + mask);
    text.replace(quoted, QStringLiteral("\\1") + mask);
    text.replace(bearer, QStringLiteral("\\1") + mask);
    return text;
}

QString maskedUrl(const QUrl &url)
{
    return maskSecretsInText(url.toString(QUrl::RemovePassword));
}

QString maskedHeaders(const HttpHeaders &headers)
{
    QStringList lines;
    for (const auto &[name, value] : headers.entries()) {
        const QString shown = isSecretHeader(name) ? QString::fromLatin1(kMaskedSecret)
                                                   : maskSecretsInText(QString::fromUtf8(value));
        lines << QString::fromUtf8(name) + QStringLiteral(": ") + shown;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace lumora
