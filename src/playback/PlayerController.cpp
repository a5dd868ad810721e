/*
 * Keeps the play queue and drives what happens when its current entry changes. Moves through the
 * queue set currentIndex and then run playCurrentItem, which reloads the song from the library,
 * fills in cover and lyrics, writes the result back into the queue and announces it. Backend
 * events are filtered by kind and by the active backend before they reach m_playerEvents.
 * Coroutines here can outlive the controller or the current song, so they check a QPointer and
 * read the current track again after a suspension. Progress has to be saved before the index
 * moves, since it belongs to the track being left.
 */
#include "playback/PlayerController.h"
#include "server/ServerHelpers.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/LibraryEvents.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"

#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace lumora {

// Smooth scaling to 3 by 3 blends neighbouring areas, so a sample stands for a region and not for
// one stray pixel. The order is centre, top left, top right, bottom left, bottom right; a null
// image gives an empty list.
QList<QRgb> coverPaletteOf(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage small = image.convertToFormat(QImage::Format_RGB32).scaled(3, 3, Qt::IgnoreAspectRatio,
                                                                            Qt::SmoothTransformation);
    return {small.pixel(1, 1), small.pixel(0, 0), small.pixel(2, 0), small.pixel(0, 2), small.pixel(2, 2)};
}

// The services parameter is moved from here, so the debouncers take their clock from m_services.
// That works because m_services is declared before them and is therefore initialised first.
PlayerController::PlayerController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_cacheTrimDebouncer(m_services.clock, cacheTrimDebounce, [this] { m_services.trimStreamingCache(); }),
      m_queueSaveDebouncer(m_services.clock, saveDebounce, [this] { saveQueueState(); })
{
    if (m_services.bus)
        m_services.bus->subscribe<SongUpdatedEvent>(this,
                                                    [this](const SongUpdatedEvent &e) { onSongUpdated(e.song); });
    // Relays each track change into m_playerEvents, so postAudioInfo reaches the listeners of that
    // stream without posting to it directly.
    connect(this, &PlayerController::currentTrackChanged, this, [this](const std::optional<PlayableTrack> &track) {
        PlayerEvent e;
        e.kind = PlayerEventKind::audioInfo;
        e.track = track;
        m_playerEvents.post(e);
    });
}

PlayerController::~PlayerController()
{
    // Quitting must not wait for the debouncer, nor lose the position of a
    // song that plays: the engine goes with the backends below.
    if (m_initialised && m_queue && (m_queueSaveDebouncer.pending() || (activeBackend() && activeBackend()->isPlaying()))) {
        // The save runs now, so the pending one is dropped. It has to come before m_players is
        // cleared, because saveQueueState reads the position from the active backend.
        m_queueSaveDebouncer.cancel();
        saveQueueState();
    }
    // The backends refer to the controller: they go first.
    m_players.clear();
}

// Only swaps the queue: nothing is loaded or announced until the caller runs playCurrentItem or
// announceTrackChanges.
void PlayerController::setQueue(PlayQueue queue)
{
    m_queue = std::move(queue);
}

// Returns a copy. A change to it reaches the queue only through setCurrentItem.
std::optional<PlayableTrack> PlayerController::currentTrack() const
{
    return m_queue ? queueItemAtCurrentIndex(*m_queue) : std::nullopt;
}

bool PlayerController::isOnlineAvailable() const
{
    return m_services.networkKind() != NetworkKind::none && !m_services.isOffline();
}

// Built anew on each call, so changed settings, network or server apply from the next call on.
StreamContext PlayerController::streamContext() const
{
    return StreamContext::from(m_services.paths, m_services.settings.transformSettings(), m_services.networkKind(),
                               m_services.currentApi());
}

QueueConditions PlayerController::queueConditions() const
{
    QueueConditions c;
    c.repeatList = m_services.settings.playModeSettings().loopMode;
    c.offline = m_services.isOffline();
    if (c.offline) {
        const StreamContext context = streamContext();
        // The context is captured by value, so one queue scan judges its tracks by the same
        // settings. cachePath also returns names of files that do not exist yet, hence the isFile
        // test.
        c.isCached = [context](const PlayableTrack &t) { return QFileInfo(t.cachePath(context)).isFile(); };
    }
    return c;
}

