#pragma once

#include "lyrics/LyricTranslator.h"
#include "server/http/HttpResponse.h"

#include <QPointer>

#include <functional>

namespace lumora {

class HttpClient;

// The Baidu translation API with the user's own app id and key. The request
// goes as a form body, not a query: the app id, salt and sign then never
// appear in a request URL, and so never in the request log.
class BaiduLyricTranslator : public LyricTranslator {
public:
    using SaltSource = std::function<QString()>;

    BaiduLyricTranslator(QString appId, QString appKey, HttpClient &http,
                         QString baseUrl = TranslationServiceHosts().baidu, SaltSource salt = {});

    QCoro::Task<Result<TranslationResult>> translate(QString text, TargetLanguage target) override;

    // "zh" or "en".
    static QString languageCode(TargetLanguage target);
    // md5 of app id + text + salt + app key, lower-case hex.
    static QString sign(const QString &appId, const QString &text, const QString &salt, const QString &appKey);
    // "dst" of the first "trans_result"; an error reply is a ServerError.
    static Result<TranslationResult> readReply(const HttpResponse &reply);

private:
    QString m_appId;
    QString m_appKey;
    QPointer<HttpClient> m_http;
    QString m_baseUrl;
    SaltSource m_salt;
};

} // namespace lumora
