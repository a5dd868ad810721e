#include "server/sync/LibrarySync.h"

#include "core/db/Schema.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "core/library/AlbumListType.h"
#include "core/library/DateTimeText.h"
#include "core/library/SortKeys.h"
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

#include <deque>
#include <vector>

namespace lumora {

namespace {

QString idText(const QString &syncId)
{
    return QStringLiteral("(id: ") + syncId + QLatin1Char(')');
}

// Rows made into one holding batch on the event loop at a time.
constexpr qsizetype holdSlice = 500;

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

} // namespace

LibrarySync::LibrarySync(Services services, DatabaseThread &writer, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_writer(writer)
{
}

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
    m_services.bus.post(event);
}

void LibrarySync::saveFetchTime(std::optional<QDateTime> &field)
{
    field = m_services.clock.now();
    m_services.settings.saveDataFetchSettings();
}

// ---- Whole synchronisation -------------------------------------------------

QCoro::Task<> LibrarySync::syncLibraryFromServer(bool force)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer total;
    total.start();
    const QString syncId = randomAlphanumeric(10);
    if (!startRun(syncId))
        co_return;
    const Status outcome = co_await runSync(syncId, force);
    if (!self)
        co_return;
    finishRun(outcome, total.elapsed());
}

bool LibrarySync::startRun(const QString &syncId)
{
    LocalLibraryQueries &library = m_services.library;
    const bool online = m_services.isOnlineAvailable();
    if (library.runningSyncId() || !online) {
        logWarning(QStringLiteral("同步数据任务正在进行或当前处于离线模式"));
        return false;
    }
    library.setRunningSyncId(syncId);
    m_report = Report();
    m_report.ran = true;
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, true));
    return true;
}

QCoro::Task<Status> LibrarySync::runSync(QString syncId, bool force)
{
    QPointer<LibrarySync> self(this);
    // A playlist-only run that started first finishes before this one writes.
    while (m_playlistBusy) {
        co_await qCoro(this, &LibrarySync::playlistSyncIdle);
        if (!self)
            co_return Failure::cancelled();
    }

    QElapsedTimer step;
    step.start();
    const std::optional<int> serverCount = co_await serverSongCount();
    if (!self)
        co_return Failure::cancelled();
    m_report.statusMs = step.elapsed();
    const int localCount = m_services.library.countLocalSongs();
    logDebug(QStringLiteral("服务器歌曲数量：") + (serverCount ? QString::number(*serverCount) : QStringLiteral("未知"))
             + QStringLiteral("，本地歌曲数量：") + QString::number(localCount));

    const SongPlan plan = planSongs(force, localCount, serverCount);
    // Playlists change without the song count changing, so they are asked
    // also when the songs are not; a server that has no songs has nothing
    // to copy.
    if (plan == SongPlan::off || plan == SongPlan::upToDate) {
        if (plan == SongPlan::off) {
            logWarning(QStringLiteral("增量同步未开启，无需同步数据"));
        } else {
            logDebug(QStringLiteral("服务端歌曲数量少于本地歌曲数量，无需同步"));
            m_report.upToDate = true;
            if (localCount == 0)
                co_return Status();
        }
        step.restart();
        const Status playlists = co_await runPlaylistPhase(syncId);
        if (!self)
            co_return Failure::cancelled();
        m_report.playlistMs = step.elapsed();
        co_return playlists;
    }
    std::optional<QCoro::Task<Status>> swap;
    const Status phases = co_await runPhases(syncId, localCount, plan, swap);
    if (!self)
        co_return Failure::cancelled();
    m_report.songPhaseForced = m_songsForced;
    if (!phases)
        co_return phases;
    // The playlists are asked while the swap is written: their writes queue
    // behind it on the database thread and are dropped if it fails.
    step.restart();
    const Status playlists = co_await runPlaylistPhase(syncId);
    const qint64 playlistMs = step.elapsed();
    const Status swapped = co_await *swap;
    if (!self)
        co_return Failure::cancelled();
    m_swapGate.reset();
    m_report.playlistMs = playlistMs;
    if (!swapped)
        co_return swapped;
    co_return playlists;
}