PlayerBackend *PlayerController::playerOfType(PlayerBackendKind kind) const
{
    // Stays null until restorePlayerAtStart has finished registering, so callers must cope with
    // having no backend, also while the restored song is loading.
    if (!m_initialised)
        return nullptr;
    for (const auto &[k, backend] : m_players)
        if (k == kind)
            return backend.get();
    return nullptr;
}

PlayerBackend *PlayerController::activeBackend() const
{
    return playerOfType(m_activeKind);
}

void PlayerController::postQueue()
{
    const QList<PlayableTrack> items = m_queue ? m_queue->itemsInPlayOrder() : QList<PlayableTrack>();
    PlayerEvent e;
    e.kind = PlayerEventKind::queue;
    e.queue = items;
    Q_EMIT event(e);
    Q_EMIT queueItemsChanged(items);
}

void PlayerController::postAudioInfo(const std::optional<PlayableTrack> &track)
{
    PlayerEvent e;
    e.kind = PlayerEventKind::audioInfo;
    e.track = track;
    Q_EMIT event(e);
    Q_EMIT currentTrackChanged(track);
}

// Contains no suspension point of its own, so it runs straight through to setting m_initialised;
// later calls return at once.
QCoro::Task<> PlayerController::restorePlayerAtStart()
{
    if (m_initialised)
        co_return;
    const std::optional<SavedPlayQueue> saved = m_services.settings.lastPlaylist();
    if (saved && !saved->effectiveIndices.isEmpty() && saved->currentIndex && *saved->currentIndex >= 0) {
        QList<PlayableTrack> tracks;
        for (const Song &song : m_services.library.loadLastQueueSongs())
            tracks.append(PlayableTrack::fromSong(song));
        logInfo(QStringLiteral("上次播放队列歌曲数量：%1").arg(tracks.size()));
        // The saved order holds one index per track, so a count mismatch makes it unusable: with 3
        // indices but 2 songs still found, the queue is not restored. An empty song list, as saved
        // for an oversized queue, ends here too.
        if (!tracks.isEmpty() && tracks.size() == saved->effectiveIndices.size()) {
            PlayQueue restored = PlayQueue::fromSaved(*saved);
            m_queue = PlayQueue(tracks, restored.currentIndex, restored.effectiveIndices, restored.id,
                                restored.playMode, restored.position, restored.pageInfo);
            // Not awaited: QCoro tasks start eagerly, so this runs up to its first suspension and
            // finishes by itself while start-up goes on.
            playCurrentItem();
            logInfo(QStringLiteral("播放列表恢复完成"));
        }
    }

    const auto registerBackend = [this](PlayerBackendKind kind, std::unique_ptr<PlayerBackend> backend) {
        PlayerBackend *raw = backend.get();
        if (!raw)
            return;
        // The captured raw pointer stays valid for the connection: the backend is the sender, and
        // destroying it in m_players ends the connection.
        connect(raw, &PlayerBackend::playerEvent, this,
                [this, raw](const PlayerEvent &e) { onBackendEvent(raw, e); });
        m_players.emplace_back(kind, std::move(backend));
    };
    registerBackend(PlayerBackendKind::local, m_services.makeLocalBackend(*this));
    if (m_services.makeCastBackend.available("makeCastBackend"))
        registerBackend(PlayerBackendKind::dlna, m_services.makeCastBackend(*this));
    m_initialised = true;
    if (m_services.initMediaControls.available("initMediaControls"))
        m_services.initMediaControls();
    co_return;
}

