#include "server/sync/LibrarySync.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Transaction.h"
#include "core/library/AlbumListType.h"
#include "core/library/SongListRelation.h"
#include "core/settings/DateTimeText.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"
#include "server/sync/BackgroundTaskEvent.h"
#include "server/sync/SongFolders.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <vector>

namespace lumora {

namespace {

QString idText(const QString &syncId)
{
    return QStringLiteral("(id: ") + syncId + QLatin1Char(')');
}

QString progress(const char *zh, const char *en, qint64 n)
{
    return pickText(zh, en) + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
}

// The AudioStation favourites are a playlist; their marks reproduce its order
// when sorted by star time, one minute per position from this base.
QDateTime favouriteBaseTime()
{
    return QDateTime(QDate(1997, 11, 12), QTime(0, 0), Qt::LocalTime);
}

template <typename T>
QCoro::Task<Result<QList<T>>> joinPages(std::vector<QCoro::Task<Result<QList<T>>>> pages)
{
    // Every page is awaited, also after a failure, so none outlives the window.
    QList<T> all;
    std::optional<Failure> failure;
    for (auto &page : pages) {
        Result<QList<T>> result = co_await page;
        if (!result) {
            if (!failure)
                failure = result.failure();
            continue;
        }
        if (!failure)
            all.append(std::move(result).value());
    }
    if (failure)
        co_return *failure;
    co_return all;
}

} // namespace

LibrarySync::LibrarySync(Services services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

LibrarySync::~LibrarySync() = default;

QString LibrarySync::newPlaylistSyncId()
{
    return randomAlphanumeric(6);
}

ServerApi &LibrarySync::api()
{
    return m_services.currentApi();
}

void LibrarySync::post(const BackgroundTaskEvent &event)
{
    if (m_services.bus)
        m_services.bus->post(event);
}

void LibrarySync::saveFetchTime(std::optional<QDateTime> &field)
{
    field = m_services.clock->now();
    m_services.settings->saveDataFetchSettings();
}

// ---- Whole synchronisation -------------------------------------------------

QCoro::Task<> LibrarySync::syncLibraryFromServer(bool force)
{
    QPointer<LibrarySync> self(this);
    LocalLibraryQueries &library = *m_services.library;
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    if (library.runningSyncId() || !online) {
        logWarning(QStringLiteral("同步数据任务正在进行或当前处于离线模式"));
        co_return;
    }
    QElapsedTimer total;
    total.start();
    const QString syncId = randomAlphanumeric(10);
    library.setRunningSyncId(syncId);
    m_report = Report();
    m_report.ran = true;
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, true));

    Status outcome;
    // A playlist-only run that started first finishes before this one writes.
    while (m_playlistBusy) {
        co_await qCoro(this, &LibrarySync::playlistSyncIdle);
        if (!self)
            co_return;
    }

    QElapsedTimer step;
    step.start();
    const Status status = co_await refreshServerStatus();
    if (!self)
        co_return;
    m_report.statusMs = step.elapsed();
    if (!status) {
        outcome = status;
    } else {
        const int serverCount = m_services.settings->serverConfig().songCount;
        const int localCount = library.countLocalSongs();
        logDebug(QStringLiteral("服务器歌曲数量：") + QString::number(serverCount) + QStringLiteral("，本地歌曲数量：")
                 + QString::number(localCount));
        bool runThree = false;
        bool forceSongs = force;
        // A server that reports no songs may simply not report a count
        // (older Subsonic servers have no scan status): the fetch tells.
        const bool countKnown = serverCount > 0;
        if (!force && countKnown && localCount == serverCount) {
            logDebug(QStringLiteral("服务端歌曲数量少于本地歌曲数量，无需同步"));
        } else if (!force && countKnown && localCount > serverCount) {
            // Songs were deleted on the server: only a full replacement drops them.
            logInfo(QStringLiteral("本地歌曲数量多于服务端，重新同步全部歌曲"));
            runThree = true;
            forceSongs = true;
        } else if (force || m_services.settings->dataFetchSettings().incrementalSync) {
            runThree = true;
        } else {
            logWarning(QStringLiteral("增量同步未开启，无需同步数据"));
        }
        if (runThree) {
            outcome = co_await runPhases(syncId, localCount, forceSongs);
            if (!self)
                co_return;
            m_report.songPhaseForced = m_songsForced;
        }
        // Playlists change without the song count changing: always asked.
        if (outcome) {
            step.restart();
            outcome = co_await runPlaylistPhase(syncId);
            if (!self)
                co_return;
            m_report.playlistMs = step.elapsed();
        }
    }

