#pragma once

#include "core/Enums.h"
#include "core/db/SongCache.h"
#include "core/db/WriteBatch.h"
#include "core/library/Album.h"
#include "core/library/AlbumListType.h"
#include "core/library/Artist.h"
#include "core/library/LocalSongInfo.h"
#include "core/library/MusicFolder.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "core/library/SongListRelation.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>
#include <optional>

namespace lumora {

class Clock;
class Database;

// Every read and write of the local library, on the app's one database.
// Every outside value is a bound parameter; an id list is one "?" per id,
// split so that no statement passes SQLite's variable limit; a batch is one
// transaction. When the database is not open, reads give nothing and writes
// do nothing. Calls run on the caller's (main) thread and return at once:
// SQLite on a local file answers in micro- to milliseconds.
class LocalLibraryQueries {
public:
    // Rows per batch and ids per statement.
    static constexpr int batchSize = 500;

    // `serverKind` tells which server the library came from (AudioStation
    // keys albums by title and artists by name); `clock` gives "now".
    LocalLibraryQueries(Database &db, std::function<ServerKind()> serverKind = {}, const Clock *clock = nullptr);

    Database &database() const { return m_db; }

    // The sync id of the running full synchronisation; none when idle.
    std::optional<QString> runningSyncId() const { return m_runningSyncId; }
    void setRunningSyncId(std::optional<QString> id) { m_runningSyncId = std::move(id); }

    // ORDER BY text (columns of table song, alias s) of a song sort type.
    static QString songOrderBy(SortType sortType);
    // ORDER BY text of an album sort type.
    static QString albumOrderBy(SortType sortType);
    // The statement of deleteStaleAlbums and its kind for a table with a
    // "sync_id" column: one bound value, the run's id.
    static QString deleteStaleSql(const QString &table);
    // The statements of deleteStaleSongLists, for a batch run elsewhere.
    static WriteBatch deleteStaleSongListsBatch(const QString &syncId);
    // The statement and values of saveLocalSongInfo, for a batch run
    // elsewhere. Call on the GUI thread (it keeps its statements).
    static std::pair<QString, QVariantList> localSongInfoUpsert(const LocalSongInfo &info);
    // "%text%" with the LIKE wildcards of `text` escaped by "\".
    static QString likePattern(const QString &text);

    // Full reads keep their records in memory until the next write, so that
    // another order or a search needs no second read. This frees them now
    // (the next full read reads the database again).
    void releaseSongCache() const { m_songCache.clear(); }

    // ---- Song reads (with their local data unless said otherwise) ----
    QList<Song> queryAllSongs(SortType sortType) const;
    // The first `limit` songs of queryAllSongs(sortType), without reading
    // the rest: what a list shows first while the whole library loads.
    QList<Song> queryFirstSongs(SortType sortType, int limit) const;
    // queryAllSongs read in slices of `slice` rows with `pause` awaited between
    // them, so the window keeps painting while a large library loads. A
    // write in between starts the read over (twice; then it reads at once).
    // `pause` answering false stops the read: the partial list is returned, not kept.
    QCoro::Task<QList<Song>> queryAllSongsInSlices(SortType sortType, int slice,
                                                   std::function<QCoro::Task<bool>()> pause) const;
    // Whether queryAllSongs(sortType) answers from memory now.
    bool allSongsInMemory(SortType sortType) const;
    QList<Song> queryStarredSongs(SortType sortType) const;
    QList<Song> querySongsOfFolder(const QString &folderId, SortType sortType) const;
    // With a name, only songs whose artist or album artist contains it.
    QList<Song> querySongsOfAlbum(const QString &albumId, SortType sortType,
                                  const std::optional<QString> &artistName = std::nullopt) const;
    QList<Song> querySongsOfArtist(const QString &artistId) const;
    QList<Song> querySongsByIds(const QStringList &ids) const;
    // Title, artist or album containing `text` literally (wildcards are plain characters).
    QList<Song> searchSongs(const QString &text) const;
    QList<Song> queryMostPlayedSongs() const;
    QList<Song> queryRecentlyPlayedSongs() const;
    QList<Song> queryCachedSongs() const;
    QList<Song> loadLastQueueSongs() const;
    // Each song carries the entry's remove id.
    QList<Song> loadSongListSongs(const QString &playlistId, SortType sortType) const;
    QList<Song> loadSongsRecommendedOn(const QString &date, SortType sortType) const;
    QList<Song> pickRandomShortSongs(int count, int maxSeconds) const;
    std::optional<Song> loadSongById(const QString &id) const;
    // Songs only (no local data): path = path or title = title; with an
    // artist, path = path or (artist = artist and title = title).
    QList<Song> findSongsByPathOrTitle(const QString &path, const QString &title,
                                       const std::optional<QString> &artist = std::nullopt) const;
    int countLocalSongs() const;
    int countStarredSongs() const;