void PlayerController::onBackendEvent(PlayerBackend *backend, const PlayerEvent &e)
{
    const bool active = backend->kind() == m_activeKind;
    switch (e.kind) {
    // The event's own device list is ignored. Every registered backend is asked again, so
    // listeners receive one joined list and not just the part that changed.
    case PlayerEventKind::playableDevices: {
        PlayerEvent all;
        all.kind = PlayerEventKind::playableDevices;
        for (const auto &[kind, b] : m_players)
            all.devices += b->devices();
        m_playerEvents.post(all);
        break;
    }
    case PlayerEventKind::playing:
        if (!active)
            break;
        logDebug(QStringLiteral("播放状态: %1").arg(e.playing ? QStringLiteral("true") : QStringLiteral("false")));
        m_playerEvents.post(e);
        // A stop is a good moment to keep the position; the debouncer folds quick pause and resume
        // changes into one save.
        if (!e.playing)
            m_queueSaveDebouncer.trigger();
        break;
    case PlayerEventKind::playState:
    case PlayerEventKind::duration:
        if (active)
            m_playerEvents.post(e);
        break;
    case PlayerEventKind::position:
        // Only the local backend's positions count (the lyric line follows them).
        if (backend->kind() == PlayerBackendKind::local)
            m_playerEvents.post(e);
        break;
    default:
        break;
    }
}

void PlayerController::fetchNextCoverAhead()
{
    if (!m_queue)
        return;
    if (const auto next = m_queue->nextItem(queueConditions())) {
        // The next cover is fetched ahead; nobody waits for it.
        CoverArtRequest request{ItemType::song, next->id, next->title, next->album, next->artist};
        m_services.fetchCoverArt(request);
    }
}

// Loads the current entry and announces it. With no current track it skips the load and announces
// an empty one; a failed load, such as an unreadable cover, is logged and the track is still
// announced.
QCoro::Task<> PlayerController::playCurrentItem()
{
    QPointer<PlayerController> self(this);
    if (const std::optional<PlayableTrack> current = currentTrack()) {
        fetchNextCoverAhead();
        const Result<bool> loaded = co_await loadCurrentSong(*current);
        if (!self)
            co_return;
        if (!loaded)
            logError(QStringLiteral("获取歌曲信息失败：%1").arg(loaded.failure().describe()));
        else if (!loaded.value())
            co_return; // not in the library: the old track object stays, no audioInfo follows
    }
    // Read again and not taken from the copy above, because loading has replaced the queue entry
    // and the queue may have moved on during the wait.
    m_lastLoadedTrack = currentTrack();
    postAudioInfo(m_lastLoadedTrack);
    if (!m_services.settings.transformSettings().saveWhenStreaming)
        m_cacheTrimDebouncer.trigger();
}

// Announces the track twice in effect: here at once from the library record, then from
// playCurrentItem when cover and lyrics are in. Both loads run side by side.
QCoro::Task<Result<bool>> PlayerController::loadCurrentSong(PlayableTrack current)
{
    QPointer<PlayerController> self(this);
    const std::optional<Song> song = m_services.library.loadSongById(current.id);
    if (!song) {
        logError(QStringLiteral("数据库不存在此歌曲！id：%1， title：%2").arg(current.id, current.title));
        co_return false;
    }
    PlayableTrack fresh = PlayableTrack::fromSong(*song);
    // The first announcement carries the cover of the last loaded track, so views have a picture
    // while the new one is fetched.
    if (m_lastLoadedTrack) {
        fresh.coverPalette = m_lastLoadedTrack->coverPalette;
        fresh.coverImage = m_lastLoadedTrack->coverImage;
        fresh.coverReference = m_lastLoadedTrack->coverReference;
    }
    m_queue->setCurrentItem(fresh);
    postAudioInfo(fresh);

    const QString id = song->id;
    // Both tasks are started before either is awaited, so the total wait is about that of the
    // slower one.
    QCoro::Task<CoverArtResult> coverTask = m_services.fetchCoverArt(CoverArtRequest::forSong(*song));
    QCoro::Task<> lyricTask = loadLyricsOfCurrentItem(*song, id);
    const CoverArtResult cover = co_await std::move(coverTask);
    co_await std::move(lyricTask);
    // Checked after both waits, since until here only local variables are used; the lyric task has
    // its own guard.
    if (!self)
        co_return Failure::cancelled(QStringLiteral("the player is gone"));
    // Must be read from the queue again: the lyric task has written its text there, and storing
    // the earlier "fresh" copy would wipe it out.
    auto now = currentTrack();
    if (!now || now->id != id || !cover.file || !m_queue)
        co_return true; // another song by now, or no cover: nothing to set
    const QImage image(*cover.file);
    if (image.isNull())
        co_return Failure::io(QStringLiteral("封面无法读取：%1").arg(*cover.file));
    now->coverImage = image;
    now->coverReference = *cover.file;
    if (cover.url)
        now->coverAddress = *cover.url;
    now->coverPalette = coverPaletteOf(image);
    m_queue->setCurrentItem(*now);
    co_return true;
}

