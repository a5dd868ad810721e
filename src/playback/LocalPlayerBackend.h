#pragma once

#include "playback/MpvEngine.h"
#include "playback/PlayerBackend.h"
#include "playback/Throttle.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/controls/SystemVolume.h"

#include "core/Debouncer.h"
#include "core/Required.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>


namespace lumora {

class CachingAudioSource;
class HttpClient;
class PlayerController;

// Plays the queue on this computer: a libmpv engine whose playlist holds the
// current track and the prepared next one, each a caching source read through
// the loopback proxy. When the engine runs into the second entry the queue
// follows, the finished entry is dropped from the front and the new next one
// appended, so the song that plays is never reloaded, restarted or sought.
class LocalPlayerBackend : public PlayerBackend {
    Q_OBJECT
public:
    struct Services {
        Clock &clock;
        // The client of the audio downloads and the proxy's origin requests
        // (the app's shared one).
        HttpClient &http;
        // mpv options on top of the defaults (tests: "ao" = "null").
        MpvEngine::Options engineOptions;
        // The current server API's request headers (authorization, cookies).
        Required<QMap<QString, QString>()> requestHeaders;
        // The volume to start with (the player settings' "volume").
        Required<double()> initialVolume;
        Required<void(const QString &text)> showToast;
    };

    LocalPlayerBackend(PlayerController &controller, Services services, QObject *parent = nullptr);
    ~LocalPlayerBackend() override;

    PlayerBackendKind kind() const override { return PlayerBackendKind::local; }
    QList<PlaybackDevice> devices() const override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> togglePlayPause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    void setVolume(double volume) override;
    // One step of the computer's volume (the player's own when there is no sound server).
    void volumeUp() override { m_systemVolume.up(); }
    void volumeDown() override { m_systemVolume.down(); }
    void setSpeed(double speed);
    bool isPlaying() const override;
    qint64 positionMs() const override;
    bool isReady() const override;

    // A new engine with the queue's sources, the first one from `resumeAtMs`.
    void init(qint64 resumeAtMs = 0);
    void prepareSources();
    void refreshSources();

    MpvEngine *engine() const { return m_engine.get(); }
    AudioProxyServer &proxy() { return m_proxy; }
    QList<CachingAudioSource *> sources() const;
    std::optional<QString> loadedTrackId() const { return m_loadedTrackId; }
    int errorCount() const { return m_errorCount; }

    // The source of a track as the backend builds it (stream URL, cache
    // file, the server's headers plus the three private ones).
    CachingAudioSource *buildCachingSource(const PlayableTrack &track);
    // One engine error: three in a row, each within a second of the last,
    // are borne; the fourth pauses.
    void noticeLoopRestart(qint64 positionMs);
    void handleEngineError(const QString &error);
    static constexpr int borneEngineErrors = 3;
    static constexpr std::chrono::seconds engineErrorWindow{1};

Q_SIGNALS:
    // An engine load gave its first decoded audio (after a load or a seek).
    void audioStarted();

private:
    void connectEngine();
    void onHandOver(int index);
    void onQueueChanged(const QList<PlayableTrack> &items);
    void onCurrentTrackChanged(const std::optional<PlayableTrack> &track);
    void onDownloadFailed(const QString &cachePath, const Failure &failure, bool rejectedAsNonAudio);
    void postPositionEvent();
    void post(PlayerEvent event);
    std::chrono::milliseconds fallbackDuration(std::optional<qint64> engineMs) const;
    void rebuild(const QList<PlayableTrack> &upcoming, qint64 startMs);

    PlayerController &m_controller;
    Services m_services;
    std::unique_ptr<MpvEngine> m_engine;
    AudioProxyServer m_proxy;
    QList<QPointer<CachingAudioSource>> m_sources;
    std::optional<QString> m_loadedTrackId;
    int m_errorCount = 0;
    std::unique_ptr<ClockTimer> m_errorResetTimer;
    Throttle m_playThrottle;
    Debouncer m_prepareDebouncer;
    qint64 m_pendingStartMs = 0;
    qint64 m_lastEnginePositionMs = 0;
    std::optional<QDateTime> m_lastSeekAt;
    bool m_handingOver = false;
    SystemVolume m_systemVolume;
};

} // namespace lumora
