/*
 * Decides whether a reply body is text in place of audio, and pulls a short readable message out
 * of such a body. The decision rests on the declared type and looks at the leading bytes when that
 * type is empty or generic. The message comes from an XML error attribute or a search through
 * JSON, with the text itself as the fallback, and is then collapsed to one line and cut to length.
 */
#include "playback/cache/NonAudioReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace lumora {

namespace {
constexpr int kMaxMessage = 300;

bool isTextType(const QByteArray &type)
{
    const QByteArray t = type.trimmed().toLower();
    // Parameters are cut off before comparing, so "text/html; charset=utf-8" is judged as
    // "text/html".
    const QByteArray base = t.left(t.indexOf(';') < 0 ? t.size() : t.indexOf(';')).trimmed();
    return base.startsWith("text/") || base == "application/json" || base == "application/xml"
           || base == "application/xhtml+xml" || base.endsWith("+xml") || base.endsWith("+json")
           || base == "application/problem+json";
}

bool isGenericType(const QByteArray &type)
{
    const QByteArray t = type.trimmed().toLower();
    return t.isEmpty() || t.startsWith("application/octet-stream") || t.startsWith("binary/");
}

QString xmlUnescape(QString s)
{
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last: done first, "&amp;lt;" would be unescaped twice and end as "<"
    // instead of "&lt;".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// An "error" entry wins over the plain keys, and those win over anything nested. In
// {"subsonic-response":{"error":{"message":"Denied"}}} the outer object has no match, so the call
// at depth 1 finds "Denied". Values that are not strings read as empty and are passed over.
QString findJsonMessage(const QJsonValue &v, int depth = 0)
{
    // Depths 0 to 6 are searched, which bounds the recursion on deeply nested input.
    if (depth > 6)
        return {};
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        const QJsonValue error = o.value(QLatin1String("error"));
        if (error.isObject()) {
            const QString m = error.toObject().value(QLatin1String("message")).toString();
            if (!m.isEmpty())
                return m;
        } else if (error.isString() && !error.toString().isEmpty()) {
            return error.toString();
        }
        for (const char *key : {"message", "Message", "detail", "title"}) {
            const QString m = o.value(QLatin1String(key)).toString();
            if (!m.isEmpty())
                return m;
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString m = findJsonMessage(it.value(), depth + 1);
            if (!m.isEmpty())
                return m;
        }
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            const QString m = findJsonMessage(e, depth + 1);
            if (!m.isEmpty())
                return m;
        }
    }
    return {};
}

QString shorten(QString s)
{
    s = s.simplified();
    if (s.size() > kMaxMessage)
        s = s.left(kMaxMessage) + QStringLiteral("…");
    return s;
}
} // namespace

bool NonAudioReply::looksLikeNonAudio(const QByteArray &contentType, const QByteArray &firstBytes)
{
    if (isTextType(contentType))
        return true;
    if (!isGenericType(contentType))
        return false; // an audio (or other binary) type is taken at its word
    QByteArray head = firstBytes.left(64).trimmed().toLower();
    // A byte order mark sits before the markup and is not whitespace to trimmed(), so it is cut
    // off and the rest trimmed again; otherwise none of the prefixes below would match.
    if (head.startsWith("\xef\xbb\xbf"))
        head = head.mid(3).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<subsonic-response") || head.startsWith("<html")
           || head.startsWith("<!doctype") || head.startsWith("{\"") || head.startsWith("{ ")
           || head.startsWith("{\n") || head.startsWith("{\r");
}

QString NonAudioReply::serverMessage(const QByteArray &contentType, const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('<'))) {
        static const QRegularExpression errorElement(
            QStringLiteral("<error\\b[^>]*\\bmessage\\s*=\\s*\"([^\"]*)\""));
        const auto m = errorElement.match(trimmed);
        if (m.hasMatch())
            return shorten(xmlUnescape(m.captured(1)));
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        static const QRegularExpression head(QStringLiteral("<head\\b.*</head>"),
                                             QRegularExpression::DotMatchesEverythingOption
                                                 | QRegularExpression::CaseInsensitiveOption);
        QString stripped = trimmed;
        // The head goes first, while its tags are still there to find; its title and styles would
        // otherwise end up in the message.
        stripped.remove(head);
        // Each tag becomes a space so that the words of neighbouring elements do not run together.
        // Entities are decoded after this, so an escaped "&lt;b&gt;" stays in the text.
        stripped.replace(tags, QStringLiteral(" "));
        return shorten(xmlUnescape(stripped));
    }
    if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        // A body that fails to parse, or that holds no message, falls through to its raw text.
        if (!doc.isNull()) {
            const QString m = findJsonMessage(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
            if (!m.isEmpty())
                return shorten(m);
        }
    }
    Q_UNUSED(contentType)
    return shorten(trimmed);
}

} // namespace lumora
