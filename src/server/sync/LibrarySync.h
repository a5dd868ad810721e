#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/MusicFolder.h"
#include "core/library/SongList.h"
#include "core/library/AlbumListType.h"
#include "core/Required.h"
#include "server/sync/PagePolicy.h"
#include "server/sync/SyncStage.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

namespace lumora {

class Clock;
class DatabaseThread;
class EventBus;
class LocalLibraryQueries;
class ServerApi;
class SettingsStore;
struct BackgroundTaskEvent;

// Copies the connected server's library (songs, albums, artists, playlists
// with their song links, folders from song paths, AudioStation favourite
// marks) into the local store.
//
// Nothing that is already stored is lost to a failed fetch: the song, album
// and artist phases fetch everything first and write it in one transaction
// only when every page arrived; a playlist whose songs could not be fetched
// keeps its links; stale rows are pruned only after a complete answer.
//
// Every write of a run (the song and album pages, the final swap, the
// playlists' links) is made on the database thread, so the window stays
// responsive at any library size.
//
// The request pattern follows the server: each list is paged as its
// PagePolicy learns from the first pages (large pages unless the server
// caps them, side by side only when that is faster per row), and the
// phases run one after another, as most servers serve one request at a
// time; only the playlists are asked while the final swap is written, their
// writes queued behind it. A run when nothing changed asks only the status
// and the playlists.
class LibrarySync : public QObject {
    Q_OBJECT
public:
    // Everything is required: a services struct that leaves one out does
    // not compile.
    struct Services {
        Clock &clock;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        // Where the progress events go.
        EventBus &bus;
        // The backend of the current server kind (serverApiFor).
        Required<ServerApi &()> currentApi;
        // A network exists and forced offline mode is off.
        Required<bool()> isOnlineAvailable;
    };

    // An incremental run re-reads from the last multiple of this below the
    // stored count, so that the last partial page is read again.
    static constexpr int rereadStep = 500;
    static constexpr int statusRecheckMs = 5000;

    // Where the time of the last full run went, for logs and the benchmark.
    struct Report {
        bool ran = false;          // not refused
        bool ok = false;
        bool songPhaseForced = false;
        QString failure;
        int songsFetched = 0, albumsFetched = 0, artistsFetched = 0, playlistsFetched = 0;
        qint64 statusMs = 0, fetchMs = 0, songFetchMs = 0, albumFetchMs = 0, artistFetchMs = 0;
        qint64 folderMs = 0, stageMs = 0, writeMs = 0, playlistMs = 0, totalMs = 0;
        // The paging each list's policy chose ("" when the list was not asked).
        QString songPaging, albumPaging;
        // Playlists whose songs were asked (the others had not changed).
        int playlistsAsked = 0;
        // The song, album and artist phases were skipped: nothing changed.
        bool upToDate = false;
    };

    // `writer` runs the bulk writes (holding tables, final swap).
    LibrarySync(Services services, DatabaseThread &writer, QObject *parent = nullptr);
    ~LibrarySync() override;

    // The whole synchronisation; refused while one runs or when offline.
    // Waits for a running playlist-only synchronisation first.
    QCoro::Task<> syncLibraryFromServer(bool force = false);
    // The playlist phase alone (a fresh 6-character id from elsewhere).
    // Refused during a full run; such calls run one after another.
    QCoro::Task<Status> syncPlaylists(QString syncId);
    // Replaces one playlist's song links with the server's; keeps them when
    // the server could not be asked.
    QCoro::Task<Status> syncPlaylistSongs(QString playlistId);
    // Asks the server for its status and keeps it in the server
    // configuration; asks again every 5 s while the server scans.
    QCoro::Task<Status> refreshServerStatus();

    const Report &lastReport() const { return m_report; }
    bool isPlaylistSyncRunning() const { return m_playlistBusy; }

    // A fresh id for a playlist-only synchronisation.
    static QString newPlaylistSyncId();

Q_SIGNALS:
    void playlistSyncIdle();
    void finished(bool ok);

private:
    // What the counts ask of the song phase; the one place that decides.
    enum class SongPlan { upToDate, incremental, full, off };
    SongPlan planSongs(bool force, int localCount, std::optional<int> serverCount) const;

