#pragma once

#include "playback/PlayerEvent.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_event_property;
struct mpv_event_end_file;

namespace lumora {

// The audio engine: one libmpv instance driven from the main event loop.
// libmpv calls the wake-up callback from its own thread; the callback only
// posts a queued call, and that call drains every waiting event on the loop,
// so no other code of ours runs off the main thread. Commands are sent
// asynchronously: nothing here waits for the engine.
//
// The engine's playlist mirrors the backend's sources (normally two: the
// current song and the prepared next one). Each entry is known by its URL,
// and the playing entry is found by its URL rather than by a position, so
// that removing the finished entry in front of the playing one cannot be
// mistaken for another hand-over.
class MpvEngine : public QObject {
    Q_OBJECT
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // Options are mpv's own (for tests "ao" = "null", "ao-null-untimed" = "yes").
    explicit MpvEngine(const Options &options = {}, QObject *parent = nullptr);
    ~MpvEngine() override;

    bool isValid() const { return m_mpv != nullptr; }
    QString initError() const { return m_initError; }

    // Replaces the playlist; the first URL starts at `startMs`. Keeps the
    // pause state, so a paused player stays paused.
    void load(const QList<QUrl> &urls, qint64 startMs = 0);
    void append(const QUrl &url);
    void removeAt(int index);
    void clear();
    QList<QUrl> entries() const { return m_entries; }
    // Index in entries() of the entry that plays (or is loaded), -1 when none.
    int currentIndex() const;

    void play();
    void pause();
    void stop();
    void seek(qint64 ms);
    // `linear` 0..1 is an amplitude factor; mpv's volume is cubic.
    void setVolume(double linear);
    void setSpeed(double speed);
    void setLoopOne(bool on);

    bool isPlaying() const { return (m_hasFile || m_loading) && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool hasFile() const { return m_hasFile; }
    qint64 positionMs() const { return m_positionMs; }
    std::optional<qint64> durationMs() const { return m_durationMs; }
    qint64 bufferedMs() const { return m_bufferedMs; }
    PlayerProcessingState processingState() const { return m_state; }
    double volume() const { return m_linearVolume; }
    double speed() const { return m_speed; }

    // mpv's 0..100 volume for a linear amplitude factor.
    static double mpvVolumeFor(double linear);

Q_SIGNALS:
    void positionChanged(qint64 ms);
    void durationChanged(std::optional<qint64> ms);
    void bufferedChanged(qint64 ms);
    void processingStateChanged(PlayerProcessingState state);
    void playingChanged(bool playing);
    void currentIndexChanged(int index);
    void errorOccurred(const QString &error);
    // Audio is being decoded and sent to the output (after a load or a seek).
    void playbackRestarted();
    void endOfPlaylist();

private:
    Q_INVOKABLE void drainEvents();
    static void wakeup(void *context);
    void handle(const mpv_event &event);
    void onPropertyChange(uint64_t id, const mpv_event_property &prop);
    void onPathChanged(const QString &path);
    void onEndFile(const mpv_event_end_file &end);
    void command(const QList<QPair<QByteArray, QByteArray>> &namedArgs);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setString(const char *name, const QByteArray &value);
    void updateState();
    void updatePlaying();

    mpv_handle *m_mpv = nullptr;
    QString m_initError;
    std::atomic_bool m_wakeupPosted{false};
    QList<QUrl> m_entries;
    QUrl m_currentUrl;
    bool m_hasFile = false;
    bool m_loading = false;
    // A file started since the engine last went idle. mpv also reports the
    // idle state it starts in, and that report may come after our first
    // load: it is no end of a playlist.
    bool m_startedSinceIdle = false;
    bool m_paused = true;
    bool m_pausedForCache = false;
    bool m_seeking = false;
    bool m_lastPlaying = false;
    qint64 m_positionMs = 0;
    std::optional<qint64> m_durationMs;
    qint64 m_bufferedMs = 0;
    PlayerProcessingState m_state = PlayerProcessingState::idle;
    int m_lastIndex = -1;
    double m_linearVolume = 1.0;
    double m_speed = 1.0;
};

} // namespace lumora