    // The day's suggested songs (date "yyyy-MM-dd"). When fewer than
    // `suggestionSize` carry the date, or when forced, picks that many
    // random songs shorter than `maxDurationSeconds` anew and stamps them.
    // Empty when the library cannot give that many.
    QList<Song> getDailyRecommendedSongs(const QString &date, SortType sortType, int suggestionSize,
                                         int maxDurationSeconds, bool force = false);

    // ---- Song and local data writes ----
    // Song row insert-or-replace, plus its local row; the song's row id (-1 on failure).
    qint64 saveSong(const Song &song);
    // One batch of saveSong.
    bool saveSongs(const QList<Song> &songs);
    // Updates the row of song.id from its row form; rows changed.
    int updateSongRow(const Song &song);
    // Writes the columns the record knows (see LocalSongInfo::knownColumns),
    // creating the row when missing; other columns keep their values.
    bool saveLocalSongInfo(const LocalSongInfo &info);
    bool saveLocalSongInfos(const QList<LocalSongInfo> &infos);
    std::optional<LocalSongInfo> loadLocalSongInfo(const QString &id) const;
    QList<LocalSongInfo> loadLocalSongInfos(const QStringList &ids) const;
    // Clears every queue position, then sets position i on songIds[i],
    // creating the local row where missing. An empty list only clears.
    bool saveQueueOrder(const QStringList &songIds);
    bool setSongStarred(const QString &id);
    bool clearSongStarred(const QString &id);
    bool clearAllStarred();
    // One batch: "starred" of each song to its time (the AudioStation favourites).
    bool setSongsStarredAt(const QList<std::pair<QString, QDateTime>> &starred);
    bool deleteSongsByIds(const QStringList &ids);
    bool deleteAllSongs();
    bool deleteSongListRelationsBySongIds(const QStringList &ids);

    // ---- Albums, artists, folders ----
    QList<Album> queryAlbumsBySortType(SortType sortType = SortType::addTimeDesc,
                                       std::optional<int> limit = std::nullopt) const;
    QList<Album> queryHomeAlbums(const std::optional<QString> &artistId = std::nullopt,
                                 AlbumListType listType = AlbumListType::recentAdd, int limit = 20) const;
    // Albums whose artist or album artist is the id, newest year first.
    QList<Album> queryAlbumsOfArtist(const QString &artistId) const;
    QList<Album> queryMostPlayedAlbums() const;
    QList<Album> queryRecentlyPlayedAlbums() const;
    std::optional<Album> loadAlbumById(const QString &id) const;
    std::optional<Album> loadAlbumRow(const QString &id) const { return loadAlbumById(id); }
    QList<Album> searchAlbums(const QString &text) const;
    QList<Artist> searchArtists(const QString &text) const;
    // By index letter ("@" first, "#" last), then name.
    QList<Artist> queryAllArtists() const;
    // By _id, or by name on AudioStation.
    std::optional<Artist> findArtist(const QString &key) const;
    std::optional<Artist> loadArtistInfo(const QString &key) const { return findArtist(key); }
    // A folder with its songs and child folders; a folder with one child and
    // no songs opens that child instead. Without an id, the first top-level folder.
    std::optional<MusicFolder> loadFolder(const std::optional<QString> &folderId = std::nullopt,
                                          SortType sortType = SortType::nameAsc) const;
    std::optional<MusicFolder> loadFolderContents(SortType sortType = SortType::nameAsc,
                                                  const std::optional<QString> &folderId = std::nullopt) const
    {
        return loadFolder(folderId, sortType);
    }
    QList<MusicFolder> loadChildFolders(const std::optional<QString> &parentId = std::nullopt) const;
    bool saveAlbums(const QList<Album> &albums);
    bool saveArtists(const QList<Artist> &artists);
    // Insert, keeping an existing row of the same id (its first writer wins).
    bool insertFolder(const MusicFolder &folder);
    // One batch of insertFolder.
    bool insertFolders(const QList<MusicFolder> &folders);
    bool deleteStaleAlbums(const QString &syncId);
    bool deleteStaleArtists(const QString &syncId);
    // Also deletes the stale lists' relation rows.
    bool deleteStaleSongLists(const QString &syncId);
    bool clearFolders();

