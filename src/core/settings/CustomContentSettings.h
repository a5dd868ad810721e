#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace lumora {

// Texts shown at the end of lyrics and lists ("custom_content_settings");
// every field unset by default.
struct CustomContentSettings {
    static constexpr const char *preferenceKey = "custom_content_settings";

    std::optional<QString> lyricEndingTips;
    std::optional<QString> listEndingTips;
    std::optional<QStringList> hitokotoForList;

    static Result<CustomContentSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const CustomContentSettings &) const = default;
};

} // namespace lumora
