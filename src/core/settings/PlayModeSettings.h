#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

namespace lumora {

// Loop flag and the play mode of each song source ("play_mode_settings").
// Member initialisers are the group defaults; a stored group that lacks a
// source reads `shuffle` for it.
struct PlayModeSettings {
    static constexpr const char *preferenceKey = "play_mode_settings";

    bool loopMode = false;
    PlayMode allSong = PlayMode::all;
    PlayMode localSong = PlayMode::all;
    PlayMode starredSong = PlayMode::all;
    PlayMode suggestSong = PlayMode::all;
    PlayMode albumSong = PlayMode::all;
    PlayMode folderSong = PlayMode::all;

    static Result<PlayModeSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const PlayModeSettings &) const = default;
};

} // namespace lumora