    library.setRunningSyncId(std::nullopt);
    m_report.ok = outcome.ok();
    m_report.totalMs = total.elapsed();
    BackgroundTaskEvent done = BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, false);
    if (outcome) {
        logInfo(QStringLiteral("服务器数据同步完成"));
    } else {
        m_report.failure = outcome.failure().describe();
        // Each failed phase kept its tables and said so above.
        logWarning(QStringLiteral("服务器数据同步失败：") + m_report.failure);
        done.failure = pickText("同步失败：", "Synchronisation failed: ") + m_report.failure;
    }
    post(done);
    Q_EMIT finished(outcome.ok());
}

QCoro::Task<Status> LibrarySync::runPhases(QString syncId, int localCount, bool forceSongs)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    if (!m_stage)
        m_stage = std::make_unique<SyncStage>(m_services.library->database());
    m_folders.clear();
    m_folderIds.clear();
    m_localInfos.clear();
    if (const Status begun = m_stage->begin(); !begun)
        co_return begun.failure();
    // Incremental: re-read the last partial page, then whatever was added behind it.
    const int songStart = forceSongs ? 0 : (localCount / pageSize) * pageSize;
    // All three at once: each task runs until its first request is sent.
    m_songsForced = forceSongs;
    QCoro::Task<Result<int>> songTask = fetchSongs(syncId, songStart, forceSongs, localCount);
    QCoro::Task<Result<int>> albumTask = fetchAlbums(syncId);
    QCoro::Task<Result<QList<Artist>>> artistTask = fetchArtists(syncId);
    const Result<int> songs = co_await songTask;
    const Result<int> albums = co_await albumTask;
    const Result<QList<Artist>> artists = co_await artistTask;
    if (!self)
        co_return Failure::cancelled();
    m_report.fetchMs = timer.elapsed();

    std::optional<Failure> failure;
    auto check = [&](const Failure *f, const char *what, BackgroundTaskKind kind) {
        if (!f)
            return;
        logWarning(QString::fromUtf8(what) + idText(syncId) + QStringLiteral("，保留本地数据：") + f->describe());
        BackgroundTaskEvent e = BackgroundTaskEvent::of(kind, false);
        e.failure = f->describe();
        post(e);
        if (!failure)
            failure = *f;
    };
    check(songs ? nullptr : &songs.failure(), "同步歌曲数据失败", BackgroundTaskKind::loadingSong);
    check(albums ? nullptr : &albums.failure(), "同步专辑数据失败", BackgroundTaskKind::loadingAlbum);
    check(artists ? nullptr : &artists.failure(), "同步歌手数据失败", BackgroundTaskKind::loadingArtist);
    // One phase short: nothing of the three is written, so the store stays
    // as it was and the next run starts from the same point.
    if (failure) {
        m_stage->clear();
        co_return *failure;
    }

    m_report.songsFetched = songs.value();
    m_report.albumsFetched = albums.value();
    m_report.artistsFetched = int(artists->size());
    timer.restart();
    const Status saved = saveLibrary(syncId, artists.value(), m_songsForced);
    m_stage->clear();
    m_folders.clear();
    m_folderIds.clear();
    m_localInfos.clear();
    m_report.writeMs = timer.elapsed();
    if (!saved) {
        logWarning(QStringLiteral("保存同步数据失败") + idText(syncId) + QStringLiteral("：") + saved.failure().describe());
        for (auto kind : {BackgroundTaskKind::loadingSong, BackgroundTaskKind::loadingAlbum,
                          BackgroundTaskKind::loadingArtist})
            post(BackgroundTaskEvent::of(kind, false));
        co_return saved.failure();
    }

    DataFetchSettings &times = m_services.settings->dataFetchSettings();
    saveFetchTime(times.lastFetchTimeOfSong);
    logDebug(QStringLiteral("歌曲数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSong, false));
    saveFetchTime(times.lastFetchTimeOfAlbum);
    logDebug(QStringLiteral("专辑数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingAlbum, false));
    saveFetchTime(times.lastFetchTimeOfArtist);
    logDebug(QStringLiteral("歌手数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingArtist, false));
    co_return Status();
}

// ---- Fetching ----------------------------------------------------------------

QCoro::Task<Result<QList<Song>>> LibrarySync::fetchSongWindow(int start, int end, bool forced)
{
    const bool incremental = m_services.settings->dataFetchSettings().incrementalSync;
    const AlbumListType type = forced || !incremental ? AlbumListType::title : AlbumListType::recentAdd;
    std::vector<QCoro::Task<Result<QList<Song>>>> pages;
    for (int from = start; from < end; from += pageSize)
        pages.push_back(api().getSongsPage(from, std::min(from + pageSize, end), type));
    return joinPages<Song>(std::move(pages));
}

QCoro::Task<Result<QList<Album>>> LibrarySync::fetchAlbumWindow(int start, int end)
{
    std::vector<QCoro::Task<Result<QList<Album>>>> pages;
    for (int from = start; from < end; from += pageSize)
        pages.push_back(api().getAlbumsPage(from, std::min(from + pageSize, end), AlbumListType::recentAdd));
    return joinPages<Album>(std::move(pages));
}

QCoro::Task<Result<int>> LibrarySync::fetchSongs(QString syncId, int start, bool forced, int localCount)
{
    const int firstStart = start;
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    logDebug(QStringLiteral("同步歌曲数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSong, true,
                                 progress("正在同步歌曲数据", "Syncing song data", 0)));
    QString previousFirst;
    for (;;) {
        const int end = start + windowSize;
        Result<QList<Song>> window = co_await fetchSongWindow(start, end, forced);
        if (!self)
            co_return Failure::cancelled();
        if (!window)
            co_return window.failure();
        if (window->isEmpty())
            break;
        // A server that ignores the offset would answer the same window for ever.
        if (window->first().id == previousFirst)
            co_return Failure::malformed(QStringLiteral("服务器重复返回同一页歌曲 (offset ") + QString::number(start)
                                         + QLatin1Char(')'));
        previousFirst = window->first().id;
        const bool full = window->size() >= windowSize;
        QElapsedTimer folders;
        folders.start();
        saveSongFolders(window.value());
        m_report.folderMs += folders.elapsed();
        for (const Song &song : std::as_const(window.value()))
            if (song.localInfo) {
                LocalSongInfo info = *song.localInfo;
                info.id = song.id;
                m_localInfos << info;
            }
        QElapsedTimer staging;
        staging.start();
        const Status held = m_stage->stageSongs(window.value());
        m_report.stageMs += staging.elapsed();
        if (!held)
            co_return held.failure();
        post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSong, true,
                                     progress("正在同步歌曲数据", "Syncing song data", end)));
        if (!full)
            break;
        start = end;
    }
    if (!forced && firstStart + m_stage->stagedSongs() < localCount) {
        // The server's list ends before the stored one: songs were deleted
        // there, which only a full replacement drops.
        logInfo(QStringLiteral("本地歌曲数量多于服务端，重新同步全部歌曲"));
        if (const Status cleared = m_stage->clearSongs(); !cleared)
            co_return cleared.failure();
        m_folders.clear();
        m_folderIds.clear();
        m_localInfos.clear();
        m_songsForced = true;
        co_return co_await fetchSongs(syncId, 0, true, localCount);
    }
    m_report.songFetchMs = timer.elapsed();
    co_return m_stage->stagedSongs();
}

QCoro::Task<Result<int>> LibrarySync::fetchAlbums(QString syncId)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    logDebug(QStringLiteral("同步专辑数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingAlbum, true,
                                 progress("正在同步专辑数据", "Syncing album data", 0)));
    QString previousFirst;
    for (int start = 0;; start += windowSize) {
        const int end = start + windowSize;
        Result<QList<Album>> window = co_await fetchAlbumWindow(start, end);
        if (!self)
            co_return Failure::cancelled();
        if (!window)
            co_return window.failure();
        if (window->isEmpty())
            break;
        if (window->first().id == previousFirst)
            co_return Failure::malformed(QStringLiteral("服务器重复返回同一页专辑 (offset ") + QString::number(start)
                                         + QLatin1Char(')'));
        previousFirst = window->first().id;
        const bool full = window->size() >= windowSize;
        for (Album &album : window.value())
            album.syncId = syncId;
        QElapsedTimer staging;
        staging.start();
        const Status held = m_stage->stageAlbums(window.value());
        m_report.stageMs += staging.elapsed();
        if (!held)
            co_return held.failure();
        post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingAlbum, true,
                                     progress("正在同步专辑数据", "Syncing album data", end)));
        if (!full)
            break;
    }
    m_report.albumFetchMs = timer.elapsed();
    co_return m_stage->stagedAlbums();
}

