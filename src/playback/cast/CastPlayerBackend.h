#pragma once

#include "playback/PlayerBackend.h"
#include "playback/Throttle.h"
#include "playback/cast/CastClient.h"

#include <optional>

namespace lumora {

class Clock;
class PlayerController;

// The second backend (kind dlna): plays the queue on a network renderer
// through a cast client. Nothing selects it; with no renderer its state stays
// noAudio and its timers do not run, so it posts nothing.
class CastPlayerBackend : public PlayerBackend {
    Q_OBJECT
public:
    CastPlayerBackend(PlayerController &controller, CastClient &client, Clock &clock, QObject *parent = nullptr);

    PlayerBackendKind kind() const override { return PlayerBackendKind::dlna; }
    QList<PlaybackDevice> devices() const override { return m_devices; }
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> togglePlayPause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    void setVolume(double) override {}
    void volumeUp() override { m_client.volumeUp(); }
    void volumeDown() override { m_client.volumeDown(); }
    bool isPlaying() const override { return m_state == PlayerBackendState::playing; }
    qint64 positionMs() const override { return m_position.position.count(); }
    bool isReady() const override { return m_state != PlayerBackendState::noAudio; }

    PlayerBackendState state() const { return m_state; }
    std::optional<QString> loadedTrackId() const { return m_loadedTrackId; }
    const PositionInfo &positionInfo() const { return m_position; }

    static constexpr std::chrono::milliseconds stepInterval{200};
    static constexpr std::chrono::milliseconds resyncInterval{2000};

private:
    void onTrackChanged(const std::optional<PlayableTrack> &track);
    void onStateChanged(PlayerBackendState state);
    void tickWithResync();
    void tickWithoutResync();
    QCoro::Task<> runEvery(std::chrono::milliseconds interval, bool resync, quint64 generation);
    void postPosition();
    void postPlaying();
    std::chrono::milliseconds currentDuration() const;

    PlayerController &m_controller;
    CastClient &m_client;
    Clock &m_clock;
    PlayerBackendState m_state = PlayerBackendState::noAudio;
    QList<PlaybackDevice> m_devices;
    std::optional<QString> m_loadedTrackId;
    Throttle m_endThrottle;
    PositionInfo m_position;
    // The timers run only while playing; a new generation stops the old loops.
    quint64 m_timerGeneration = 0;
};

} // namespace lumora