// Fetches lyrics only when the track has no text and the app is online, then splits the text for
// display. Works on the queue entry and gives up as soon as another song is current.
QCoro::Task<> PlayerController::loadLyricsOfCurrentItem(Song song, QString id)
{
    QPointer<PlayerController> self(this);
    auto current = currentTrack();
    if (!current || current->id != id)
        co_return;
    if (isNullOrBlank(current->lyricText) && isOnlineAvailable()) {
        const QStringList found = co_await m_services.fetchSongLyrics(song);
        if (!self)
            co_return;
        // The track may have changed during the fetch. The text is taken only if the same song is
        // current and still has none, so text that arrived meanwhile is not overwritten.
        current = currentTrack();
        if (!found.isEmpty() && !found.first().trimmed().isEmpty() && current && current->id == id
            && isNullOrBlank(current->lyricText)) {
            // Saved with the song's local info, which fromSong prefers over the record's text, so
            // a later load of this song finds it without a new fetch.
            LocalSongInfo info = song.localInfo.value_or(LocalSongInfo(id));
            info.savedLyrics = found.first();
            info.knownColumns |= LocalSongInfo::SavedLyrics;
            m_services.library.saveLocalSongInfo(info);
            current->lyricText = found.first();
        }
    }
    if (!current || current->id != id)
        co_return;
    if (isNullOrBlank(current->lyricText))
        current->parsedLyrics.reset();
    else
        current->parsedLyrics = m_services.splitLrcTranslation(*current->lyricText);
    m_queue->setCurrentItem(*current);
}

// Moves one entry in either direction. If the queue offers no target, or there is no queue, the
// backend is rewound and paused instead.
QCoro::Task<> PlayerController::skip(bool forward)
{
    QPointer<PlayerController> self(this);
    logInfo(forward ? QStringLiteral("切换到下一首歌曲") : QStringLiteral("切换到上一首歌曲"));
    PlayerBackend *backend = activeBackend();
    if (m_queue) {
        const QueueConditions c = queueConditions();
        const std::optional<int> target = forward ? m_queue->nextIndex(c) : m_queue->previousIndex(c);
        if (target) {
            if (m_queue->currentIndex == target) {
                // A one-track queue with repeat, or an offline scan back to
                // the current track: it restarts.
                if (backend)
                    backend->seek(0);
                Q_EMIT currentSongRestarted();
                co_return;
            }
            // Comes before the index changes, because the progress is stored for whatever
            // currentTrack returns. The queue is tested again afterwards, as it may be gone.
            co_await saveLongAudioProgress();
            if (!self || !m_queue)
                co_return;
            m_queue->currentIndex = *target;
            co_await playCurrentItem();
            co_return;
        }
    }
    if (backend) {
        // The backend could be destroyed while the seek is awaited, so it is tested before the
        // pause.
        QPointer<PlayerBackend> guard(backend);
        co_await backend->seek(0);
        if (guard)
            co_await guard->pause();
    }
}

QCoro::Task<> PlayerController::skipToNext()
{
    return skip(true);
}

QCoro::Task<> PlayerController::skipToPrevious()
{
    return skip(false);
}