void LibrarySync::finishRun(const Status &outcome, qint64 elapsedMs)
{
    m_services.library.setRunningSyncId(std::nullopt);
    m_report.ok = outcome.ok();
    m_report.totalMs = elapsedMs;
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

QCoro::Task<std::optional<int>> LibrarySync::serverSongCount()
{
    QPointer<LibrarySync> self(this);
    m_scanTimeAtStart.reset();
    const Result<std::optional<int>> reported = co_await refreshStatus();
    if (!self)
        co_return std::nullopt;
    if (reported) {
        // Only a scan time the server gave now can tell that nothing changed.
        m_scanTimeAtStart = m_services.settings.serverConfig().lastScanTime;
        const std::optional<int> count = reported.value();
        co_return count;
    }
    // The run goes on without a fresh status: the count kept from the last
    // answer decides, and the fetches tell whether the server is there.
    const int stored = m_services.settings.serverConfig().songCount;
    co_return stored;
}

LibrarySync::SongPlan LibrarySync::planSongs(bool force, int localCount, std::optional<int> serverCount) const
{
    if (force)
        return SongPlan::full;
    if (serverCount && localCount > *serverCount) {
        // Songs were deleted on the server: only a full replacement drops them.
        logInfo(QStringLiteral("本地歌曲数量多于服务端，重新同步全部歌曲"));
        return SongPlan::full;
    }
    if (serverCount && localCount == *serverCount)
        return SongPlan::upToDate;
    // No count to go by: the server's own scan time tells that nothing
    // was added or removed since the last complete run.
    if (!serverCount && localCount > 0 && libraryUnchanged())
        return SongPlan::upToDate;
    if (!m_services.settings.dataFetchSettings().incrementalSync)
        return SongPlan::off;
    return SongPlan::incremental;
}

// Servers keep their scan time in whole seconds at best, so a scan that
// ends in the same second as the one the last run saw goes unseen until the
// next one (or a forced run); the counts, where the server has them, decide
// before this.
bool LibrarySync::libraryUnchanged() const
{
    const ServerConfig &config = m_services.settings.serverConfig();
    const std::optional<QDateTime> &synced = m_services.settings.dataFetchSettings().syncedServerScanTime;
    return !config.scanning && m_scanTimeAtStart && synced && *m_scanTimeAtStart == *synced;
}

QCoro::Task<Status> LibrarySync::runPhases(QString syncId, int localCount, SongPlan plan,
                                           std::optional<QCoro::Task<Status>> &swap)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    forgetHeld();
    // The pinyin set-up is done there too, before the first page arrives.
    WriteBatch holding = SyncStage::begin();
    auto begin = [holding = std::move(holding)](Database &db) {
        prepareSortKeys();
        return holding.run(db);
    };
    const Status begun = co_await m_writer.run(std::move(begin));
    if (!self)
        co_return Failure::cancelled();
    if (!begun)
        co_return begun;
    // One after another: most servers serve one request at a time, and a
    // list asked beside another would spoil the timing its policy learns
    // from. A failed phase ends the fetch; nothing is written then.
    const Result<int> songs = co_await syncSongs(syncId, localCount, plan);
    if (!self)
        co_return Failure::cancelled();
    Result<int> albums = Failure::cancelled(QStringLiteral("歌曲未同步"));
    Result<QList<Artist>> artists = Failure::cancelled(QStringLiteral("歌曲未同步"));
    if (songs) {
        albums = co_await syncAlbums(syncId);
        if (!self)
            co_return Failure::cancelled();
    }
    if (songs && albums) {
        artists = co_await syncArtists(syncId);
        if (!self)
            co_return Failure::cancelled();
    }
    m_report.fetchMs = timer.elapsed();

    // One phase short: nothing of the three is written, so the store stays
    // as it was and the next run starts from the same point.
    if (const Status fetched = checkFetched(syncId, songs, albums, artists); !fetched) {
        forgetHeld();
        const Status cleared = co_await write(SyncStage::clear());
        (void)cleared;
        co_return fetched;
    }

    m_report.songsFetched = songs.value();
    m_report.albumsFetched = albums.value();
    m_report.artistsFetched = int(artists->size());
    // Started here, so that its job is queued before anything after it.
    swap.emplace(finishPhases(syncId, std::move(artists).value()));
    co_return Status();
}

