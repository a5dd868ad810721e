#pragma once

#include "playback/PlayerEvent.h"

#include <QCoroTask>
#include <QObject>

namespace lumora {

// What the controller and the views use of a player backend.
class PlayerBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual PlayerBackendKind kind() const = 0;
    virtual QList<PlaybackDevice> devices() const = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> togglePlayPause() = 0;
    virtual QCoro::Task<> seek(qint64 positionMs) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void volumeUp() {}
    virtual void volumeDown() {}
    virtual bool isPlaying() const = 0;
    virtual qint64 positionMs() const = 0;
    // Whether the position can be trusted (a song is loaded).
    virtual bool isReady() const = 0;

Q_SIGNALS:
    // Kinds playState, playing, duration, position, playableDevices.
    void playerEvent(const PlayerEvent &event);
};

} // namespace lumora
