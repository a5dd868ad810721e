#pragma once

#include "core/AppPaths.h"
#include "core/Enums.h"

#include <QString>

#include <functional>

namespace lumora {

class ServerApi;
struct TransformSettings;

// What a track's stream address, quality and cache file depend on outside the
// track: the folders, the transfer settings, the network kind and the active
// backend. Taken fresh for each use, as the settings change while the app runs.
struct StreamContext {
    QString musicFolder;      // downloads ("songs" in the support folder)
    QString audioCacheFolder; // cache root / "orv_caches" / "songs"
    AudioQuality wifiQuality = AudioQuality::origin;
    AudioQuality mobileQuality = AudioQuality::standard;
    QString transcodeFormat = QStringLiteral("mp3");
    NetworkKind network = NetworkKind::wifi;
    // The server's stream address of a song at a quality (ServerApi::streamUrl).
    std::function<QString(const QString &songId, AudioQuality quality)> streamUrlFor;

    static StreamContext from(const AppPaths &paths, const TransformSettings &transform, NetworkKind network,
                              const ServerApi *api);
};

} // namespace lumora