QCoro::Task<Status> LibrarySync::finishPhases(QString syncId, QList<Artist> artists)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    const Status saved = co_await saveLibrary(syncId, std::move(artists), m_songsForced);
    if (!self)
        co_return Failure::cancelled();
    forgetHeld();
    m_report.writeMs = timer.elapsed();
    if (!saved) {
        logWarning(QStringLiteral("保存同步数据失败") + idText(syncId) + QStringLiteral("：") + saved.failure().describe());
        for (auto kind : {BackgroundTaskKind::loadingSong, BackgroundTaskKind::loadingAlbum,
                          BackgroundTaskKind::loadingArtist})
            post(BackgroundTaskEvent::of(kind, false));
        co_return saved;
    }

    DataFetchSettings &times = m_services.settings.dataFetchSettings();
    // What this run copied is the library as of the scan it saw at its start.
    times.syncedServerScanTime = m_scanTimeAtStart;
    // The three phases end with the one swap: one save for their times, as
    // each save writes the settings file through to the disk on this loop.
    const QDateTime now = m_services.clock.now();
    times.lastFetchTimeOfSong = times.lastFetchTimeOfAlbum = times.lastFetchTimeOfArtist = now;
    m_services.settings.saveDataFetchSettings();
    logDebug(QStringLiteral("歌曲数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSong, false));
    logDebug(QStringLiteral("专辑数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingAlbum, false));
    logDebug(QStringLiteral("歌手数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingArtist, false));
    co_return Status();
}

Status LibrarySync::checkFetched(const QString &syncId, const Result<int> &songs, const Result<int> &albums,
                                 const Result<QList<Artist>> &artists)
{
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
    // A phase after a failed one never started and says nothing.
    check(songs ? nullptr : &songs.failure(), "同步歌曲数据失败", BackgroundTaskKind::loadingSong);
    if (songs)
        check(albums ? nullptr : &albums.failure(), "同步专辑数据失败", BackgroundTaskKind::loadingAlbum);
    if (songs && albums)
        check(artists ? nullptr : &artists.failure(), "同步歌手数据失败", BackgroundTaskKind::loadingArtist);
    if (failure)
        return *failure;
    return Status();
}

// ---- Fetching ----------------------------------------------------------------

namespace {

// What the one window loop says of songs and of albums.
struct WindowTexts {
    BackgroundTaskKind kind;
    const char *zh;
    const char *en;
    const char *repeated;
};
template <typename T>
constexpr WindowTexts windowTexts()
{
    if constexpr (std::is_same_v<T, Song>)
        return {BackgroundTaskKind::loadingSong, "正在同步歌曲数据", "Syncing song data", "服务器重复返回同一页歌曲 (offset "};
    else
        return {BackgroundTaskKind::loadingAlbum, "正在同步专辑数据", "Syncing album data", "服务器重复返回同一页专辑 (offset "};
}

} // namespace

template <typename T>
std::vector<QCoro::Task<Result<QList<T>>>> LibrarySync::requestPages(int start, PagePlan plan)
{
    std::vector<QCoro::Task<Result<QList<T>>>> pages;
    for (int i = 0; i < plan.inFlight; ++i) {
        const int from = start + i * plan.pageSize;
        const int to = from + plan.pageSize;
        if constexpr (std::is_same_v<T, Song>)
            pages.push_back(api().getSongsPage(from, to, m_songListType));
        else
            pages.push_back(api().getAlbumsPage(from, to, AlbumListType::recentAdd));
    }
    return pages;
}

template <typename T>
QCoro::Task<Result<int>> LibrarySync::fetchPages(QString syncId, int start, PagePolicy &policy)
{
    constexpr WindowTexts texts = windowTexts<T>();
    QPointer<LibrarySync> self(this);
    QString previousFirst;
    int held = 0;
    int offset = start;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = clock.nsecsElapsed();
    std::vector<QCoro::Task<Result<QList<T>>>> batch = requestPages<T>(offset, policy.next());
    for (;;) {
        // Every page of a batch is awaited, also after a failure, so none
        // outlives the run.
        std::optional<Failure> failure;
        QList<QList<T>> answered;
        QList<int> rowsPerPage;
        for (auto &page : batch) {
            Result<QList<T>> rows = co_await page;
            if (!self || failure)
                continue;
            if (!rows) {
                failure = rows.failure();
                continue;
            }
            rowsPerPage << int(rows->size());
            answered << std::move(rows).value();
        }
        const qint64 micros = (clock.nsecsElapsed() - sentAt) / 1000;
        batch.clear();
        if (!self)
            co_return Failure::cancelled();
        if (failure)
            co_return *failure;
        int batchRows = 0;
        QString batchFirst;
        for (const QList<T> &rows : std::as_const(answered)) {
            if (batchFirst.isEmpty() && !rows.isEmpty())
                batchFirst = rows.first().id;
            batchRows += int(rows.size());
        }
        // A server that ignores the offset would answer the same page for ever.
        if (batchRows > 0 && batchFirst == previousFirst)
            co_return Failure::malformed(QString::fromUtf8(texts.repeated) + QString::number(offset)
                                         + QLatin1Char(')'));
        previousFirst = batchFirst;
        const bool more = policy.observe(rowsPerPage, micros);
        offset += batchRows;
        // The next batch is on its way while this one is held.
        if (more) {
            sentAt = clock.nsecsElapsed();
            batch = requestPages<T>(offset, policy.next());
        }
        // Held a slice at a time: each slice's rows are made on this loop
        // and written while the loop runs on.
        for (QList<T> &rows : answered) {
            for (qsizetype from = 0; self && !failure && from < rows.size(); from += holdSlice) {
                QList<T> slice = rows.mid(from, holdSlice);
                WriteBatch hold = holdRows(syncId, slice);
                QElapsedTimer staging;
                staging.start();
                const Status staged = co_await write(std::move(hold));
                if (!self)
                    break;
                m_report.stageMs += staging.elapsed();
                if (!staged)
                    failure = staged.failure();
            }
            rows = QList<T>();
        }
        if (self) {
            held += batchRows;
            if (batchRows > 0)
                post(BackgroundTaskEvent::of(texts.kind, true, progress(texts.zh, texts.en, start + held)));
        }
        if (!self || failure || !more) {
            // A batch sent ahead is still awaited, so that none outlives the run.
            for (auto &page : batch)
                co_await page;
            if (!self)
                co_return Failure::cancelled();
            if (failure)
                co_return *failure;
            break;
        }
    }
    co_return held;
}

WriteBatch LibrarySync::holdRows(const QString &, QList<Song> &songs)
{
    QElapsedTimer folders;
    folders.start();
    saveSongFolders(songs);
    m_report.folderMs += folders.elapsed();
    for (const Song &song : std::as_const(songs))
        if (song.localInfo) {
            LocalSongInfo info = *song.localInfo;
            info.id = song.id;
            m_localInfos << info;
        }
    return SyncStage::stageSongs(songs);
}

WriteBatch LibrarySync::holdRows(const QString &syncId, QList<Album> &albums)
{
    for (Album &album : albums)
        album.syncId = syncId;
    return SyncStage::stageAlbums(albums);
}

QCoro::Task<Result<int>> LibrarySync::syncSongs(QString syncId, int localCount, SongPlan plan)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    logDebug(QStringLiteral("同步歌曲数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSong, true,
                                 progress("正在同步歌曲数据", "Syncing song data", 0)));
    for (;;) {
        const bool full = plan == SongPlan::full;
        m_songsForced = full;
        m_songListType = full ? AlbumListType::title : AlbumListType::recentAdd;
        // Incremental: re-read the last partial page, then whatever was added behind it.
        const int start = full ? 0 : (localCount / rereadStep) * rereadStep;
        PagePolicy policy(PagePolicy::largePage);
        const Result<int> held = co_await fetchPages<Song>(syncId, start, policy);
        m_report.songPaging = policy.describe();
        if (!self)
            co_return Failure::cancelled();
        m_report.songFetchMs = timer.elapsed();
        if (!held || full)
            co_return held;
        // Where the server's list ends is its song count.
        int listEnd = start + held.value();
        // Nothing behind the stored songs: the list may as well end before
        // them (songs deleted where no count says so); the song just before
        // tells.
        if (held.value() == 0 && start > 0) {
            QCoro::Task<Result<QList<Song>>> lastStored = api().getSongsPage(start - 1, start, m_songListType);
            const Result<QList<Song>> before = co_await lastStored;
            if (!self)
                co_return Failure::cancelled();
            if (!before)
                co_return before.failure();
            if (before->isEmpty())
                listEnd = 0;
        }
        plan = planSongs(false, localCount, listEnd);
        if (plan != SongPlan::full)
            co_return held;
        m_folders.clear();
        m_folderIds.clear();
        m_localInfos.clear();
        const Status cleared = co_await write(SyncStage::clearSongs());
        if (!self)
            co_return Failure::cancelled();
        if (!cleared)
            co_return cleared.failure();
    }
}

QCoro::Task<Result<int>> LibrarySync::syncAlbums(QString syncId)
{
    QPointer<LibrarySync> self(this);
    QElapsedTimer timer;
    timer.start();
    logDebug(QStringLiteral("同步专辑数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingAlbum, true,
                                 progress("正在同步专辑数据", "Syncing album data", 0)));
    PagePolicy policy(PagePolicy::largePage);
    const Result<int> held = co_await fetchPages<Album>(syncId, 0, policy);
    m_report.albumPaging = policy.describe();
    if (!self)
        co_return Failure::cancelled();
    m_report.albumFetchMs = timer.elapsed();
    co_return held;
}

QCoro::Task<Result<QList<Artist>>> LibrarySync::syncArtists(QString syncId)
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

QCoro::Task<Status> LibrarySync::write(WriteBatch batch)
{
    auto job = [batch = std::move(batch), gate = m_swapGate](Database &db) -> Status {
        if (gate && gate->failed)
            return Failure::cancelled(QStringLiteral("曲库数据未保存"));
        return batch.run(db);
    };
    const Status written = co_await m_writer.run(std::move(job));
    co_return written;
}

void LibrarySync::forgetHeld()
{
    m_folders.clear();
    m_folderIds.clear();
    m_localInfos.clear();
}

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

QCoro::Task<Status> LibrarySync::saveLibrary(QString syncId, QList<Artist> artists, bool replaceSongs)
{
    QPointer<LibrarySync> self(this);
    if (!m_services.library.database().isOpen())
        co_return Failure::io(QStringLiteral("database not open"));
    // Rows are made here; the database thread only runs the statements.
    QList<Row> folders;
    folders.reserve(m_folders.size());
    for (const MusicFolder &folder : std::as_const(m_folders))
        folders << folder.toRow();
    QList<Row> artistRows;
    artistRows.reserve(artists.size());
    for (const Artist &artist : std::as_const(artists))
        artistRows << artist.toRow();

    WriteBatch swap;
    if (replaceSongs) {
        swap.add(QStringLiteral("DELETE FROM song"));
        swap.add(QStringLiteral("DELETE FROM folder"));
        for (const QString &index : Schema::songRowIndexNames())
            swap.add(QStringLiteral("DROP INDEX IF EXISTS ") + index);
    }
    // Folders first, one insert-or-ignore each: an existing folder keeps its row.
    swap.addRows(QStringLiteral("INSERT OR IGNORE"), QStringLiteral("folder"), folders);
    swap.add(SyncStage::commitSongsSql());
    if (replaceSongs)
        for (const QString &index : Schema::indexStatements())
            swap.add(index);
    for (const LocalSongInfo &info : std::as_const(m_localInfos)) {
        auto [sql, values] = LocalLibraryQueries::localSongInfoUpsert(info);
        swap.add(std::move(sql), std::move(values));
    }
    swap.add(SyncStage::commitAlbumsSql());
    swap.add(LocalLibraryQueries::deleteStaleSql(QStringLiteral("album")), {syncId});
    swap.addRows(QStringLiteral("INSERT OR REPLACE"), QStringLiteral("artist"), artistRows);
    swap.add(LocalLibraryQueries::deleteStaleSql(QStringLiteral("artist")), {syncId});
    // The holding tables are emptied with the same commit.
    WriteBatch emptied = SyncStage::clear();
    swap.append(emptied);
    // The writes queued behind the swap (the playlists') read its outcome
    // on the database thread, where it is set.
    auto gate = std::make_shared<SwapGate>();
    m_swapGate = gate;
    auto job = [swap = std::move(swap), gate](Database &db) {
        Status written = swap.run(db);
        gate->failed = !written;
        return written;
    };
    const Status saved = co_await m_writer.run(std::move(job));
    if (!self)
        co_return Failure::cancelled();
    // The GUI connection's change stamp sees the other connection's commit;
    // the cached records are dropped now rather than at the next read.
    if (saved)
        m_services.library.releaseSongCache();
    co_return saved;
}

// ---- Playlists ---------------------------------------------------------------

QCoro::Task<Status> LibrarySync::syncPlaylists(QString syncId)
{
    QPointer<LibrarySync> self(this);
    auto refusedByFullRun = [&] {
        const auto running = m_services.library.runningSyncId();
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
    LocalLibraryQueries &library = m_services.library;
    logDebug(QStringLiteral("同步歌单数据中") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, true,
                                 progress("正在同步歌单数据", "Syncing playlist data", 0)));
    auto failed = [&](const Failure &failure) -> Status {
        BackgroundTaskEvent e = BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, false);
        if (m_swapGate && m_swapGate->failed) {
            // The swap's own failure is the run's; the playlists just stop.
            logWarning(QStringLiteral("曲库数据未保存，歌单未同步") + idText(syncId));
        } else {
            logWarning(QStringLiteral("同步歌单数据失败") + idText(syncId) + QStringLiteral("，保留本地歌单：")
                       + failure.describe());
            e.failure = failure.describe();
        }
        post(e);
        return failure;
    };

    Result<QList<SongList>> lists = co_await api().getPlaylists();
    if (!self)
        co_return Failure::cancelled();
    if (!lists)
        co_return failed(lists.failure());
    saveFetchTime(m_services.settings.dataFetchSettings().lastFetchTimeOfSongList);
    m_report.playlistsFetched = int(lists->size());

    std::optional<Failure> firstFailure;
    int done = 0;
    const QHash<QString, StoredPlaylist> stored = storedPlaylists();
    // The playlists whose links stand (unchanged, or their songs could not
    // be asked): their rows take this run's id and the server's fields, all
    // in one batch.
    QList<Row> rowsOnly;
    // A list's links are written while the next list is asked; the writes
    // still running are awaited once they hold more rows than this.
    constexpr qsizetype pendingRowBudget = 20000;
    struct PendingWrite {
        QCoro::Task<Status> task;
        qsizetype rows;
    };
    std::deque<PendingWrite> pending;
    qsizetype pendingRows = 0;
    std::optional<Failure> writeFailure;
    // Awaits the oldest writes: all of them, or those over the budget and
    // those already done.
    auto settle = [&pending, &pendingRows, &writeFailure](bool all) -> QCoro::Task<> {
        while (!pending.empty()
               && (all || pendingRows > pendingRowBudget || pending.front().task.isReady())) {
            PendingWrite next = std::move(pending.front());
            pending.pop_front();
            pendingRows -= next.rows;
            const Status saved = co_await next.task;
            if (!saved && !writeFailure)
                writeFailure = saved.failure();
        }
    };
    for (SongList &list : lists.value()) {
        list.syncId = syncId;
        if (playlistUnchanged(list, stored)) {
            ++done;
            rowsOnly << list.toRow();
            continue;
        }
        ++m_report.playlistsAsked;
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
            rowsOnly << list.toRow();
        } else {
            const qsizetype rows = songs->size() + 1;
            pending.push_back({write(playlistSongsBatch(list, songs.value())), rows});
            pendingRows += rows;
            auto settled = settle(false);
            co_await settled;
            if (!self)
                co_return Failure::cancelled();
            if (writeFailure)
                break;
        }
        post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, true,
                                     progress("正在同步歌单数据", "Syncing playlist data", done)));
    }

    auto allSettled = settle(true);
    co_await allSettled;
    if (!self)
        co_return Failure::cancelled();
    if (writeFailure)
        co_return failed(*writeFailure);
    if (!rowsOnly.isEmpty()) {
        WriteBatch rows;
        rows.addRows(QStringLiteral("INSERT OR REPLACE"), QStringLiteral("song_list"), rowsOnly);
        const Status saved = co_await write(std::move(rows));
        if (!self)
            co_return Failure::cancelled();
        if (!saved)
            co_return failed(saved.failure());
    }
    saveFetchTime(m_services.settings.dataFetchSettings().lastFetchTimeOfSongList);
    if (firstFailure)
        co_return failed(*firstFailure);
    // Only a complete answer tells which lists are gone from the server.
    const Status pruned = co_await write(LocalLibraryQueries::deleteStaleSongListsBatch(syncId));
    if (!self)
        co_return Failure::cancelled();
    if (!pruned)
        co_return failed(pruned.failure());
    logDebug(QStringLiteral("歌单数据同步完成") + idText(syncId));
    post(BackgroundTaskEvent::of(BackgroundTaskKind::loadingSongList, false));
    co_return Status();
}

