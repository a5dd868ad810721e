// Albums, artists, folders and song lists of LocalLibraryQueries.
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Transaction.h"
#include "core/db/WriteBatch.h"

#include "core/Log.h"

namespace lumora {

namespace {

// Builds the list for an IN clause: 3 gives "?,?,?". Zero gives an empty string, which is why
// findPlaylistSongIds returns early when it has no ids.
QString placeholders(qsizetype n)
{
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            out.append(QLatin1Char(','));
        out.append(QLatin1Char('?'));
    }
    return out;
}

} // namespace

// ---- Albums, artists, folders ----

QList<Album> LocalLibraryQueries::queryAlbumsBySortType(SortType sortType, std::optional<int> limit) const
{
    // Read once and captured by the row lambda, so that every row of one result is built against
    // the same moment.
    const QDateTime t = now();
    // The ORDER BY text is joined into the statement because SQL cannot bind it as a parameter.
    // albumOrderBy must therefore return SQL and not outside input; the limit can be bound, and
    // is.
    QString sql = QStringLiteral("SELECT * FROM album ORDER BY ") + albumOrderBy(sortType);
    QVariantList args;
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        args << qint64(*limit);
    }
    return readRows<Album>(sql, args, [&t](const Row &row) { return Album::fromRow(row, t); });
}

// The order of the checks decides the result. Random wins even when an artist is given; without an
// artist the newest additions are returned; otherwise it is the albums of that artist. The limit
// applies to the first two cases only, which is what queryAlbumsOfArtist relies on to get the
// whole list.
QList<Album> LocalLibraryQueries::queryHomeAlbums(const std::optional<QString> &artistId, AlbumListType listType,
                                                  int limit) const
{
    const QDateTime t = now();
    auto make = [&t](const Row &row) { return Album::fromRow(row, t); };
    if (listType == AlbumListType::random)
        return readRows<Album>(QStringLiteral("SELECT * FROM album ORDER BY RANDOM() LIMIT ?"), {qint64(limit)}, make);
    if (!artistId)
        return queryAlbumsBySortType(SortType::addTimeDesc, limit);
    // An artist matches either as the artist or as the album artist, so the id is bound twice.
    // "year IS NULL" is 0 for a known year and 1 for a null one, which sorts albums as 2020, 1999,
    // then those without a year.
    return readRows<Album>(
        QStringLiteral("SELECT * FROM album WHERE artist_id = ? OR album_artist_id = ? ORDER BY year IS NULL, year DESC"),
        {*artistId, *artistId}, make);
}

QList<Album> LocalLibraryQueries::queryAlbumsOfArtist(const QString &artistId) const
{
    return queryHomeAlbums(artistId, AlbumListType::recentAdd);
}

// The played songs first (a few, through their partial index), then their
// albums: grouped over all songs the planner would walk the album index.
QList<Album> LocalLibraryQueries::queryMostPlayedAlbums() const
{
    const QDateTime t = now();
    // On audioStation song.album_id is matched against the album's title, elsewhere against its
    // _id. An album ranks by its most played song, not by the sum: songs with 3 and 7 plays give
    // 7. LIMIT 20 cuts the groups before the join, so a group without a matching album row leaves
    // fewer than 20 results.
    const QString key = serverKind() == ServerKind::audioStation ? QStringLiteral("a.title") : QStringLiteral("a._id");
    return readRows<Album>(
        QStringLiteral("WITH played AS MATERIALIZED (SELECT album_id, play_count FROM song "
                       "WHERE last_play_time IS NOT NULL) "
                       "SELECT a.* FROM (SELECT album_id, MAX(play_count) AS m FROM played "
                       "GROUP BY album_id ORDER BY m DESC LIMIT 20) p "
                       "INNER JOIN album a ON ")
            + key + QStringLiteral(" = p.album_id ORDER BY p.m DESC"),
        {}, [&t](const Row &row) { return Album::fromRow(row, t); });
}

// Same shape as queryMostPlayedAlbums, ranked by the latest play of any song on the album.
// last_play_time is a text column, so MAX and ORDER BY compare strings; the result is in order of
// time only as long as the stored format sorts that way.
QList<Album> LocalLibraryQueries::queryRecentlyPlayedAlbums() const
{
    const QDateTime t = now();
    const QString key = serverKind() == ServerKind::audioStation ? QStringLiteral("a.title") : QStringLiteral("a._id");
    return readRows<Album>(
        QStringLiteral("WITH played AS MATERIALIZED (SELECT album_id, last_play_time FROM song "
                       "WHERE last_play_time IS NOT NULL) "
                       "SELECT a.* FROM (SELECT album_id, MAX(last_play_time) AS m FROM played "
                       "GROUP BY album_id ORDER BY m DESC LIMIT 20) p "
                       "INNER JOIN album a ON ")
            + key + QStringLiteral(" = p.album_id ORDER BY p.m DESC"),
        {}, [&t](const Row &row) { return Album::fromRow(row, t); });
}

