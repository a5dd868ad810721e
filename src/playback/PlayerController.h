#pragma once

#include "core/AppPaths.h"
#include "core/Debouncer.h"
#include "core/Enums.h"
#include "core/Required.h"
#include "core/library/CoverArtRequest.h"
#include "core/library/Song.h"
#include "server/customapi/CoverArtClient.h"
#include "playback/PlayQueue.h"
#include "playback/PlayerBackend.h"
#include "playback/PlayerEvents.h"
#include "playback/StreamContext.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class Clock;
class EventBus;
class LocalLibraryQueries;
class ServerApi;
class SettingsStore;

// The one owner of playback: the queue, the loading of the current song with
// its cover and lyrics, moving through the queue, and the queue save.
class PlayerController : public QObject {
    Q_OBJECT
public:
    // Everything is required: a services struct that leaves one out does
    // not compile.
    struct Services {
        Clock &clock;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        // The app event bus: song updates come in, library changes go out;
        // none in tests that do not watch them.
        EventBus *bus = nullptr;
        AppPaths paths;
        // The backend of the current server kind; none before a login.
        Required<ServerApi *()> currentApi;
        Required<NetworkKind()> networkKind;
        // The connection state's offline flag.
        Required<bool()> isOffline;
        // The cover of a song (server or custom API, through the cover cache).
        Required<QCoro::Task<CoverArtResult>(CoverArtRequest)> fetchCoverArt;
        // The lyric texts found for a song, best first; empty when none.
        Required<QCoro::Task<QStringList>(Song)> fetchSongLyrics;
        // Main text and translation text of an LRC text.
        Required<std::pair<QString, QString>(const QString &)> splitLrcTranslation;
        // The streaming-cache trim, run 1 s after a load when caching is off.
        Required<void()> trimStreamingCache;
        // Creates the local backend for this controller (restorePlayerAtStart).
        Required<std::unique_ptr<PlayerBackend>(PlayerController &)> makeLocalBackend;
        // Creates the cast backend, registered after the local one and never
        // selected. Optional, as are the desktop media controls, started once
        // the backends exist; a missing one is logged once.
        OptionalHook<std::unique_ptr<PlayerBackend>(PlayerController &)> makeCastBackend = {};
        OptionalHook<void()> initMediaControls = {};
    };

    // The queue is saved only when it has at most this many tracks.
    static constexpr int maxSavedQueueTracks = 2000;
    // Queue save and streaming-cache trim wait this long after the last call.
    static constexpr std::chrono::seconds saveDebounce{1};
    static constexpr std::chrono::seconds cacheTrimDebounce{1};
    // Long-audio progress: kept only past this many seconds, and dropped
    // when no more than the second threshold is left of the track.
    static constexpr qint64 longAudioMinProgressSeconds = 10;
    static constexpr qint64 longAudioNearlyDoneSeconds = 59;

    explicit PlayerController(Services services, QObject *parent = nullptr);
    // Saves the queue and the position at once when a queue plays (the app
    // quits), so the next start resumes there.
    ~PlayerController() override;

    PlayQueue *queue() { return m_queue ? &*m_queue : nullptr; }
    const PlayQueue *queue() const { return m_queue ? &*m_queue : nullptr; }
    // Replaces the queue whole (a new queue from a play action).
    void setQueue(PlayQueue queue);
    std::optional<PlayableTrack> currentTrack() const;
    const std::optional<PlayableTrack> &lastLoadedTrack() const { return m_lastLoadedTrack; }
    QueueConditions queueConditions() const;
    StreamContext streamContext() const;
    bool isOnlineAvailable() const;

    PlayerEvents &playerEvents() { return m_playerEvents; }
    bool playerInitialised() const { return m_initialised; }
    PlayerBackend *activeBackend() const;
    PlayerBackend *playerOfType(PlayerBackendKind kind) const;

    QCoro::Task<> restorePlayerAtStart();
    QCoro::Task<> playCurrentItem();
    QCoro::Task<> skipToNext();
    QCoro::Task<> skipToPrevious();
    QCoro::Task<> jumpToIndex(int position);
    // The store the controller reads its songs from.
    LocalLibraryQueries &library() const { return m_services.library; }
    QCoro::Task<> playQueuedSong(QString songId);
    void insertIntoQueue(int position, const PlayableTrack &track);
    QCoro::Task<> removeFromQueue(int position);
    void setPlayMode(std::optional<PlayMode> mode = std::nullopt, bool cycle = true);
    QCoro::Task<> saveLongAudioProgress();
    // The engine has run into the prepared next entry: the queue follows it
    // without touching the song that now plays.
    QCoro::Task<> advanceAfterHandOver();

    // Through the 1-second debouncer: on every stop and every whole minute.
    void requestQueueSave() { m_queueSaveDebouncer.trigger(); }
    void saveQueueState();

    void onLifecycleChanged(const QString &state);
    void onSongUpdated(const Song &song);
    // The queue's tracks changed in place (a finished download): tells the
    // views, without loading or restarting anything.
    void announceTrackChanges();

    // The local engine looped the current file by itself.
    void announceCurrentSongRestarted() { Q_EMIT currentSongRestarted(); }

Q_SIGNALS:
    // The controller's own stream: `queue` and `audioInfo`.
    void event(const PlayerEvent &event);
    void queueItemsChanged(const QList<PlayableTrack> &items);        // queueItemsStream
    void currentTrackChanged(const std::optional<PlayableTrack> &track); // currentTrackStream
    // The current song starts again from its beginning without a new current
    // item (one-track repeat, a one-song repeating list).
    void currentSongRestarted();

private:
    QCoro::Task<> skip(bool forward);
    // Loads the current track's record, cover and lyrics: false when the song
    // is not in the library (the load ends there), a failure when a step failed.
    QCoro::Task<Result<bool>> loadCurrentSong(PlayableTrack current);
    void fetchNextCoverAhead();
    QCoro::Task<> loadLyricsOfCurrentItem(Song song, QString id);
    void applyLongAudioRule(const std::optional<PlayableTrack> &track, qint64 positionMs);
    void postQueue();
    void postAudioInfo(const std::optional<PlayableTrack> &track);
    void onBackendEvent(PlayerBackend *backend, const PlayerEvent &event);

    Services m_services;
    std::optional<PlayQueue> m_queue;
    std::optional<PlayableTrack> m_lastLoadedTrack;
    Debouncer m_cacheTrimDebouncer;
    Debouncer m_queueSaveDebouncer;
    PlayerEvents m_playerEvents;
    std::vector<std::pair<PlayerBackendKind, std::unique_ptr<PlayerBackend>>> m_players;
    PlayerBackendKind m_activeKind = PlayerBackendKind::local;
    bool m_initialised = false;
};

// A few colours of a cover for the views (corners and centre of a small copy).
QList<QRgb> coverPaletteOf(const QImage &image);

} // namespace lumora