WriteBatch LibrarySync::playlistSongsBatch(const SongList &listIn, const QList<Song> &songs)
{
    const ServerKind kind = api().kind();
    const bool ownRemoveIds =
        kind == ServerKind::jellyfin || kind == ServerKind::emby || kind == ServerKind::audioStation;
    SongList list = listIn;
    QList<Row> relations;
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
        relations << r.toRow();
    }
    list.songCount = int(songs.size());

    WriteBatch batch;
    batch.add(QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ?"), {list.id});
    batch.addRows(QStringLiteral("INSERT OR REPLACE"), QStringLiteral("song_list_relation"), relations);
    batch.addRows(QStringLiteral("INSERT OR REPLACE"), QStringLiteral("song_list"), {list.toRow()});
    addAudioStationFavourites(batch, list.id, songs);
    return batch;
}

QHash<QString, LibrarySync::StoredPlaylist> LibrarySync::storedPlaylists() const
{
    QHash<QString, StoredPlaylist> out;
    // Only these kinds keep a change time that moves with the playlist's
    // songs; for the others every playlist is asked.
    const ServerKind kind = m_services.currentApi().kind();
    if (kind != ServerKind::subsonic && kind != ServerKind::navidrome)
        return out;
    Statement st = m_services.library.database().prepare(QStringLiteral(
        "SELECT l._id, l.update_time, l.songCount, "
        "(SELECT count(*) FROM song_list_relation r WHERE r.song_list_id = l._id) FROM song_list l"));
    while (st.next())
        out.insert(st.text(0), {st.isNull(1) ? QString() : st.text(1), st.integer(2), st.integer(3)});
    return out;
}

