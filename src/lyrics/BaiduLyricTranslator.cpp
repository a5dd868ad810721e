/*
 * Translates lyric text through Baidu's HTTP API. translate draws a salt, signs the text with it,
 * posts the form and hands the response to readReply, which sorts out status, JSON and service
 * errors. Failures of the request or the reply are logged through safeText and also returned to
 * the caller. The client is held by a QPointer and not owned, so it may go away first.
 */
#include "lyrics/BaiduLyricTranslator.h"

#include "core/Helpers.h"
#include "core/Log.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace lumora {

namespace {

// Encodes reserved characters too, so a text holding & or = cannot split the form: "a&b" becomes
// "a%26b".
QByteArray formValue(const QString &value) { return QUrl::toPercentEncoding(value); }

HttpRequest baiduRequest(const QString &baseUrl, const QString &text, const QString &to, const QString &appId,
                         const QString &salt, const QString &sign)
{
    const QByteArray body = "q=" + formValue(text) + "&from=auto&to=" + formValue(to) + "&appid=" + formValue(appId)
                            + "&salt=" + formValue(salt) + "&sign=" + formValue(sign);
    HttpRequest r = HttpRequest::withBody(
        "POST", HttpClient::join(QUrl(baseUrl), QStringLiteral("api/trans/vip/translate")).toString(), body,
        "application/x-www-form-urlencoded");
    r.acceptAnyStatus = true;
    return r;
}

// Failure texts name the kind and the status, never the request: its form
// carries the app id, the salt and the sign.
QString safeText(const Failure &failure)
{
    // Matches from a question mark up to the next whitespace or closing bracket: "(host/p?q=1)
    // failed" becomes "(host/p?...) failed".
    static const QRegularExpression query(QStringLiteral("\\?[^\\s)]*"));
    QString message = failure.message;
    message.replace(query, QStringLiteral("?..."));
    return failureKindName(failure.kind) + (failure.code ? QStringLiteral(" %1").arg(failure.code) : QString())
           + QStringLiteral(": ") + message;
}

} // namespace

// An empty salt source is replaced by one drawing six random characters; a caller that passes its
// own source controls the salt, and with it the signature.
BaiduLyricTranslator::BaiduLyricTranslator(QString appId, QString appKey, HttpClient &http, QString baseUrl,
                                           SaltSource salt)
    : m_appId(std::move(appId)), m_appKey(std::move(appKey)), m_http(&http), m_baseUrl(std::move(baseUrl)),
      m_salt(salt ? std::move(salt) : SaltSource([] { return randomAlphanumeric(6); }))
{
}

QString BaiduLyricTranslator::languageCode(TargetLanguage target)
{
    return target == TargetLanguage::zhCn ? QStringLiteral("zh") : QStringLiteral("en");
}

// Takes the text as it is, before percent-encoding; a digest of the encoded form would not match
// the text the service decodes.
QString BaiduLyricTranslator::sign(const QString &appId, const QString &text, const QString &salt,
                                   const QString &appKey)
{
    return md5Hex(appId + text + salt + appKey);
}

Result<TranslationResult> BaiduLyricTranslator::readReply(const HttpResponse &reply)
{
    if (reply.status != 200)
        return Failure::httpStatus(reply.status, QStringLiteral("HTTP %1").arg(reply.status));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Failure::malformed(QStringLiteral("reply is not a JSON object"));
    const QJsonObject o = doc.object();
    // An error answers 200 with {"error_code": "54001", "error_msg": "Invalid Sign"}.
    if (o.contains(QLatin1String("error_code"))) {
        const QJsonValue code = o.value(QLatin1String("error_code"));
        // The code may come as a string or a number; a string that is not a number gives 0.
        const int number = code.isString() ? code.toString().toInt() : code.toInt();
        return Failure::server(number, QStringLiteral("error_code ") + QString::number(number) + QStringLiteral(" ")
                                           + o.value(QLatin1String("error_msg")).toString());
    }
    const QJsonArray results = o.value(QLatin1String("trans_result")).toArray();
    // at(0) on an empty array gives Undefined, which ends up as an empty string here, so the
    // emptiness check can follow.
    const QString dst = results.at(0).toObject().value(QLatin1String("dst")).toString();
    if (results.isEmpty() || dst.trimmed().isEmpty())
        return Failure::malformed(QStringLiteral("no translation in the reply"));
    return TranslationResult{dst};
}

QCoro::Task<Result<TranslationResult>> BaiduLyricTranslator::translate(QString text, TargetLanguage target)
{
    if (!m_http)
        co_return Failure::cancelled();
    // Drawn once for both the form and the signature; a second call could give a sign that does
    // not match the salt sent.
    const QString salt = m_salt();
    HttpRequest request =
        baiduRequest(m_baseUrl, text, languageCode(target), m_appId, salt, sign(m_appId, text, salt, m_appKey));
    const Result<HttpResponse> reply = co_await m_http->send(std::move(request));
    // From here on only locals and static or free functions are used, so no member is read after
    // the wait.
    Result<TranslationResult> result = reply ? readReply(reply.value()) : Result<TranslationResult>(reply.failure());
    if (!result)
        logError(QStringLiteral("百度翻译请求异常：") + safeText(result.failure()));
    co_return result;
}

} // namespace lumora
