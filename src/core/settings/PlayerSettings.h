#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

namespace lumora {

// Desktop-lyric look, long audio, volume and start behaviour
// ("player_settings"); group and key defaults agree. Real fields accept any
// JSON number.
struct PlayerSettings {
    static constexpr const char *preferenceKey = "player_settings";

    bool enableLockLyric = false;
    bool enableStatusBarLyric = false;
    bool enableDesktopLyric = false;
    bool showTranslationInDesktopLyric = false;
    double desktopLyricOffset = 20.0;
    double desktopLyricTextSize = 14.0;
    qint64 desktopLyricTextColor = 0xFFFFFFFFLL; // ARGB, opaque white
    double desktopLyricOpacity = 1.0;
    bool enableSystemStatusBarLyric = false;
    bool showAllSongList = false;
    int privacyVersion = 1;
    bool stopWhenSongFinished = false;
    bool autoPlayOnStart = false;
    int macStatusBarWidth = 300;
    int longAudioMinDuration = 7; // minutes
    bool excludeLongAudio = false;
    bool saveLongAudioProgress = false;
    double volume = 1.0;

    static Result<PlayerSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const PlayerSettings &) const = default;
};

} // namespace lumora