    // ---- Song lists and relations ----
    QList<SongList> loadAllSongLists() const;
    std::optional<SongList> loadSongListRow(const QString &id) const;
    qint64 saveSongListRow(const SongList &list);
    int updateSongListRow(const SongList &list);
    // The list row and its relation rows.
    bool deleteSongListById(const QString &id);
    // All lists with their songs in `songListSortType`; a stored song count
    // that differs from the songs found is corrected and saved.
    QList<SongList> reloadSongListsWithSongs(SortType songListSortType);
    struct PlaylistsPage {
        QList<SongList> songLists;
        std::optional<int> starredCount; // none on AudioStation
    };
    PlaylistsPage reloadPlaylistsPage() const;
    // Distinct playlist ids holding the song.
    QStringList findPlaylistsOfSong(const QString &songId) const;
    bool isSongInPlaylist(const QString &playlistId, const QString &songId) const;
    std::optional<SongListRelation> findSongListRelation(const QString &playlistId, const QString &songId) const;
    // The playlist's relation rows of those songs, by remove_id.
    QList<SongListRelation> findPlaylistSongIds(const QString &playlistId, const QStringList &songIds) const;
    // Rows whose remove_id, read as a number, lies in [low, high], by that number.
    QList<SongListRelation> loadPlaylistRelationsInRange(const QString &playlistId, qint64 low, qint64 high) const;
    bool deletePlaylistRelationsOfSongs(const QString &playlistId, const QStringList &songIds);
    bool deletePlaylistRelations(const QString &playlistId, const QStringList &songIds)
    {
        return deletePlaylistRelationsOfSongs(playlistId, songIds);
    }
    bool deleteSongListRelations(const QString &playlistId);
    bool insertSongListRelations(const QList<SongListRelation> &relations);

private:
    QDateTime now() const;
    ServerKind serverKind() const;
    bool isOpen() const;
    QString songSelect() const;
    // `ok`, when given, tells whether every row was read.
    QList<Song> readSongs(const QString &sql, const QVariantList &args, qsizetype expected = 0,
                          bool *ok = nullptr) const;
    // Calls `onRow` for each result row; logs a failing statement.
    void forEachRow(const QString &sql, const QVariantList &args, const std::function<void(const Row &)> &onRow) const;
    template <typename T, typename Make>
    QList<T> readRows(const QString &sql, const QVariantList &args, Make make) const
    {
        QList<T> out;
        forEachRow(sql, args, [&out, &make](const Row &row) { out.append(make(row)); });
        return out;
    }
    bool run(const QString &sql, const QVariantList &args) const;
    int runCount(const QString &sql, const QVariantList &args) const;
    int chunkSize(int otherParameters) const;
    bool writeSong(const Song &song);
    static QVariantList songRowValues(const Song &song);
    bool writeLocalSongInfo(const LocalSongInfo &info);
    bool writeRows(const QString &table, const QList<Row> &rows, const QString &verb);
    bool deleteByIds(const QString &sqlPrefix, const QVariantList &leadingArgs, const QStringList &ids);
    std::optional<MusicFolder> loadFolderGuarded(const std::optional<QString> &folderId, SortType sortType,
                                                 QStringList &visited) const;

    Database &m_db;
    std::function<ServerKind()> m_serverKind;
    const Clock *m_clock;
    std::optional<QString> m_runningSyncId;
    // The last full read's records, while nothing has been written since.
    mutable SongCache m_songCache;
};

} // namespace lumora
