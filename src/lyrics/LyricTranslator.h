#pragma once

#include "core/Enums.h"
#include "core/Result.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace lumora {

class HttpClient;
struct CustomApiSettings;

struct TranslationResult {
    QString text;
};

// A line-by-line translation service. A failed request, an error reply or an
// empty translation is a Failure: callers never mistake it for a translation.
class LyricTranslator {
public:
    virtual ~LyricTranslator() = default;
    virtual QCoro::Task<Result<TranslationResult>> translate(QString text, TargetLanguage target) = 0;
};

// Where the translation services live. The defaults are the public
// endpoints; tests and users behind a mirror point them elsewhere.
struct TranslationServiceHosts {
    QString google = QStringLiteral("https://translate.google.com");
    QString baidu = QStringLiteral("https://fanyi-api.baidu.com");
};

// The translator the settings choose: none for `none`, and none for `baidu`
// unless both the app id and the app key are set.
std::shared_ptr<LyricTranslator> createLyricTranslator(const CustomApiSettings &settings, HttpClient &http,
                                                       const TranslationServiceHosts &hosts = {});

// "请配置翻译服务后使用": what callers show when there is no translator.
QString translationNotConfiguredText();

} // namespace lumora
