#pragma once

#include "playback/PlayerEvent.h"

#include <QObject>

namespace lumora {

// The app-wide player event stream and the streams derived from it, as
// signals: views connect to the one they need.
class PlayerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void post(const PlayerEvent &event);

Q_SIGNALS:
    void event(const PlayerEvent &event);
    void positionChanged(const PositionInfo &position);          // playerPositionStream
    void currentItemChanged(const std::optional<PlayableTrack> &track); // playerCurrentItemStream
    void processingStateChanged(PlayerProcessingState state);    // playerProcessingStateStream
    void playingChanged(bool playing);                           // playerPlayingStream
    void durationChanged(std::chrono::milliseconds duration);    // playerDurationStream
    void playableDevicesChanged(const QList<PlaybackDevice> &devices); // playableDevicesStream
};

} // namespace lumora