QCoro::Task<Result<QList<Artist>>> LibrarySync::fetchArtists(QString syncId)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    logDebug(QStringLiteral("同步歌手数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingArtist, true,
                                 progress("正在同步歌手数据", "Syncing artist data", 0)));
    Result<QList<Artist>> artists = co_await api().getArtists();
    if (!self)
        co_return Failure::cancelled();
    if (artists)
        for (Artist &artist : artists.value())
            artist.syncId = syncId;
    m_report.artistFetchMs = timer.elapsed();
    co_return artists;
}

// ---- Writing -----------------------------------------------------------------

void LibrarySync::saveSongFolders(QList<Song> &songs)
{
    for (Song &song : songs) {
        const QList<MusicFolder> folders = foldersOfSongPath(song.path.value_or(QString()));
        if (folders.isEmpty())
            continue;
        for (const MusicFolder &folder : folders) {
            if (m_folderIds.contains(folder.id))
                continue;
            m_folderIds.insert(folder.id, true);
            m_folders << folder;
        }
        song.folderId = folders.last().id;
    }
}

Status LibrarySync::saveLibrary(const QString &syncId, const QList<Artist> &artists, bool forceSongs)
{
    LocalLibraryQueries &library = *m_services.library;
    Database &db = library.database();
    if (!db.isOpen())
        return Failure::io(QStringLiteral("database not open"));
    Transaction tx(db);
    auto fail = [&](const char *what) {
        return Failure::io(QString::fromLatin1(what) + QStringLiteral(": ") + db.lastError());
    };
    if (forceSongs) {
        if (!library.deleteAllSongs())
            return fail("delete songs");
        if (!library.clearFolders())
            return fail("clear folders");
    }
    // Folders first, one insert-or-ignore each: an existing folder keeps its row.
    if (!m_folders.isEmpty() && !library.insertFolders(m_folders))
        return fail("save folders");
    if (const Status s = m_stage->commitSongs(); !s)
        return s;
    if (!m_localInfos.isEmpty() && !library.saveLocalSongInfos(m_localInfos))
        return fail("save local song data");
    if (const Status s = m_stage->commitAlbums(); !s)
        return s;
    if (!library.deleteStaleAlbums(syncId))
        return fail("prune albums");
    if (!artists.isEmpty() && !library.saveArtists(artists))
        return fail("save artists");
    if (!library.deleteStaleArtists(syncId))
        return fail("prune artists");
    return tx.commit();
}

