#pragma once

#include "playback/PlayerEvent.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace lumora {

enum class PlayerBackendState { noAudio, buffering, playing };

// What the cast backend needs of a network-renderer client: discovery, one
// connected renderer, and its transport. A step that cannot be taken (nothing
// connected, nothing playing) is logged by the client and changes nothing.
class CastClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<PlaybackDevice> devices() const = 0;
    virtual PlayerBackendState state() const = 0;
    virtual std::optional<qint64> positionMs() const = 0;

    virtual QCoro::Task<> cast(QString url) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> seek(qint64 positionMs) = 0;
    virtual void volumeUp() = 0;
    virtual void volumeDown() = 0;

Q_SIGNALS:
    void devicesChanged(const QList<PlaybackDevice> &devices);
    void stateChanged(PlayerBackendState state);
};

} // namespace lumora