    // Sets the running mark; false (and logged) when refused.
    bool startRun(const QString &syncId);
    QCoro::Task<Status> runSync(QString syncId, bool force);
    void finishRun(const Status &outcome, qint64 elapsedMs);
    // The server's song count for this run: what it reports now, the stored
    // one when it cannot be asked, none when it does not say.
    QCoro::Task<std::optional<int>> serverSongCount();

    // The song, album and artist phases: everything is fetched and held,
    // then the one swap is started into `swap`, for the caller to await.
    QCoro::Task<Status> runPhases(QString syncId, int localCount, SongPlan plan,
                                  std::optional<QCoro::Task<Status>> &swap);
    // The swap and what follows it: the fetch times, the phases' end events.
    QCoro::Task<Status> finishPhases(QString syncId, QList<Artist> artists);
    Status checkFetched(const QString &syncId, const Result<int> &songs, const Result<int> &albums,
                        const Result<QList<Artist>> &artists);
    // The song phase. An incremental pass that finds fewer songs on the
    // server than stored asks the plan again with what it found.
    QCoro::Task<Result<int>> syncSongs(QString syncId, int localCount, SongPlan plan);
    QCoro::Task<Result<int>> syncAlbums(QString syncId);
    QCoro::Task<Result<QList<Artist>>> syncArtists(QString syncId);
    // The one page loop of songs and albums: batches as the policy plans
    // them, the next one sent before the last is held, until the list ends.
    // Rows held.
    template <typename T>
    QCoro::Task<Result<int>> fetchPages(QString syncId, int start, PagePolicy &policy);
    // The page requests of one batch, all sent at once.
    template <typename T>
    std::vector<QCoro::Task<Result<QList<T>>>> requestPages(int start, PagePlan plan);
    // The batch that holds a page, once its records are made ready.
    WriteBatch holdRows(const QString &syncId, QList<Song> &songs);
    WriteBatch holdRows(const QString &syncId, QList<Album> &albums);
    // Writes everything held, in one transaction on the database thread.
    QCoro::Task<Status> saveLibrary(QString syncId, QList<Artist> artists, bool replaceSongs);
    QCoro::Task<Status> write(WriteBatch batch);
    void forgetHeld();
    // Folders of a window's songs (the first writer of an id keeps it); sets
    // each song's folder id.
    void saveSongFolders(QList<Song> &songs);
    QCoro::Task<Status> runPlaylistPhase(QString syncId);
    // One playlist's song links and row (and the AudioStation favourite
    // marks when it is that list), as one batch.
    WriteBatch playlistSongsBatch(const SongList &list, const QList<Song> &songs);
    // What is stored of each playlist, to tell which changed on the server.
    struct StoredPlaylist {
        QString updateTime; // as stored
        qint64 songCount = 0;
        qint64 links = 0;
    };
    QHash<QString, StoredPlaylist> storedPlaylists() const;
    // The stored playlist is as the server lists it now, by a change time
    // that the server keeps for its songs.
    static bool playlistUnchanged(const SongList &list, const QHash<QString, StoredPlaylist> &stored);
    // Nothing changed on the server since the last complete run: it has
    // not scanned since (by its own scan time) and does not scan now.
    bool libraryUnchanged() const;
    void addAudioStationFavourites(WriteBatch &batch, const QString &playlistId, const QList<Song> &songs);
    // refreshServerStatus, with the song count the server reported (none
    // when it did not say).
    QCoro::Task<Result<std::optional<int>>> refreshStatus();
    QCoro::Task<> recheckServerStatus(quint64 generation);

    void post(const BackgroundTaskEvent &event);
    void saveFetchTime(std::optional<QDateTime> &field);
    ServerApi &api();

    Services m_services;
    DatabaseThread &m_writer;
    Report m_report;
    AlbumListType m_songListType = AlbumListType::title;
    QList<MusicFolder> m_folders;
    QHash<QString, bool> m_folderIds;
    QList<LocalSongInfo> m_localInfos;
    bool m_songsForced = false;
    // The server's scan time when this run began.
    std::optional<QDateTime> m_scanTimeAtStart;
    // Set by the running swap on the database thread; every write queued
    // behind it is dropped when it failed.
    struct SwapGate {
        std::atomic<bool> failed = false;
    };
    std::shared_ptr<SwapGate> m_swapGate;
    bool m_playlistBusy = false;
    quint64 m_statusGeneration = 0;
};

} // namespace lumora
