/*
 * Carries the streaming and download choices as plain values that can be compared, read from JSON
 * and written back.
 */
#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace lumora {

// Streaming, transcoding and download choices ("transform_settings").
// Member initialisers are the group defaults.
struct TransformSettings {
    static constexpr const char *preferenceKey = "transform_settings";

    // The initialisers of the non-optional fields are repeated as fallbacks in fromJson; changing
    // one side alone would make a default struct differ from one read from a group lacking that
    // key.
    bool forceOfflineMode = false;
    bool allowMobileStream = false;
    AudioQuality ngOnlineAudioQuality = AudioQuality::standard;
    AudioQuality wifiOnlineAudioQuality = AudioQuality::origin;
    QString transcodeFormat = QStringLiteral("mp3");
    std::optional<bool> waitForTranscode;
    bool saveWhenStreaming = true;
    std::optional<QStringList> autoDownloadSongTypes; // unset: no sources
    AudioQuality autoDownloadAudioQuality = AudioQuality::origin;
    int downloadLimit = 2;
    AudioQuality lastDownloadAudioQuality = AudioQuality::origin;
    std::optional<QString> lastDownloadPath;

    static Result<TransformSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // Compares member by member, so an unset autoDownloadSongTypes and an empty list are not
    // equal.
    bool operator==(const TransformSettings &) const = default;
};

} // namespace lumora
