#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace lumora {

// The user's lyric and cover API and the lyric translation choice
// ("custom_api"). The authorization value and the translation app key are
// secrets: they live in the credential store, never in the stored text, so
// neither toJson nor fromJson touches them (the settings store fills them).
struct CustomApiSettings {
    static constexpr const char *preferenceKey = "custom_api";

    std::optional<QString> authentication; // secret
    bool preferServerApi = true;
    std::optional<QString> lyricUrl;
    std::optional<QString> lyricConfirmUrl;
    std::optional<QString> coverUrl;
    std::optional<QString> songDetailUrl;
    std::optional<QString> songDetailPathRegex;
    TranslationType translationType = TranslationType::none;
    std::optional<QString> translationAppId;
    std::optional<QString> translationAppKey;             // secret
    TargetLanguage targetLanguage = TargetLanguage::enUs; // a stored group without it reads zhCn

    static Result<CustomApiSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const CustomApiSettings &) const = default;
};

} // namespace lumora
