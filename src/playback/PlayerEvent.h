#pragma once

#include "playback/PlayableTrack.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace lumora {

enum class PlayerBackendKind { local, dlna };
enum class PlayerProcessingState { idle, loading, buffering, ready };
enum class PlayerEventKind { queue, audioInfo, playState, playing, duration, position, lyricLine, playableDevices };

struct PositionInfo {
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds bufferedPosition{0};
    std::chrono::milliseconds duration{0};
    bool operator==(const PositionInfo &) const = default;
};

struct PlaybackDevice {
    PlayerBackendKind kind = PlayerBackendKind::local;
    bool connected = false;
    QString id;
    QString name;
    bool operator==(const PlaybackDevice &) const = default;
};

// One thing that happened on the player side; only the payload of its kind is set.
struct PlayerEvent {
    PlayerEventKind kind = PlayerEventKind::playState;
    PlayerProcessingState processingState = PlayerProcessingState::idle;
    bool playing = false;
    QList<PlaybackDevice> devices;
    std::chrono::milliseconds duration{0};
    std::optional<PlayableTrack> track;
    PositionInfo position;
    QList<PlayableTrack> queue;
};

QString processingStateName(PlayerProcessingState state);

// The local player's one device, made anew on every call: "本机" / "Current
// Device" ("本机" before the text set is chosen), id "local", not connected.
QList<PlaybackDevice> localDeviceEntries();
bool isPlayableDevicesEvent(const PlayerEvent &event);
// The device list an event carries (empty for other kinds). The stream of
// these lists is PlayerEvents::playableDevicesChanged.
QList<PlaybackDevice> playerEventDevices(const PlayerEvent &event);

} // namespace lumora

Q_DECLARE_METATYPE(lumora::PositionInfo)
Q_DECLARE_METATYPE(lumora::PlayerProcessingState)
