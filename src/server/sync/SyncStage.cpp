#include "server/sync/SyncStage.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/library/SortKeys.h"

namespace lumora {

namespace {

QString insertInto(const QString &table, const QStringList &columns)
{
    QStringList marks;
    marks.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
           + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

Status SyncStage::run(const QString &sql)
{
    if (!m_db.isOpen())
        return Failure::io(QStringLiteral("database not open"));
    Statement st = m_db.prepare(sql);
    if (!st.exec())
        return Failure::io(st.error().isEmpty() ? m_db.lastError() : st.error());
    return {};
}

Status SyncStage::begin()
{
    m_songs = m_albums = 0;
    for (const char *sql : {"CREATE TEMP TABLE IF NOT EXISTS sync_song AS SELECT * FROM main.song WHERE 0",
                            "CREATE TEMP TABLE IF NOT EXISTS sync_album AS SELECT * FROM main.album WHERE 0",
                            "DELETE FROM temp.sync_song", "DELETE FROM temp.sync_album"}) {
        const Status s = run(QString::fromLatin1(sql));
        if (!s)
            return s;
    }
    return {};
}

Status SyncStage::stageSongs(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return {};
    static const QStringList &columns = Song::columnNames();
    static const int titleAt = int(columns.indexOf(QStringLiteral("title_alpha")));
    static const int artistAt = int(columns.indexOf(QStringLiteral("artist_alpha")));
    static const int albumAt = int(columns.indexOf(QStringLiteral("album_alpha")));
    Transaction tx(m_db);
    if (!tx.isActive())
        return Failure::io(m_db.lastError());
    Statement insert = m_db.prepare(insertInto(QStringLiteral("temp.sync_song"), columns));
    for (const Song &song : songs) {
        // Stored sort keys are always the derived ones, as the library writes them.
        QVariantList values = song.toRow().values();
        values[titleAt] = songTitleSortKey(song.title);
        values[artistAt] = nameSortKey(song.artist);
        values[albumAt] = nameSortKey(song.album);
        insert.reset();
        insert.bindAll(values);
        if (!insert.exec())
            return Failure::io(insert.error());
    }
    const Status committed = tx.commit();
    if (committed)
        m_songs += int(songs.size());
    return committed;
}

Status SyncStage::stageAlbums(const QList<Album> &albums)
{
    if (albums.isEmpty())
        return {};
    static const QStringList &columns = Album::columnNames();
    Transaction tx(m_db);
    if (!tx.isActive())
        return Failure::io(m_db.lastError());
    Statement insert = m_db.prepare(insertInto(QStringLiteral("temp.sync_album"), columns));
    for (Album album : albums) {
        album.fillSortKeys();
        insert.reset();
        insert.bindAll(album.toRow().values());
        if (!insert.exec())
            return Failure::io(insert.error());
    }
    const Status committed = tx.commit();
    if (committed)
        m_albums += int(albums.size());
    return committed;
}

Status SyncStage::commitSongs()
{
    return run(QStringLiteral("INSERT OR REPLACE INTO main.song (") + Song::columnNames().join(QLatin1Char(','))
               + QStringLiteral(") SELECT ") + Song::columnNames().join(QLatin1Char(','))
               + QStringLiteral(" FROM temp.sync_song ORDER BY rowid"));
}

Status SyncStage::commitAlbums()
{
    return run(QStringLiteral("INSERT OR REPLACE INTO main.album (") + Album::columnNames().join(QLatin1Char(','))
               + QStringLiteral(") SELECT ") + Album::columnNames().join(QLatin1Char(','))
               + QStringLiteral(" FROM temp.sync_album ORDER BY rowid"));
}

Status SyncStage::clearSongs()
{
    m_songs = 0;
    return run(QStringLiteral("DELETE FROM temp.sync_song"));
}

void SyncStage::clear()
{
    (void)run(QStringLiteral("DELETE FROM temp.sync_song"));
    (void)run(QStringLiteral("DELETE FROM temp.sync_album"));
    m_songs = m_albums = 0;
}

} // namespace lumora
