#pragma once

#include "lyrics/LyricTranslator.h"
#include "server/http/HttpResponse.h"

#include <QPointer>

namespace lumora {

class HttpClient;

// The public Google translation endpoint ("/translate_a/single", client "t").
class GoogleLyricTranslator : public LyricTranslator {
public:
    // The key the endpoint folds into its request token for this client kind.
    static constexpr const char *kTokenKey = "448487.932609646";

    GoogleLyricTranslator(HttpClient &http, QString baseUrl = TranslationServiceHosts().google);

    QCoro::Task<Result<TranslationResult>> translate(QString text, TargetLanguage target) override;

    // "zh-cn" or "en".
    static QString languageCode(TargetLanguage target);
    static bool knowsLanguage(const QString &code);
    // The "tk" request token of a text: two decimal numbers joined by ".".
    static QString requestToken(const QString &text, const QString &tokenKey = QString::fromLatin1(kTokenKey));
    // The first element of every entry of the body's first element, joined.
    static Result<TranslationResult> readReply(const HttpResponse &reply);

private:
    QPointer<HttpClient> m_http;
    QString m_baseUrl;
};

} // namespace lumora
