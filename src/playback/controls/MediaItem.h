#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace lumora {

// The system media controls' record of what plays, as the handler fills it.
// `artUri` is a local file URL or empty: a server's cover address carries the
// login in its query and must not leave the process.
struct MediaItem {
    QString id;
    QString title;
    QString album;
    QString artist;
    std::chrono::milliseconds duration{0};
    QString artUri;
    bool playable = true;
    QVariantMap extras; // "starred", "current_lyrics"

    bool operator==(const MediaItem &) const = default;
};

enum class MediaAction { skipToPrevious, pause, play, skipToNext };

struct MediaControl {
    QString iconResource;
    QString label;
    MediaAction action = MediaAction::play;

    static MediaControl of(MediaAction action);
    bool operator==(const MediaControl &) const = default;
};

enum class MediaProcessingState { idle, loading, buffering, ready, completed };
enum class MediaRepeatMode { none, one, all };
enum class MediaShuffleMode { none, all };

// The playback state the handler publishes. `repeatListOn` carries the queue's
// repeat-list flag beside the mode so the desktop is not told a list repeats
// when it stops at its end.
struct MediaPlaybackState {
    QList<MediaControl> controls;
    QList<int> compactActionIndices;
    MediaProcessingState processingState = MediaProcessingState::idle;
    bool playing = false;
    std::chrono::milliseconds updatePosition{0};
    std::chrono::milliseconds bufferedPosition{0};
    double speed = 1.0;
    std::optional<int> queueIndex;
    MediaRepeatMode repeatMode = MediaRepeatMode::none;
    MediaShuffleMode shuffleMode = MediaShuffleMode::none;
    bool repeatListOn = false;

    bool has(MediaAction action) const;
    bool operator==(const MediaPlaybackState &) const = default;
};

// first + " - " + second when both have text, else the two run together.
QString joinTitleArtist(const std::optional<QString> &first, const std::optional<QString> &second);

} // namespace lumora