bool LibrarySync::playlistUnchanged(const SongList &list, const QHash<QString, StoredPlaylist> &stored)
{
    const auto it = stored.constFind(list.id);
    if (it == stored.constEnd() || !list.updateTime.isValid() || it->songCount != list.songCount)
        return false;
    // Compared as stored, to the millisecond; its links are all there.
    return !it->updateTime.isEmpty() && it->updateTime == dateTimeToRowValue(list.updateTime).toString()
           && it->links == list.songCount;
}

void LibrarySync::addAudioStationFavourites(WriteBatch &batch, const QString &playlistId, const QList<Song> &songs)
{
    if (api().kind() != ServerKind::audioStation)
        return;
    const std::optional<QString> favourites = m_services.settings.serverConfig().favoriteSongListId;
    if (!favourites || *favourites != playlistId)
        return;
    batch.add(QStringLiteral("UPDATE song SET starred = NULL"));
    QList<QVariantList> marks;
    marks.reserve(songs.size());
    const QDateTime base = favouriteBaseTime();
    for (int i = 0; i < songs.size(); ++i)
        marks.append({dateTimeToRowValue(base.addSecs(qint64(i) * 60)), songs.at(i).id});
    batch.addEach(QStringLiteral("UPDATE song SET starred = ? WHERE _id = ?"), std::move(marks));
}