std::optional<Album> LocalLibraryQueries::loadAlbumById(const QString &id) const
{
    const QDateTime t = now();
    const QList<Album> rows = readRows<Album>(QStringLiteral("SELECT * FROM album WHERE _id = ? LIMIT 1"), {id},
                                              [&t](const Row &row) { return Album::fromRow(row, t); });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<Album> LocalLibraryQueries::searchAlbums(const QString &text) const
{
    const QDateTime t = now();
    // One pattern serves both columns. The C++ literal '\\' reaches SQLite as a single backslash,
    // so likePattern has to escape a literal % or _ with that same character, here and in
    // searchArtists.
    const QString pattern = likePattern(text);
    return readRows<Album>(
        QStringLiteral("SELECT * FROM album WHERE title LIKE ? ESCAPE '\\' OR artist LIKE ? ESCAPE '\\'"),
        {pattern, pattern}, [&t](const Row &row) { return Album::fromRow(row, t); });
}

QList<Artist> LocalLibraryQueries::searchArtists(const QString &text) const
{
    return readRows<Artist>(QStringLiteral("SELECT * FROM artist WHERE name LIKE ? ESCAPE '\\'"), {likePattern(text)},
                            [](const Row &row) { return Artist::fromRow(row); });
}

QList<Artist> LocalLibraryQueries::queryAllArtists() const
{
    QList<Artist> artists = readRows<Artist>(QStringLiteral("SELECT * FROM artist ORDER BY index_type, name"), {},
                                             [](const Row &row) { return Artist::fromRow(row); });
    if (!artists.isEmpty())
        sortArtistsByIndex(artists);
    return artists;
}

// The key is the artist's name on audioStation and the _id elsewhere, so callers must pass the one
// that fits the server. Names are not unique in the artist table; with several matches LIMIT 1
// returns just one of them.
std::optional<Artist> LocalLibraryQueries::findArtist(const QString &key) const
{
    const QString sql = serverKind() == ServerKind::audioStation
                            ? QStringLiteral("SELECT * FROM artist WHERE name = ? LIMIT 1")
                            : QStringLiteral("SELECT * FROM artist WHERE _id = ? LIMIT 1");
    const QList<Artist> rows = readRows<Artist>(sql, {key}, [](const Row &row) { return Artist::fromRow(row); });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// A null parent means the top level and needs its own statement: in SQL "parent_id = NULL" is not
// true for any row, so binding a null to the first query would find nothing. Both forms filter and
// sort on the columns of idx_folder_parent.
QList<MusicFolder> LocalLibraryQueries::loadChildFolders(const std::optional<QString> &parentId) const
{
    auto make = [](const Row &row) { return MusicFolder::fromRow(row); };
    if (parentId)
        return readRows<MusicFolder>(
            QStringLiteral("SELECT * FROM folder WHERE parent_id = ? ORDER BY folder_name_alpha"), {*parentId}, make);
    return readRows<MusicFolder>(QStringLiteral("SELECT * FROM folder WHERE parent_id IS NULL ORDER BY folder_name_alpha"),
                                 {}, make);
}

std::optional<MusicFolder> LocalLibraryQueries::loadFolder(const std::optional<QString> &folderId,
                                                           SortType sortType) const
{
    // Lives for one call only; the recursion below shares it by reference to remember which
    // folders it has passed through.
    QStringList visited;
    return loadFolderGuarded(folderId, sortType, visited);
}

// Loads a folder with its child folders and songs, one level deep. Without an id it starts at the
// first top-level folder by folder_name_alpha. A folder with one child and no songs is replaced by
// that child: with A holding only B, and B holding songs, asking for A returns B, so the returned
// id may differ from the requested one. A closed database or an unknown id gives nullopt.
std::optional<MusicFolder> LocalLibraryQueries::loadFolderGuarded(const std::optional<QString> &folderId,
                                                                  SortType sortType, QStringList &visited) const
{
    if (!isOpen())
        return std::nullopt;
    std::optional<MusicFolder> folder;
    auto make = [](const Row &row) { return MusicFolder::fromRow(row); };
    if (!folderId) {
        const QList<MusicFolder> top = readRows<MusicFolder>(
            QStringLiteral("SELECT * FROM folder WHERE parent_id IS NULL ORDER BY folder_name_alpha LIMIT 1"), {}, make);
        if (!top.isEmpty())
            folder = top.first();
    } else {
        const QList<MusicFolder> rows =
            readRows<MusicFolder>(QStringLiteral("SELECT * FROM folder WHERE _id = ? LIMIT 1"), {*folderId}, make);
        if (!rows.isEmpty())
            folder = rows.first();
    }
    if (!folder)
        return std::nullopt;
    // Recorded before the children are examined, so that a folder listed as its own only child is
    // already known and ends the recursion. It is then returned as it stands, with that child in
    // its list.
    visited.append(folder->id);
    folder->children = loadChildFolders(folder->id);
    folder->songs = querySongsOfFolder(folder->id, sortType);
    // Skip chains of single folders; a folder row that names itself (or an
    // ancestor) as parent must not send this round in circles.
    if (folder->children.size() == 1 && folder->songs.isEmpty() && !visited.contains(folder->children.first().id))
        return loadFolderGuarded(folder->children.first().id, sortType, visited);
    return folder;
}

// Shared write path of the save and insert methods here. All rows go into one WriteBatch, and the
// verb decides what happens on a conflict: "INSERT OR REPLACE" overwrites, "INSERT OR IGNORE"
// keeps the stored row. A failure is logged here, so callers only need to pass on the result.
bool LocalLibraryQueries::writeRows(const QString &table, const QList<Row> &rows, const QString &verb)
{
    if (!isOpen())
        return false;
    WriteBatch batch;
    batch.addRows(verb, table, rows);
    const Status written = batch.run(m_db);
    if (!written)
        logError(QStringLiteral("数据库操作失败：") + written.failure().message);
    return written.ok();
}

bool LocalLibraryQueries::saveAlbums(const QList<Album> &albums)
{
    QList<Row> rows;
    rows.reserve(albums.size());
    // Copied on purpose: fillSortKeys changes the album, and the caller's list is const.
    for (Album a : albums) {
        a.fillSortKeys(); // stored keys are the derived ones
        rows.append(a.toRow());
    }
    // REPLACE removes the old row with the same _id and inserts a new one. A column that toRow
    // leaves out would therefore fall back to its default instead of keeping its old value.
    return writeRows(QStringLiteral("album"), rows, QStringLiteral("INSERT OR REPLACE"));
}

bool LocalLibraryQueries::saveArtists(const QList<Artist> &artists)
{
    QList<Row> rows;
    rows.reserve(artists.size());
    for (const Artist &a : artists)
        rows.append(a.toRow());
    return writeRows(QStringLiteral("artist"), rows, QStringLiteral("INSERT OR REPLACE"));
}

// IGNORE leaves a folder whose _id is already stored unchanged and still counts as success. It
// also skips a row that breaks a NOT NULL rule without raising an error. To refresh existing
// folders, clearFolders has to run first.
bool LocalLibraryQueries::insertFolder(const MusicFolder &folder)
{
    return writeRows(QStringLiteral("folder"), {folder.toRow()}, QStringLiteral("INSERT OR IGNORE"));
}

bool LocalLibraryQueries::insertFolders(const QList<MusicFolder> &folders)
{
    QList<Row> rows;
    rows.reserve(folders.size());
    for (const MusicFolder &f : folders)
        rows.append(f.toRow());
    return writeRows(QStringLiteral("folder"), rows, QStringLiteral("INSERT OR IGNORE"));
}

// Rows survive only if they carry the given sync id: with "s2", rows marked "s1" or null go. The
// IS NULL test is needed because comparing null with != yields null, which WHERE treats as false.
// New rows must be saved with the current id before this runs, or they are deleted as well.
QString LocalLibraryQueries::deleteStaleSql(const QString &table)
{
    return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE sync_id IS NULL OR sync_id != ?");
}

bool LocalLibraryQueries::deleteStaleAlbums(const QString &syncId)
{
    return run(deleteStaleSql(QStringLiteral("album")), {syncId});
}

bool LocalLibraryQueries::deleteStaleArtists(const QString &syncId)
{
    return run(deleteStaleSql(QStringLiteral("artist")), {syncId});
}

// Only builds the two statements; nothing is deleted until the batch is run, as
// deleteStaleSongLists does. Both bind the same sync id and use the same condition, so they pick
// the same lists.
WriteBatch LocalLibraryQueries::deleteStaleSongListsBatch(const QString &syncId)
{
    WriteBatch batch;
    // Relations first, while the stale lists can still be found.
    batch.add(QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id IN "
                             "(SELECT _id FROM song_list WHERE sync_id IS NULL OR sync_id != ?)"),
              {syncId});
    batch.add(deleteStaleSql(QStringLiteral("song_list")), {syncId});
    return batch;
}

bool LocalLibraryQueries::deleteStaleSongLists(const QString &syncId)
{
    if (!isOpen())
        return false;
    const Status deleted = deleteStaleSongListsBatch(syncId).run(m_db);
    if (!deleted)
        logError(QStringLiteral("数据库操作失败：") + deleted.failure().message);
    return deleted.ok();
}

bool LocalLibraryQueries::clearFolders()
{
    return run(QStringLiteral("DELETE FROM folder"), {});
}

// ---- Song lists and relations ----

QList<SongList> LocalLibraryQueries::loadAllSongLists() const
{
    const QDateTime t = now();
    return readRows<SongList>(QStringLiteral("SELECT * FROM song_list ORDER BY create_time DESC"), {},
                              [&t](const Row &row) { return SongList::fromRow(row, t); });
}

std::optional<SongList> LocalLibraryQueries::loadSongListRow(const QString &id) const
{
    const QDateTime t = now();
    const QList<SongList> rows = readRows<SongList>(QStringLiteral("SELECT * FROM song_list WHERE _id = ? LIMIT 1"),
                                                    {id}, [&t](const Row &row) { return SongList::fromRow(row, t); });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Returns the rowid, or -1 when the write or the look-up fails. _id is a text key, so the rowid is
// a separate number, and REPLACE can give an existing list a new one on each save; it should not
// be kept as a lasting id.
qint64 LocalLibraryQueries::saveSongListRow(const SongList &list)
{
    if (!writeRows(QStringLiteral("song_list"), {list.toRow()}, QStringLiteral("INSERT OR REPLACE")))
        return -1;
    Statement s = m_db.prepare(QStringLiteral("SELECT rowid FROM song_list WHERE _id = ?"));
    s.bind(1, list.id);
    return s.next() ? s.integer(0) : -1;
}

// Relies on toRow putting _id in the first column. The loop starts at 1 to leave it out of SET,
// and its value moves from the front of the arguments to the end for WHERE. Columns _id, name,
// songCount give "name=?,songCount=?" with the arguments name, count, id. Every other column in
// the row is overwritten, so pass a fully loaded list.
int LocalLibraryQueries::updateSongListRow(const SongList &list)
{
    const Row row = list.toRow();
    QString set;
    for (int i = 1; i < row.size(); ++i) {
        if (i > 1)
            set += QLatin1Char(',');
        set += row.columnAt(i) + QStringLiteral("=?");
    }
    QVariantList args = row.values();
    args.removeFirst();
    args.append(list.id);
    return runCount(QStringLiteral("UPDATE song_list SET ") + set + QStringLiteral(" WHERE _id = ?"), args);
}

// The relations and the list go in one transaction, so that a list is not left without its songs,
// or relations without their list. Returning early skips the commit.
bool LocalLibraryQueries::deleteSongListById(const QString &id)
{
    if (!isOpen())
        return false;
    Transaction tx(m_db);
    // Without this check the two deletes could run outside a transaction, where SQLite commits
    // each one separately.
    if (!tx.isActive())
        return false;
    if (!run(QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ?"), {id})
        || !run(QStringLiteral("DELETE FROM song_list WHERE _id = ?"), {id}))
        return false;
    return tx.commit().ok();
}

// Loads the songs of each list with a query per list and corrects the stored count on the way.
// This is why it is not const.
QList<SongList> LocalLibraryQueries::reloadSongListsWithSongs(SortType songListSortType)
{
    QList<SongList> lists = loadAllSongLists();
    for (SongList &list : lists) {
        list.songs = loadSongListSongs(list.id, songListSortType);
        // Written back only on a difference: a stored 12 with 10 songs found becomes 10, while a
        // matching list costs no write. The result of the update is not checked, so the returned
        // lists have the new count even if storing it failed.
        if (list.songCount != list.songs.size()) {
            list.songCount = int(list.songs.size());
            updateSongListRow(list);
        }
    }
    return lists;
}

LocalLibraryQueries::PlaylistsPage LocalLibraryQueries::reloadPlaylistsPage() const
{
    PlaylistsPage page;
    page.songLists = loadAllSongLists();
    // audioStation skips the count, so starredCount keeps the value PlaylistsPage starts with.
    if (serverKind() != ServerKind::audioStation)
        page.starredCount = countStarredSongs();
    return page;
}

// DISTINCT matters because a playlist may hold the same song more than once; its id is still
// returned once.
QStringList LocalLibraryQueries::findPlaylistsOfSong(const QString &songId) const
{
    return readRows<QString>(QStringLiteral("SELECT DISTINCT song_list_id FROM song_list_relation WHERE song_id = ?"),
                             {songId}, [](const Row &row) { return row.valueAt(0).toString(); });
}

bool LocalLibraryQueries::isSongInPlaylist(const QString &playlistId, const QString &songId) const
{
    return findSongListRelation(playlistId, songId).has_value();
}

// If the song is in the playlist several times, this returns one of its relations without a
// defined choice. That is enough for isSongInPlaylist, but not for finding a particular entry.
std::optional<SongListRelation> LocalLibraryQueries::findSongListRelation(const QString &playlistId,
                                                                          const QString &songId) const
{
    const QList<SongListRelation> rows = readRows<SongListRelation>(
        QStringLiteral("SELECT * FROM song_list_relation WHERE song_list_id = ? AND song_id = ? LIMIT 1"),
        {playlistId, songId}, [](const Row &row) { return SongListRelation::fromRow(row); });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Splits the ids over several queries because SQLite limits the bound variables of a statement.
// With a chunk of 500, 1200 ids are read as 500, 500 and 200. Pass each id once: a repeated id is
// harmless within a chunk, but returns its relations twice if it falls into two.
QList<SongListRelation> LocalLibraryQueries::findPlaylistSongIds(const QString &playlistId,
                                                                 const QStringList &songIds) const
{
    QList<SongListRelation> out;
    if (!isOpen() || songIds.isEmpty())
        return out;
    // The 1 accounts for playlistId, which every chunk binds in addition to its song ids.
    const int chunk = chunkSize(1);
    for (qsizetype start = 0; start < songIds.size(); start += chunk) {
        const QStringList part = songIds.mid(start, chunk);
        QVariantList args{playlistId};
        for (const QString &id : part)
            args << id;
        out += readRows<SongListRelation>(
            QStringLiteral("SELECT * FROM song_list_relation WHERE song_list_id = ? AND song_id IN (")
                + placeholders(part.size()) + QStringLiteral(") ORDER BY remove_id ASC"),
            args, [](const Row &row) { return SongListRelation::fromRow(row); });
    }
    // ORDER BY only sorts within a chunk, so the joined result needs sorting again as soon as
    // there is more than one. remove_id is text, so the queries put "10" before "9".
    if (songIds.size() > chunk)
        std::stable_sort(out.begin(), out.end(),
                         [](const SongListRelation &a, const SongListRelation &b) { return a.removeId < b.removeId; });
    return out;
}

// Both ends are included. The cast makes the text column compare as numbers, so 9 comes before 10.
// Text that does not begin with a number casts to 0, so a range containing 0 also returns
// relations with an empty remove_id.
QList<SongListRelation> LocalLibraryQueries::loadPlaylistRelationsInRange(const QString &playlistId, qint64 low,
                                                                          qint64 high) const
{
    return readRows<SongListRelation>(
        QStringLiteral("SELECT * FROM song_list_relation WHERE song_list_id = ? "
                       "AND CAST(remove_id AS INTEGER) BETWEEN ? AND ? ORDER BY CAST(remove_id AS INTEGER) ASC"),
        {playlistId, low, high}, [](const Row &row) { return SongListRelation::fromRow(row); });
}

// The statement is passed open, ending at "IN (", with the playlist id as the leading argument and
// the song ids apart. Every occurrence of these songs in the playlist is removed.
bool LocalLibraryQueries::deletePlaylistRelationsOfSongs(const QString &playlistId, const QStringList &songIds)
{
    return deleteByIds(QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ? AND song_id IN ("),
                       {playlistId}, songIds);
}

// Empties the playlist but leaves its song_list row, including songCount, as it was;
// reloadSongListsWithSongs brings the count back in line.
bool LocalLibraryQueries::deleteSongListRelations(const QString &playlistId)
{
    return run(QStringLiteral("DELETE FROM song_list_relation WHERE song_list_id = ?"), {playlistId});
}

// The song_list_relation table has no unique key, so REPLACE finds no row to replace and each call
// adds new ones. Rewriting a playlist needs deleteSongListRelations first, or its songs appear
// twice.
bool LocalLibraryQueries::insertSongListRelations(const QList<SongListRelation> &relations)
{
    QList<Row> rows;
    rows.reserve(relations.size());
    for (const SongListRelation &r : relations)
        rows.append(r.toRow());
    return writeRows(QStringLiteral("song_list_relation"), rows, QStringLiteral("INSERT OR REPLACE"));
}

} // namespace lumora
