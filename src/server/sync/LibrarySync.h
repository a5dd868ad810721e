#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/MusicFolder.h"
#include "core/library/SongList.h"
#include "server/sync/SyncStage.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <memory>

#include <functional>
#include <optional>

namespace lumora {

class Clock;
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
class LibrarySync : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock *clock = nullptr;
        EventBus *bus = nullptr;
        SettingsStore *settings = nullptr;
        LocalLibraryQueries *library = nullptr;
        // The backend of the current server kind (serverApiFor).
        std::function<ServerApi &()> currentApi;
        // A network exists and forced offline mode is off.
        std::function<bool()> isOnlineAvailable;
    };

    static constexpr int pageSize = 500;
    static constexpr int windowSize = 2500;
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
    };

    explicit LibrarySync(Services services, QObject *parent = nullptr);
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
    QCoro::Task<Status> runPhases(QString syncId, int localCount, bool forceSongs);
    // The song and album phases hold what arrived in the stage; the counts
    // of rows held.
    // An incremental pass that finds fewer songs on the server than stored
    // (songs deleted there) starts again as a full replacement.
    QCoro::Task<Result<int>> fetchSongs(QString syncId, int start, bool forced, int localCount);
    QCoro::Task<Result<int>> fetchAlbums(QString syncId);
    QCoro::Task<Result<QList<Artist>>> fetchArtists(QString syncId);
    QCoro::Task<Result<QList<Song>>> fetchSongWindow(int start, int end, bool forced);
    QCoro::Task<Result<QList<Album>>> fetchAlbumWindow(int start, int end);
    // Writes everything held, in one transaction.
    Status saveLibrary(const QString &syncId, const QList<Artist> &artists, bool forceSongs);
    // Folders of a window's songs (the first writer of an id keeps it); sets
    // each song's folder id.
    void saveSongFolders(QList<Song> &songs);
    QCoro::Task<Status> runPlaylistPhase(QString syncId);
    Status savePlaylistSongs(const SongList &list, const QList<Song> &songs);
    void syncAudioStationFavourites(const QString &playlistId, const QList<Song> &songs);
    QCoro::Task<> recheckServerStatus(quint64 generation);

    void post(const BackgroundTaskEvent &event);
    void saveFetchTime(std::optional<QDateTime> &field);
    ServerApi &api();

    Services m_services;
    Report m_report;
    std::unique_ptr<SyncStage> m_stage;
    QList<MusicFolder> m_folders;
    QHash<QString, bool> m_folderIds;
    QList<LocalSongInfo> m_localInfos;
    bool m_songsForced = false;
    bool m_playlistBusy = false;
    quint64 m_statusGeneration = 0;
};

} // namespace lumora
