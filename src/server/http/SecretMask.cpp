/*
 * Hides secrets in text bound for the log. Two sets of lists drive it: query keys, and header
 * words and names; the yes-or-no checks read them directly, while maskSecretsInText() builds its
 * patterns from them, so a new entry takes effect in both. URLs are masked as plain text, and
 * header dumps mask a whole value by header name or else fall back to the same text masking.
 */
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

// Header names are secret when they contain one of these words ("x-nd-
// authorization", "x-emby-token") or are one of these names.
const QStringList &secretHeaderWords()
{
    static const QStringList words = {QStringLiteral("authorization"), QStringLiteral("token")};
    return words;
}

// Compared as whole names, unlike the words above, so "set-cookie" needs its own entry beside
// "cookie".
const QStringList &secretHeaderNames()
{
    static const QStringList names = {QStringLiteral("cookie"), QStringLiteral("set-cookie")};
    return names;
}

// "a|b|c" of the keys, each escaped, for a pattern.
QString alternatives(const QStringList &keys)
{
    // Escaping makes a key match literally even if it holds a character with a meaning in
    // patterns.
    QStringList escaped;
    for (const QString &k : keys)
        escaped << QRegularExpression::escape(k);
    return escaped.join(QLatin1Char('|'));
}

} // namespace

bool isSecretQueryKey(QStringView key)
{
    // The whole key must match, in any case: "Token" is secret, "tokens" is not.
    for (const QString &k : secretQueryKeys())
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSecretHeader(QByteArrayView name)
{
    // The entries of both lists must be lower case, since the name is lowered before the
    // case-sensitive comparisons.
    const QString lower = QString::fromLatin1(name.toByteArray()).toLower();
    for (const QString &word : secretHeaderWords())
        if (lower.contains(word))
            return true;
    return secretHeaderNames().contains(lower);
}

// In each pattern group 1 is the part to keep and the rest is the value, so "?u=bob&id=7" becomes
// "?u=***&id=7". The separator before a query key and the "=" after it keep the one-letter keys
// from matching inside longer ones.
QString maskSecretsInText(QString text)
{
    // key=value in a query string (also inside a quoted URL)
    static const QRegularExpression query(QStringLiteral("([?&;](?:") + alternatives(secretQueryKeys())
                                              + QStringLiteral(")=)[^&#\\s\"']*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // "Authorization: ...", "cookie: ..." up to the end of the line
    static const QRegularExpression header(QStringLiteral("((?:[\\w-]*(?:") + alternatives(secretHeaderWords())
                                               + QStringLiteral(")[\\w-]*|") + alternatives(secretHeaderNames())
                                               + QStringLiteral(")\\s*:\\s*)[^\\r\\n]*"),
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
    // A JSON key has a quote before its colon, which the header pattern does not accept; here
    // "token": "abc" becomes "token": "***".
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
        // A value under an ordinary name can still quote a URL or a token, so it goes through the
        // text masking.
        const QString shown = isSecretHeader(name) ? QString::fromLatin1(kMaskedSecret)
                                                   : maskSecretsInText(QString::fromUtf8(value));
        lines << QString::fromUtf8(name) + QStringLiteral(": ") + shown;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace lumora