// Like a forward skip, but it sends no seek or pause: the engine already plays the entry. Without
// a target it simply ends.
QCoro::Task<> PlayerController::advanceAfterHandOver()
{
    QPointer<PlayerController> self(this);
    logInfo(QStringLiteral("切换到下一首歌曲"));
    if (!m_queue)
        co_return;
    const std::optional<int> target = m_queue->nextIndex(queueConditions());
    if (!target)
        co_return;
    if (m_queue->currentIndex == target) {
        // The same track again (one-track repeat): it already plays from its start.
        Q_EMIT currentSongRestarted();
        co_return;
    }
    co_await saveLongAudioProgress();
    if (!self || !m_queue)
        co_return;
    m_queue->currentIndex = *target;
    co_await playCurrentItem();
}

QCoro::Task<> PlayerController::jumpToIndex(int p)
{
    QPointer<PlayerController> self(this);
    logInfo(QStringLiteral("切换到指定索引：%1").arg(p));
    if (p < 0 || !m_queue || p >= m_queue->items.size() || p >= m_queue->size())
        co_return;
    co_await saveLongAudioProgress();
    // The bound is checked a second time because the queue may have shrunk or been replaced during
    // the wait.
    if (!self || !m_queue || p >= m_queue->size())
        co_return;
    m_queue->currentIndex = p;
    // Not awaited, so the caller's task ends without waiting for cover and lyrics.
    playCurrentItem();
}

QCoro::Task<> PlayerController::playQueuedSong(QString songId)
{
    logInfo(QStringLiteral("播放歌曲：%1").arg(songId));
    const std::optional<int> p = m_queue ? m_queue->positionOf(songId) : std::nullopt;
    if (!p) {
        logWarning(QStringLiteral("歌曲不在播放队列中"));
        co_return;
    }
    co_await jumpToIndex(*p);
}

void PlayerController::insertIntoQueue(int p, const PlayableTrack &track)
{
    logInfo(QStringLiteral("插入歌曲「%1」到播放队列: %2").arg(track.title).arg(p));
    if (!m_queue)
        return;
    m_queue->insert(p, track);
    postQueue();
}

QCoro::Task<> PlayerController::removeFromQueue(int p)
{
    const PlayableTrack *track = m_queue ? m_queue->itemAt(p) : nullptr;
    if (!track) {
        logWarning(QStringLiteral("从播放队列移除歌曲: 位置 %1 不在队列中").arg(p));
        co_return;
    }
    // Logged before the removal, since track points into the queue and may dangle after removeAt.
    logInfo(QStringLiteral("从播放队列移除歌曲: %1").arg(track->title));
    m_queue->removeAt(p);
    postQueue();
    // Runs whichever entry was removed, so the track that is current afterwards is loaded and
    // announced.
    playCurrentItem();
}

// An explicit mode wins over cycling, and setting the mode already in use changes nothing. With no
// mode and cycle false, the order is rebuilt under the present mode.
void PlayerController::setPlayMode(std::optional<PlayMode> mode, bool cycle)
{
    if (!m_queue)
        return;
    if (mode) {
        if (*mode == m_queue->playMode)
            return;
        logInfo(QStringLiteral("切换播放模式：%1").arg(enumName(*mode)));
        m_queue->playMode = *mode;
    } else if (cycle) {
        // The cycle is all, shuffle, one and back to all; a mode outside it also goes to all.
        const PlayMode next = m_queue->playMode == PlayMode::all       ? PlayMode::shuffle
                              : m_queue->playMode == PlayMode::shuffle ? PlayMode::one
                                                                       : PlayMode::all;
        logInfo(QStringLiteral("切换播放模式：%1").arg(enumName(next)));
        m_queue->playMode = next;
    }
    if (m_queue->isEmpty())
        return;
    m_queue->rebuildOrder();
    postQueue();
    playCurrentItem();
}

QCoro::Task<> PlayerController::saveLongAudioProgress()
{
    PlayerBackend *backend = activeBackend();
    if (!backend)
        co_return;
    // Until a song is loaded the local backend's position means nothing, and storing it could
    // replace real progress.
    if (backend->kind() == PlayerBackendKind::local && !backend->isReady())
        co_return;
    applyLongAudioRule(currentTrack(), backend->positionMs());
    co_return;
}

