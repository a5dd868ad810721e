/*
 * Builds the write batches and SQL text that carry a synchronisation's records through two
 * temporary tables into the library tables. Nothing runs here: each method returns statements for
 * the caller to execute. The batch from begin() has to run first, since the staging, clearing and
 * commit statements name tables that it creates. Records become rows with freshly derived sort
 * keys when they are staged, so the commit is a plain copy.
 */
#include "server/sync/SyncStage.h"

#include "core/library/SortKeys.h"

namespace lumora {

namespace {

const QString kSongs = QStringLiteral("temp.sync_song");
const QString kAlbums = QStringLiteral("temp.sync_album");

// The column list stands on both sides, so the copy doesn't depend on the column order of either
// table. ORDER BY rowid replays the rows as they were staged: if two share a key, the later one
// replaces the earlier.
QString commitSql(const QString &table, const QString &stage, const QStringList &columns)
{
    const QString list = columns.join(QLatin1Char(','));
    return QStringLiteral("INSERT OR REPLACE INTO main.") + table + QStringLiteral(" (") + list
           + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + stage + QStringLiteral(" ORDER BY rowid");
}

} // namespace

WriteBatch SyncStage::begin()
{
    WriteBatch batch;
    // WHERE 0 copies the columns without rows. A table made this way has no primary key or unique
    // constraint, so duplicates are held until the commit.
    batch.add(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sync_song AS SELECT * FROM main.song WHERE 0"));
    batch.add(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sync_album AS SELECT * FROM main.album WHERE 0"));
    // IF NOT EXISTS keeps an earlier run's table with its rows, hence the explicit emptying.
    batch.add(QStringLiteral("DELETE FROM ") + kSongs);
    batch.add(QStringLiteral("DELETE FROM ") + kAlbums);
    return batch;
}

WriteBatch SyncStage::stageSongs(const QList<Song> &songs)
{
    static const QStringList &columns = Song::columnNames();
    // The positions are looked up once and index into toRow().values(), which must follow the
    // order of columnNames(). A renamed column would give -1 here.
    static const int titleAt = int(columns.indexOf(QStringLiteral("title_alpha")));
    static const int artistAt = int(columns.indexOf(QStringLiteral("artist_alpha")));
    static const int albumAt = int(columns.indexOf(QStringLiteral("album_alpha")));
    QList<QVariantList> rows;
    rows.reserve(songs.size());
    for (const Song &song : songs) {
        // Stored sort keys are always the derived ones, as the library writes them.
        QVariantList values = song.toRow().values();
        values[titleAt] = songTitleSortKey(song.title);
        values[artistAt] = nameSortKey(song.artist);
        values[albumAt] = nameSortKey(song.album);
        rows.append(std::move(values));
    }
    WriteBatch batch;
    batch.addEach(insertStatement(QStringLiteral("INSERT"), kSongs, columns), std::move(rows));
    return batch;
}

WriteBatch SyncStage::stageAlbums(const QList<Album> &albums)
{
    QList<QVariantList> rows;
    rows.reserve(albums.size());
    // Taken by value because fillSortKeys() changes the album.
    for (Album album : albums) {
        album.fillSortKeys();
        rows.append(album.toRow().values());
    }
    WriteBatch batch;
    batch.addEach(insertStatement(QStringLiteral("INSERT"), kAlbums, Album::columnNames()), std::move(rows));
    return batch;
}

WriteBatch SyncStage::clear()
{
    WriteBatch batch = clearSongs();
    batch.add(QStringLiteral("DELETE FROM ") + kAlbums);
    return batch;
}

WriteBatch SyncStage::clearSongs()
{
    WriteBatch batch;
    batch.add(QStringLiteral("DELETE FROM ") + kSongs);
    return batch;
}

QString SyncStage::commitSongsSql()
{
    return commitSql(QStringLiteral("song"), kSongs, Song::columnNames());
}

QString SyncStage::commitAlbumsSql()
{
    return commitSql(QStringLiteral("album"), kAlbums, Album::columnNames());
}

} // namespace lumora
