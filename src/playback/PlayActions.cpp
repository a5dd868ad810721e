/*
 * Turns taps on songs into player commands: it builds a PlayQueue or edits the controller's
 * existing one, then tells the active backend to pause or play. A song list goes through
 * playSongList, playQueueWhenReady and playNewQueue in that order, while the single-song and
 * queue-panel actions change the current queue in place. The longer actions are coroutines that
 * may resume after this object or the player is gone, so they hold QPointers and test them after a
 * wait.
 */
#include "playback/PlayActions.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerBackend.h"
#include "playback/PlayerController.h"

namespace lumora {

// An id of blanks counts as empty. Key "album" with id "42" gives "album=42", and
// isSameQueueAndItem compares this text to recognise a list that is already playing.
QString SongListPlayState::queueId() const
{
    return listId.trimmed().isEmpty() ? listKey : listKey + QLatin1Char('=') + listId;
}

// The throttle takes its clock from m_services because the services parameter has been moved from
// by then; this needs m_services to stay declared before m_playQueueThrottle.
PlayActions::PlayActions(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_playQueueThrottle(m_services.clock, newQueueThrottle)
{
}

void PlayActions::closeLoading()
{
    m_services.closeLoading();
}

QCoro::Task<> PlayActions::playSongList(SongListPlayState list, std::optional<int> index)
{
    QPointer<PlayActions> self(this);
    if (list.fullSongs.isEmpty() || list.shownSongs.isEmpty())
        co_return;
    SettingsStore &settings = m_services.settings;
    const TransformSettings transform = settings.transformSettings();
    const NetworkKind network = m_services.networkKind();
    if (!transform.allowMobileStream && network == NetworkKind::mobile
        && list.listKey != QLatin1String("local_music")) {
        bool goOn = false;
        if (m_services.askMobileNetwork.available("askMobileNetwork"))
            goOn = co_await m_services.askMobileNetwork();
        if (!self || !goOn)
            co_return;
    }
    const AudioQuality configured =
        network == NetworkKind::mobile ? transform.ngOnlineAudioQuality : transform.wifiOnlineAudioQuality;
    const bool transcoded = configured != AudioQuality::origin;
    co_await m_services.enforceAudioCacheLimit();
    if (!self)
        co_return;

    // Long audio is left out when a short song is tapped and the setting says so.
    const int tappedIndex = std::clamp(index.value_or(0), 0, int(list.shownSongs.size()) - 1);
    const Song &tapped = list.shownSongs[tappedIndex];
    const PlayerSettings player = settings.playerSettings();
    // Durations are compared in seconds: a setting of 10 minutes gives 600, so tapping a song of
    // 240 drops songs of 601 and more but keeps one of exactly 600. A tapped duration of 0, or a
    // long tapped song, leaves the list whole. Without an index the first shown song decides.
    const qint64 limit = std::chrono::seconds(std::chrono::minutes(player.longAudioMinDuration)).count();
    QList<Song> kept = list.fullSongs;
    if (tapped.duration > 0 && tapped.duration < limit && player.excludeLongAudio) {
        QList<Song> shortOnes;
        for (const Song &s : std::as_const(list.fullSongs))
            if (s.duration <= limit)
                shortOnes.append(s);
        if (!shortOnes.isEmpty())
            kept = shortOnes;
    }

    QList<PlayableTrack> tracks;
    QList<LocalSongInfo> infos;
    for (const Song &s : std::as_const(kept)) {
        tracks.append(PlayableTrack::fromSong(s));
        infos.append(s.localInfo.value_or(LocalSongInfo(s.id)));
    }
    m_services.library.saveLocalSongInfos(infos);

    std::optional<int> current;
    if (index) {
        // The index counts shownSongs, which a search may have shortened, so the song is looked up
        // again by id: row 1 on the page may be position 40 here. Without a match current stays
        // unset.
        for (int i = 0; i < kept.size(); ++i)
            if (kept[i].id == tapped.id) {
                current = i;
                break;
            }
    }
    PlayQueue queue(tracks, current, {}, list.queueId(), list.playMode, 0, list.pageInfo);

    if (transcoded && transform.waitForTranscode.value_or(false)
        && m_services.notifyServerOfUpcomingSong.available("notifyServerOfUpcomingSong")) {
        if (const auto track = queueItemAtCurrentIndex(queue)) {
            m_services.showLoading(pickText("正在转码", "Transcoding..."));
            bool ready = false;
            // Makes up to 30 checks with 29 pauses of 500 ms between them, so the pauses add up to
            // 14.5 seconds at most, plus the time of the checks themselves. Running out of tries
            // is only logged.
            for (int attempt = 0; attempt < transcodeWaitTries && !ready; ++attempt) {
                ready = co_await m_services.notifyServerOfUpcomingSong(*track);
                if (!self)
                    co_return;
                if (!ready && attempt + 1 < transcodeWaitTries) {
                    co_await m_services.clock.sleep(transcodeCheckInterval);
                    if (!self)
                        co_return;
                }
            }
            if (!ready)
                logWarning(QStringLiteral("等待转码超时，直接播放：%1").arg(track->title));
            closeLoading();
        }
    }
    playQueueWhenReady(std::move(queue));
}

void PlayActions::playQueueWhenReady(PlayQueue queue)
{
    if (m_services.controller.playerInitialised()) {
        m_playQueueThrottle.run([this, &queue] { playNewQueue(std::move(queue)); });
        return;
    }
    m_services.showToast(pickText("正在连接服务器", "Connecting to the server"));
}

// Compares track ids, not positions, since playNewQueue rotates the queue it installs and the same
// song then sits elsewhere. A queue without a current index never matches, so a list started
// without a tapped song is not taken for a pause or resume.
bool PlayActions::isSameQueueAndItem(const PlayQueue &queue) const
{
    const PlayerController *controller = &m_services.controller;
    if (!controller->queue() || !queue.currentIndex)
        return false;
    if (controller->queue()->id != queue.id)
        return false;
    const auto current = controller->currentTrack();
    const PlayableTrack *wanted = queue.currentItem();
    return current && wanted && current->id == wanted->id;
}

QCoro::Task<> PlayActions::playNewQueue(PlayQueue queue)
{
    QPointer<PlayActions> self(this);
    QPointer<PlayerController> controller = &m_services.controller;
    closeLoading();
    QPointer<PlayerBackend> backend = controller->activeBackend();
    if (isSameQueueAndItem(queue)) {
        logInfo(QStringLiteral("相同的媒体资源，切换播放状态"));
        if (backend)
            co_await backend->togglePlayPause();
        if (self)
            closeLoading();
        co_return;
    }
    // Runs before setQueue, while the controller still holds the queue that is being left.
    co_await controller->saveLongAudioProgress();
    if (backend)
        co_await backend->pause();
    if (!self || !controller)
        co_return;
    // The tapped song comes first; the songs before it follow at the end.
    const int a = queue.currentIndex.value_or(0);
    // With five items and a = 2 the new item order is 2, 3, 4, 0, 1 and the current index becomes
    // 0. The empty order argument makes the constructor build the identity order.
    if (a > 0 && a < queue.items.size()) {
        QList<PlayableTrack> rotated = queue.items.mid(a);
        rotated += queue.items.mid(0, a);
        queue = PlayQueue(rotated, 0, {}, queue.id, queue.playMode, 0, queue.pageInfo);
    }
    queue.position = 0;
    controller->setQueue(std::move(queue));
    controller->setPlayMode(std::nullopt, false);
    if (backend)
        co_await backend->play();
    if (!self)
        co_return;
    closeLoading();
    Q_EMIT nowPlayingRequested();
}

QCoro::Task<> PlayActions::playSongNow(QString songId)
{
    QPointer<PlayActions> self(this);
    QPointer<PlayerController> controller = &m_services.controller;
    LocalLibraryQueries &library = m_services.library;
    const std::optional<Song> song = library.loadSongById(songId);
    if (!song)
        co_return;
    if (!controller->queue()) {
        playQueueWhenReady(PlayQueue({PlayableTrack::fromSong(*song)}, 0, {},
                                     randomAlphanumeric(singleSongQueueIdLength), PlayMode::all));
        co_return;
    }
    // A queued copy is taken out first so that the song does not appear twice: with A, B, C and A
    // current, playing C removes position 2 and inserts it at 1. The removal may shift the current
    // index, so the insert position is worked out afterwards.
    if (const auto p = controller->queue()->positionOf(songId)) {
        co_await controller->removeFromQueue(*p);
        if (!self || !controller)
            co_return;
    }
    if (!song->localInfo)
        library.saveLocalSongInfo(LocalSongInfo(song->id));
    const PlayQueue *queue = controller->queue();
    if (!queue)
        co_return;
    const int at = queue->currentIndex ? *queue->currentIndex + 1 : 1;
    controller->insertIntoQueue(at, PlayableTrack::fromSong(*song));
    co_await controller->playQueuedSong(songId);
    if (!self || !controller)
        co_return;
    if (PlayerBackend *backend = controller->activeBackend())
        co_await backend->play();
}

QCoro::Task<> PlayActions::removeFromQueueAction(int position)
{
    co_await m_services.controller.removeFromQueue(position);
}

QCoro::Task<> PlayActions::playFromQueuePanel(int position, PlayerBackend *backend, bool isCurrent)
{
    QPointer<PlayActions> self(this);
    QPointer<PlayerBackend> guard(backend);
    QPointer<PlayerController> controller = &m_services.controller;
    if (!backend || !controller)
        co_return;
    if (isCurrent) {
        co_await backend->togglePlayPause();
        co_return;
    }
    // The backend passed in may be destroyed during either wait, so the last call goes through
    // guard instead of the raw pointer.
    co_await backend->pause();
    if (!self || !controller)
        co_return;
    co_await controller->jumpToIndex(position);
    if (self && guard)
        co_await guard->play();
}

QCoro::Task<> PlayActions::playSongFromList(Song song)
{
    QPointer<PlayActions> self(this);
    QPointer<PlayerController> controller = &m_services.controller;
    const PlayQueue *queue = controller->queue();
    // Unlike in playSongNow, a song that is already queued keeps its place; only a new one is
    // inserted after the current song.
    if (queue && !queue->positionOf(song.id)) {
        if (!song.localInfo)
            m_services.library.saveLocalSongInfo(LocalSongInfo(song.id));
        controller->insertIntoQueue(queue->currentIndex ? *queue->currentIndex + 1 : 1, PlayableTrack::fromSong(song));
    }
    co_await controller->playQueuedSong(song.id);
    if (!self || !controller)
        co_return;
    if (PlayerBackend *backend = controller->activeBackend())
        co_await backend->play();
}

} // namespace lumora
