/*
 * Turns the translation settings into a translator object, or a null pointer when the chosen
 * service cannot be used as configured; addLyricTranslations accepts that null and returns its
 * text unchanged.
 */
#include "lyrics/LyricTranslator.h"

#include "core/Texts.h"
#include "core/settings/CustomApiSettings.h"
#include "lyrics/BaiduLyricTranslator.h"
#include "lyrics/GoogleLyricTranslator.h"
#include "server/ServerHelpers.h"

namespace lumora {

std::shared_ptr<LyricTranslator> createLyricTranslator(const CustomApiSettings &settings, HttpClient &http,
                                                       const TranslationServiceHosts &hosts)
{
    switch (settings.translationType) {
    case TranslationType::google: return std::make_shared<GoogleLyricTranslator>(http, hosts.google);
    case TranslationType::baidu:
        // Checked before the optionals are dereferenced below; a value of only spaces counts as
        // unset.
        if (isNullOrBlank(settings.translationAppId) || isNullOrBlank(settings.translationAppKey))
            return nullptr;
        return std::make_shared<BaiduLyricTranslator>(*settings.translationAppId, *settings.translationAppKey, http,
                                                      hosts.baidu);
    // Listed without a default label, so compilers can warn when a new enumerator is not handled.
    case TranslationType::none: break;
    }
    return nullptr;
}

QString translationNotConfiguredText()
{
    return pickText("请配置翻译服务后使用", "Please configure the translation service to use");
}

} // namespace lumora
