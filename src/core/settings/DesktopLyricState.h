#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"
#include "core/settings/PlayerSettings.h"

#include <QJsonObject>

#include <optional>

namespace lumora {

// The message the main instance sends to the floating lyric window.
struct DesktopLyricState {
    bool isPlaying = false;
    bool inSettingPage = false;
    bool inBackground = false;
    std::optional<QString> firstLine;
    std::optional<QString> secondLine;
    bool useLastLyric = false;
    std::optional<PlayerSettings> playerSettings; // null in the message when unset

    // Missing flags read false, missing lines and settings unset.
    static Result<DesktopLyricState> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const DesktopLyricState &) const = default;
};

} // namespace lumora
