/*
 * Translates text through Google's web endpoint with a GET request. translate checks the language
 * code, googleRequest builds the query with a token computed from the text, and readReply joins
 * the translated pieces. The token arithmetic follows JavaScript's, hence the helpers that bring
 * 64-bit values back to 32 bits. Failures go to the caller without being logged here.
 */
#include "lyrics/GoogleLyricTranslator.h"

#include "server/http/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace lumora {

namespace {

// The token is computed with JavaScript's 32-bit integer rules: every
// operand is taken modulo 2^32 as a signed or unsigned value.
qint32 toInt32(qint64 x) { return qint32(quint32(quint64(x))); }
// -1 becomes 4294967295, so that a right shift brings in zeros instead of copies of the sign bit.
quint32 toUint32(qint64 x) { return quint32(quint64(x)); }

// Runs steps in groups of three characters: how to combine (+ adds, otherwise XOR), shift
// direction (+ right, otherwise left) and distance (a digit, or a letter counting from a = 10).
// With a = 1, "+-a^+6" first adds 1 << 10, giving 1025, then XORs with 1025 >> 6 = 16, giving
// 1041.
qint64 fold(qint64 a, const char *steps)
{
    const size_t n = std::strlen(steps);
    for (size_t c = 0; c + 2 < n; c += 3) {
        const char ch = steps[c + 2];
        const int shift = (ch >= 'a' ? ch - 87 : ch - '0') & 31;
        // The left shift is done unsigned and then read as signed, which drops the bits past 32 as
        // JavaScript does.
        const qint64 d = steps[c + 1] == '+' ? qint64(toUint32(a) >> shift)
                                             : qint64(qint32(quint32(toInt32(a)) << shift));
        a = steps[c] == '+' ? qint64(toInt32(a + d)) : qint64(toInt32(a) ^ toInt32(d));
    }
    return a;
}

const QStringList &languages()
{
    // The codes this translator sends; more are never used.
    static const QStringList codes{QStringLiteral("auto"), QStringLiteral("en"),    QStringLiteral("zh-cn"),
                                   QStringLiteral("zh-tw"), QStringLiteral("ja"),   QStringLiteral("ko"),
                                   QStringLiteral("fr"),    QStringLiteral("de"),   QStringLiteral("es"),
                                   QStringLiteral("ru"),    QStringLiteral("it"),   QStringLiteral("pt")};
    return codes;
}

HttpRequest googleRequest(const QString &baseUrl, const QString &text, const QString &code)
{
    QueryItems query;
    query.append({QStringLiteral("client"), QStringLiteral("t")});
    query.append({QStringLiteral("sl"), QStringLiteral("auto")});
    query.append({QStringLiteral("tl"), code});
    query.append({QStringLiteral("hl"), code});
    query.append({QStringLiteral("dt"), QStringLiteral("t")});
    query.append({QStringLiteral("ie"), QStringLiteral("UTF-8")});
    query.append({QStringLiteral("oe"), QStringLiteral("UTF-8")});
    query.append({QStringLiteral("otf"), QStringLiteral("1")});
    query.append({QStringLiteral("ssel"), QStringLiteral("0")});
    query.append({QStringLiteral("tsel"), QStringLiteral("0")});
    query.append({QStringLiteral("kc"), QStringLiteral("7")});
    // Computed from the same unencoded text that goes out as q; the two must not differ.
    query.append({QStringLiteral("tk"), GoogleLyricTranslator::requestToken(text)});
    query.append({QStringLiteral("q"), text});
    HttpRequest r = HttpRequest::get(HttpClient::join(QUrl(baseUrl), QStringLiteral("translate_a/single")).toString(),
                                     query);
    r.acceptAnyStatus = true; // the body of an error status is the message
    return r;
}

} // namespace

GoogleLyricTranslator::GoogleLyricTranslator(HttpClient &http, QString baseUrl)
    : m_http(&http), m_baseUrl(std::move(baseUrl))
{
}

QString GoogleLyricTranslator::languageCode(TargetLanguage target)
{
    return target == TargetLanguage::zhCn ? QStringLiteral("zh-cn") : QStringLiteral("en");
}

// Exact, case-sensitive match: zh-cn is known, zh-CN is not.
bool GoogleLyricTranslator::knowsLanguage(const QString &code) { return languages().contains(code); }

QString GoogleLyricTranslator::requestToken(const QString &text, const QString &tokenKey)
{
    // A key without a dot has no second part, which value() turns into an empty string and so into
    // 0.
    const QStringList parts = tokenKey.split(QLatin1Char('.'));
    const qint64 high = parts.value(0).toLongLong();
    const qint64 low = parts.value(1).toLongLong();
    qint64 a = high;
    for (const char byte : text.toUtf8()) {
        // char may be signed, so without the cast a byte such as 0xC3 could subtract 61 instead of
        // adding 195.
        a += quint8(byte);
        a = fold(a, "+-a^+6");
    }
    a = fold(a, "+-3^+b+-f");
    a = toInt32(a) ^ toInt32(low);
    // Maps a negative value to its unsigned 32-bit reading, -1 to 4294967295, so the remainder
    // below lies in 0 to 999999.
    if (a < 0)
        a = (a & 2147483647) + 2147483648LL;
    a %= 1000000;
    // With a = 5 and high = 3 the token is "5.6", since 5 XOR 3 is 6.
    return QString::number(a) + QLatin1Char('.') + QString::number(toInt32(a) ^ toInt32(high));
}

Result<TranslationResult> GoogleLyricTranslator::readReply(const HttpResponse &reply)
{
    if (reply.status != 200)
        return Failure::httpStatus(reply.status, QStringLiteral("Error %1: ").arg(reply.status)
                                                     + QString::fromUtf8(reply.body));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return Failure::malformed(QStringLiteral("Error: Can't parse json data"));
    // A body of [[["Hello ","x"],["world","y"]]] gives "Hello world": no separator is added, and
    // an entry whose first element is not a string adds nothing.
    QString text;
    for (const QJsonValue &entry : doc.array().at(0).toArray())
        text += entry.toArray().at(0).toString();
    if (text.trimmed().isEmpty())
        return Failure::malformed(QStringLiteral("Error: empty translation"));
    return TranslationResult{text};
}

QCoro::Task<Result<TranslationResult>> GoogleLyricTranslator::translate(QString text, TargetLanguage target)
{
    const QString code = languageCode(target);
    // Both codes languageCode gives are in the list; this catches a target added there but not
    // here.
    if (!knowsLanguage(QStringLiteral("auto")) || !knowsLanguage(code))
        co_return Failure::unsupported(QStringLiteral("Error: unknown language ") + code);
    if (!m_http)
        co_return Failure::cancelled();
    HttpRequest request = googleRequest(m_baseUrl, text, code);
    const Result<HttpResponse> reply = co_await m_http->send(std::move(request));
    if (!reply)
        co_return reply.failure();
    co_return readReply(reply.value());
}

} // namespace lumora