// Stores or clears the resume point of a long track. It does nothing for short tracks, for the
// first seconds, or for a song without a local info record.
void PlayerController::applyLongAudioRule(const std::optional<PlayableTrack> &track, qint64 positionMs)
{
    if (!track)
        return;
    const PlayerSettings &settings = m_services.settings.playerSettings();
    if (!settings.saveLongAudioProgress)
        return;
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    // The setting is in minutes and the comparison is strict: with a minimum of 10, a track of 600
    // seconds does not count as long, one of 601 does.
    if (!(std::chrono::minutes(settings.longAudioMinDuration) < seconds(track->durationSeconds)))
        return;
    // Truncated to whole seconds, so 10999 ms counts as 10 and is ignored, while 11000 ms counts
    // as 11 and goes on.
    const qint64 p = duration_cast<seconds>(std::chrono::milliseconds(positionMs)).count();
    if (p <= longAudioMinProgressSeconds)
        return;
    std::optional<LocalSongInfo> info = m_services.library.loadLocalSongInfo(track->id);
    if (!info)
        return;
    // Marked for both branches, because clearing the progress is a change to that column as well.
    info->knownColumns |= LocalSongInfo::LastPlayProgress;
    // For a track of 1800 seconds, position 1740 leaves 60 and is stored; 1741 leaves 59, which
    // counts as finished and clears the progress.
    if (track->durationSeconds - p > longAudioNearlyDoneSeconds) {
        info->lastPlayProgress = p;
        logInfo(QStringLiteral("保存长音频播放进度：%1").arg(p));
    } else {
        info->lastPlayProgress.reset();
        logInfo(QStringLiteral("丢弃长音频播放进度"));
    }
    m_services.library.saveLocalSongInfo(*info);
    // Posted: list pages reload later, never inside the position report.
    if (m_services.bus)
        m_services.bus->post(LibraryDataChangedEvent{});
}

// Writes the track ids to the library and the order, index and position to the settings;
// restorePlayerAtStart needs both halves to match.
void PlayerController::saveQueueState()
{
    if (!m_queue)
        return;
    QStringList ids;
    // Past the limit an empty id list is stored in place of a partial one, so a queue of 2001
    // tracks is not restored at the next start.
    if (m_queue->items.size() <= maxSavedQueueTracks)
        for (const PlayableTrack &t : std::as_const(m_queue->items))
            ids.append(t.id);
    m_services.library.saveQueueOrder(ids);
    // Without a backend the queue keeps the position it already has.
    if (PlayerBackend *backend = activeBackend()) {
        m_queue->position = backend->positionMs();
        applyLongAudioRule(currentTrack(), m_queue->position);
    }
    m_services.settings.saveLastPlaylist(m_queue->toSaved());
}

void PlayerController::onLifecycleChanged(const QString &state)
{
    if (state != QLatin1String("AppLifecycleState.resumed"))
        return;
    const auto current = currentTrack();
    // A palette is set together with a loaded cover, so its presence means there is nothing to
    // catch up on after a resume.
    if (current && current->coverPalette)
        return;
    playCurrentItem();
}

void PlayerController::announceTrackChanges()
{
    postQueue();
    postAudioInfo(currentTrack());
}

void PlayerController::onSongUpdated(const Song &song)
{
    if (!m_queue)
        return;
    for (int k = 0; k < m_queue->items.size(); ++k) {
        if (m_queue->items[k].id != song.id)
            continue;
        // The new entry has no cover and no parsed lyrics, as fromSong leaves them empty. The
        // current track is therefore loaded again at once; another entry gets them when its turn
        // comes.
        m_queue->items[k] = PlayableTrack::fromSong(song);
        // k counts within items, so it is compared with currentItemIndex() and not with
        // currentIndex.
        if (m_queue->currentItemIndex() == k)
            playCurrentItem();
        return;
    }
}

} // namespace lumora