QCoro::Task<Status> LibrarySync::syncPlaylistSongs(QString playlistId)
{
    QPointer<LibrarySync> self(this);
    LocalLibraryQueries &library = m_services.library;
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
    const Status saved = co_await write(playlistSongsBatch(*current, songs.value()));
    co_return saved;
}

// ---- Server status -------------------------------------------------------------

QCoro::Task<Status> LibrarySync::refreshServerStatus()
{
    if (!m_services.isOnlineAvailable())
        co_return Status();
    const Result<std::optional<int>> refreshed = co_await refreshStatus();
    if (!refreshed)
        co_return refreshed.failure();
    co_return Status();
}

QCoro::Task<Result<std::optional<int>>> LibrarySync::refreshStatus()
{
    QPointer<LibrarySync> self(this);
    if (!m_services.isOnlineAvailable())
        co_return Failure::network(QStringLiteral("offline"));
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
    SettingsStore &settings = m_services.settings;
    ServerConfig &config = settings.serverConfig();
    config.scanning = status->scanStatus.scanning;
    // A server that does not say (no scan status for this user) keeps the
    // count it last reported.
    const std::optional<int> count = status->scanStatus.count;
    if (count)
        config.songCount = *count;
    config.lastScanTime = tryParseDateTime(status->scanStatus.lastScan);
    config.serverType = status->type;
    config.serverVersion = status->serverVersion;
    settings.serverConfigHolder().notifyListeners();
    settings.saveServerConfig();
    if (config.scanning)
        recheckServerStatus(generation); // the task stays shown as running
    else
        post(BackgroundTaskEvent::of(BackgroundTaskKind::getServerStatus, false));
    co_return count;
}

QCoro::Task<> LibrarySync::recheckServerStatus(quint64 generation)
{
    QPointer<LibrarySync> self(this);
    co_await m_services.clock.sleep(std::chrono::milliseconds(statusRecheckMs));
    // A newer refresh has taken over.
    if (!self || generation != m_statusGeneration)
        co_return;
    co_await refreshServerStatus();
}

} // namespace lumora