// ---- Playlists ---------------------------------------------------------------

QCoro::Task<Status> LibrarySync::syncPlaylists(QString syncId)
{
    QPointer<LibrarySync> self(this);
    auto refusedByFullRun = [&] {
        const auto running = m_services.library->runningSyncId();
        return running && *running != syncId;
    };
    if (refusedByFullRun()) {
        logWarning(QStringLiteral("同步歌单任务正在进行"));
        co_return Failure::cancelled(QStringLiteral("同步歌单任务正在进行"));
    }
    // One playlist-only run at a time, so that none prunes another's rows.
    while (m_playlistBusy) {
        co_await qCoro(this, &LibrarySync::playlistSyncIdle);
        if (!self)
            co_return Failure::cancelled();
    }
    if (refusedByFullRun()) {
        logWarning(QStringLiteral("同步歌单任务正在进行"));
        co_return Failure::cancelled(QStringLiteral("同步歌单任务正在进行"));
    }
    m_playlistBusy = true;
    const Status result = co_await runPlaylistPhase(syncId);
    if (!self)
        co_return result;
    m_playlistBusy = false;
    Q_EMIT playlistSyncIdle();
    co_return result;
}

QCoro::Task<Status> LibrarySync::runPlaylistPhase(QString syncId)
{
    QPointer<LibrarySync> self(this);
    LocalLibraryQueries &library = *m_services.library;
    logDebug(QStringLiteral("同步歌单数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, true,
                                 progress("正在同步歌单数据", "Syncing playlist data", 0)));
    auto failed = [&](const Failure &failure) -> Status {
        logWarning(QStringLiteral("同步歌单数据失败") + idText(syncId) + QStringLiteral("，保留本地歌单：")
                   + failure.describe());
        BackgroundTaskEvent e = BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, false);
        e.failure = failure.describe();
        post(e);
        return failure;
    };

    Result<QList<SongList>> lists = co_await api().getPlaylists();
    if (!self)
        co_return Failure::cancelled();
    if (!lists)
        co_return failed(lists.failure());
    saveFetchTime(m_services.settings->dataFetchSettings().lastFetchTimeOfSongList);
    m_report.playlistsFetched = int(lists->size());

    std::optional<Failure> firstFailure;
    int done = 0;
    for (SongList &list : lists.value()) {
        list.syncId = syncId;
        Result<QList<Song>> songs = co_await api().getPlaylistSongs(list.id);
        if (!self)
            co_return Failure::cancelled();
        ++done;
        if (!songs) {
            // Its links stay as they are; the row keeps its old song count.
            logWarning(QStringLiteral("获取歌单歌曲失败，保留原有歌曲：") + list.name + QStringLiteral(" ")
                       + songs.failure().describe());
            if (!firstFailure)
                firstFailure = songs.failure();
            if (const auto old = library.loadSongListRow(list.id))
                list.songCount = old->songCount;
            if (library.saveSongListRow(list) < 0)
                co_return failed(Failure::io(library.database().lastError()));
        } else {
            const Status saved = savePlaylistSongs(list, songs.value());
            if (!saved)
                co_return failed(saved.failure());
        }
        post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, true,
                                     progress("正在同步歌单数据", "Syncing playlist data", done)));
    }

    saveFetchTime(m_services.settings->dataFetchSettings().lastFetchTimeOfSongList);
    if (firstFailure)
        co_return failed(*firstFailure);
    // Only a complete answer tells which lists are gone from the server.
    if (!library.deleteStaleSongLists(syncId))
        co_return failed(Failure::io(library.database().lastError()));
    logDebug(QStringLiteral("歌单数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, false));
    co_return Status();
}

Status LibrarySync::savePlaylistSongs(const SongList &listIn, const QList<Song> &songs)
{
    LocalLibraryQueries &library = *m_services.library;
    const ServerKind kind = api().kind();
    const bool ownRemoveIds =
        kind == ServerKind::jellyfin || kind == ServerKind::emby || kind == ServerKind::audioStation;
    SongList list = listIn;
    QList<SongListRelation> relations;
    relations.reserve(songs.size());
    for (int i = 0; i < songs.size(); ++i) {
        const Song &song = songs.at(i);
        SongListRelation r;
        r.songListId = list.id;
        r.songListName = list.name;
        r.songId = song.id;
        r.songTitle = song.title;
        r.listIndex = i;
        r.removeId = ownRemoveIds ? song.removeId.value_or(QString()) : QString::number(i);
        relations << r;
    }
    list.songCount = int(songs.size());

    Database &db = library.database();
    Transaction tx(db);
    if (!library.deleteSongListRelations(list.id))
        return Failure::io(db.lastError());
    if (!relations.isEmpty() && !library.insertSongListRelations(relations))
        return Failure::io(db.lastError());
    if (library.saveSongListRow(list) < 0)
        return Failure::io(db.lastError());
    syncAudioStationFavourites(list.id, songs);
    return tx.commit();
}

void LibrarySync::syncAudioStationFavourites(const QString &playlistId, const QList<Song> &songs)
{
    if (api().kind() != ServerKind::audioStation)
        return;
    const std::optional<QString> favourites = m_services.settings->serverConfig().favoriteSongListId;
    if (!favourites || *favourites != playlistId)
        return;
    LocalLibraryQueries &library = *m_services.library;
    library.clearAllStarred();
    QList<std::pair<QString, QDateTime>> marks;
    marks.reserve(songs.size());
    const QDateTime base = favouriteBaseTime();
    for (int i = 0; i < songs.size(); ++i)
        marks.append({songs.at(i).id, base.addSecs(qint64(i) * 60)});
    library.setSongsStarredAt(marks);
}

QCoro::Task<Status> LibrarySync::syncPlaylistSongs(QString playlistId)
{
    QPointer<LibrarySync> self(this);
    LocalLibraryQueries &library = *m_services.library;
    const std::optional<SongList> row = library.loadSongListRow(playlistId);
    if (!row)
        co_return Status();
    Result<QList<Song>> songs = co_await api().getPlaylistSongs(playlistId);
    if (!self)
        co_return Failure::cancelled();
    if (!songs) {
        logWarning(QStringLiteral("获取歌单歌曲失败，保留原有歌曲：") + row->name + QStringLiteral(" ")
                   + songs.failure().describe());
        co_return songs.failure();
    }
    // The stored row may have changed while the server answered.
    const std::optional<SongList> current = library.loadSongListRow(playlistId);
    if (!current)
        co_return Status();
    co_return savePlaylistSongs(*current, songs.value());
}

// ---- Server status -------------------------------------------------------------

QCoro::Task<Status> LibrarySync::refreshServerStatus()
{
    QPointer<LibrarySync> self(this);
    if (m_services.isOnlineAvailable && !m_services.isOnlineAvailable())
        co_return Status();
    const quint64 generation = ++m_statusGeneration;
    post(BackgroundTaskEvent::of(BackgroundTaskKind::getServerStatus, true));
    Result<ServerStatus> status = co_await api().getServerStatus();
    if (!self)
        co_return Failure::cancelled();
    if (!status) {
        logWarning(QStringLiteral("获取服务器状态失败：") + status.failure().describe());
        BackgroundTaskEvent e = BackgroundTaskEvent::of(BackgroundTaskKind::getServerStatus, false);
        e.failure = status.failure().describe();
        post(e);
        co_return status.failure();
    }
    SettingsStore &settings = *m_services.settings;
    ServerConfig &config = settings.serverConfig();
    config.scanning = status->scanStatus.scanning;
    config.songCount = status->scanStatus.count;
    config.lastScanTime = tryParseDateTime(status->scanStatus.lastScan);
    config.serverType = status->type;
    config.serverVersion = status->serverVersion;
    settings.serverConfigHolder().notifyListeners();
    settings.saveServerConfig();
    if (config.scanning)
        recheckServerStatus(generation); // the task stays shown as running
    else
        post(BackgroundTaskEvent::of(BackgroundTaskKind::getServerStatus, false));
    co_return Status();
}

QCoro::Task<> LibrarySync::recheckServerStatus(quint64 generation)
{
    QPointer<LibrarySync> self(this);
    co_await m_services.clock->sleep(std::chrono::milliseconds(statusRecheckMs));
    // A newer refresh has taken over.
    if (!self || generation != m_statusGeneration)
        co_return;
    co_await refreshServerStatus();
}

} // namespace lumora
