#pragma once

#include "core/Enums.h"
#include "core/Required.h"
#include "core/library/PageInfo.h"
#include "core/library/Song.h"
#include "playback/PlayQueue.h"
#include "playback/Throttle.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace lumora {

class Clock;
class LocalLibraryQueries;
class PlayerBackend;
class PlayerController;
class SettingsStore;

// What a song-list page hands to a play action.
struct SongListPlayState {
    QString listKey;         // e.g. "local_music"
    QString listId;          // the list's own id, or empty
    QList<Song> shownSongs;  // the list, or the part matching the search text
    QList<Song> fullSongs;
    PlayMode playMode = PlayMode::all;
    std::optional<PageInfo> pageInfo;

    // The key alone, or key + "=" + id.
    QString queueId() const;
};

// The entries from the library views into playback: a list started from a
// tapped song, one song played at once, and the taps of the queue panel.
class PlayActions : public QObject {
    Q_OBJECT
public:
    // What is required does not compile when left out; the two optional
    // hooks log once when they are missed.
    struct Services {
        Clock &clock;
        PlayerController &controller;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        Required<NetworkKind()> networkKind;
        // The mobile-network question; true: play on. Unset: a song list
        // does not play on a mobile network while the setting forbids it.
        OptionalHook<QCoro::Task<bool>()> askMobileNetwork;
        // The audio-cache check before playback.
        Required<QCoro::Task<>()> enforceAudioCacheLimit;
        // Whether the server has the transcoded stream of a track ready; a
        // failed check counts as ready. Unset: nothing waits for a transcode.
        OptionalHook<QCoro::Task<bool>(PlayableTrack)> notifyServerOfUpcomingSong;
        Required<void(const QString &text)> showLoading;
        Required<void()> closeLoading;
        Required<void(const QString &text)> showToast;
    };

    // The transcode wait: this many checks, transcodeCheckInterval apart,
    // then the stream is played as it is.
    static constexpr int transcodeWaitTries = 30;
    static constexpr std::chrono::milliseconds transcodeCheckInterval{500};
    // A second queue within this window of the last one is dropped (double taps).
    static constexpr std::chrono::milliseconds newQueueThrottle{500};
    // Letters and digits in the id of a queue made for one song.
    static constexpr int singleSongQueueIdLength = 10;

    explicit PlayActions(Services services, QObject *parent = nullptr);

    QCoro::Task<> playSongList(SongListPlayState list, std::optional<int> index = std::nullopt);
    QCoro::Task<> playSongNow(QString songId);
    QCoro::Task<> playSongImmediately(QString songId) { return playSongNow(std::move(songId)); }
    void playQueueWhenReady(PlayQueue queue);
    QCoro::Task<> playNewQueue(PlayQueue queue);
    bool isSameQueueAndItem(const PlayQueue &queue) const;
    QCoro::Task<> removeFromQueueAction(int position);
    QCoro::Task<> playFromQueuePanel(int position, PlayerBackend *backend, bool isCurrent);
    QCoro::Task<> playSongFromList(Song song);

Q_SIGNALS:
    // A new queue started: the now-playing page may open.
    void nowPlayingRequested();

private:
    void closeLoading();

    Services m_services;
    Throttle m_playQueueThrottle;
};

} // namespace lumora
