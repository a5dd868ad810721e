/*
 * Brings a SQLite database to the wanted schema, either by creating all tables at once or by
 * running the upgrade steps between two versions. Both ways work inside one transaction, add the
 * indexes when the target is at least the current schema version, store the version number last
 * and then commit; an error returns before the commit. They have to arrive at the same columns, so
 * a schema change belongs both in the create statements and in a new step with a higher number.
 * Some table texts are shared by the two, and editing one also changes what an old step does.
 */
#include "core/db/Schema.h"

#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace lumora {

namespace {

// Used for new databases and by upgrade step 3. It already contains quality, which step 9 adds to
// older tables, so step 9 first checks whether the column is there.
const QString kDownloadTaskTable = QStringLiteral(
    "CREATE TABLE download_task (_id TEXT PRIMARY KEY, title TEXT NOT NULL, quality INTEGER NOT NULL, "
    "download_url TEXT NOT NULL, suffix TEXT NOT NULL, create_time INTEGER NOT NULL, "
    "downloaded_bytes INTEGER NOT NULL, total_bytes INTEGER NOT NULL, download_status INTEGER NOT NULL)");

// Also run by upgrade step 10. A column added here and again by a later step would need the same
// missing-column check as quality, or upgrades from before version 10 would fail on a duplicate
// column.
const QString kFolderTable = QStringLiteral(
    "CREATE TABLE folder (_id text PRIMARY KEY, folder_name text not null, folder_name_alpha text, "
    "folder_path text not null, parent_id text)");

// An album's year may be unknown (null).
QString albumTable(const QString &name)
{
    // The name is a parameter so that step 14 can build the same table as album_v14 beside the old
    // one, fill it and rename it.
    return QStringLiteral("CREATE TABLE ") + name
           + QStringLiteral(" (_id TEXT PRIMARY KEY, title TEXT NOT NULL, artist TEXT NOT NULL, "
                            "year INTEGER, cover_art_id TEXT NOT NULL, duration INTEGER NOT NULL, "
                            "create_time TEXT NOT NULL, artist_id TEXT NOT NULL, song_count INTEGER NOT NULL, "
                            "cached_cover_art_path TEXT, cached_cover_art_md5 TEXT, title_alpha TEXT, "
                            "artist_alpha TEXT, sync_id TEXT, album_artist TEXT, album_artist_id TEXT)");
}

// Named on both sides of the copy in step 14, so values are paired by column whatever order the
// old table has. A column of albumTable missing here would lose its data in the copy, or make it
// fail if the column is NOT NULL without a default.
const QString kAlbumColumns = QStringLiteral(
    "_id, title, artist, year, cover_art_id, duration, create_time, artist_id, song_count, cached_cover_art_path, "
    "cached_cover_art_md5, title_alpha, artist_alpha, sync_id, album_artist, album_artist_id");

// Wraps a statement that always runs: upgradeSchema reads the empty column name as "no condition".
Schema::Change sql(const QString &text)
{
    return Schema::Change{text, QString(), QString()};
}

Schema::Change sql(const char *text)
{
    return Schema::Change{QString::fromUtf8(text), QString(), QString()};
}

Status setVersion(Database &db, int version)
{
    return db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace

// The tables in their newest form. There is no IF NOT EXISTS: a table that is already there makes
// createSchema fail instead of being accepted with possibly older columns.
QStringList Schema::createStatements()
{
    return {
        QStringLiteral(
            "CREATE TABLE song (_id text PRIMARY KEY, title text not null, album text not null, "
            "artist text not null, album_artist text, disc_number integer, disc_subtitle text, track integer, "
            "year integer, cover_art_id text, size integer default 0, content_type text, suffix text, "
            "starred text, duration integer default 0, bit_rate integer default 0, path text, "
            "play_count integer default 0, create_time text, album_id text not null, artist_id text not null, "
            "album_artist_id text, type text not null, last_play_time text, lyric text, rating integer default 0, "
            "title_alpha text, artist_alpha text, album_alpha text, sync_id text, album_peak real default 0.0, "
            "track_peak real default 0.0, album_gain real default 0.0, track_gain real default 0.0, "
            "folder_id text, media_source_id text)"),
        QStringLiteral(
            "CREATE TABLE local_song (_id TEXT PRIMARY KEY, cached_file_path TEXT, recommend_date TEXT, "
            "last_queue_order integer, lyric_offset integer, saved_lyrics TEXT, last_play_progress integer)"),
        QStringLiteral(
            "CREATE TABLE song_list (_id text PRIMARY KEY, name text not null, songCount integer default 0, "
            "duration integer default 0, public integer default 1, owner text not null, "
            "create_time text not null, update_time text not null, sync_id text)"),
        QStringLiteral(
            "CREATE TABLE song_list_relation (song_list_id text not null, song_list_name text not null, "
            "song_id text not null, song_title text not null, list_index integer not null, "
            "remove_id text not null)"),
        albumTable(QStringLiteral("album")),
        QStringLiteral(
            "CREATE TABLE artist (_id text PRIMARY KEY, name text not null, biography text, "
            "album_count integer not null, song_count integer, play_count integer, rating integer, size real, "
            "artist_image_url text, index_type text not null, play_date text, starred text, sync_id text)"),
        kDownloadTaskTable,
        kFolderTable,
    };
}

// IF NOT EXISTS lets an upgrade run the whole list on a database that has some of the indexes
// already. SQLite checks only the name, so an index with a changed definition needs a new name or
// a drop first. A partial index serves only queries whose WHERE implies its condition, as
// "last_play_time IS NOT NULL" does in LocalLibraryQueries::queryMostPlayedAlbums.
QStringList Schema::indexStatements()
{
    // Only what the pages' queries need on a large library: an album's, a
    // folder's and a playlist's songs, the M3U import's look-up by path or
    // title, and the home page's played songs. Every index slows each insert, and
    // full reads sort in memory (LocalLibraryQueries::queryAllSongs).
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_album_id ON song (album_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_folder_id ON song (folder_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_relation_list ON song_list_relation (song_list_id, list_index)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_folder_parent ON folder (parent_id, folder_name_alpha)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_path ON song (path)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_title ON song (title)"),
        // The home page's played songs and albums. Partial: only played songs
        // are in them, so the synchronisation's inserts hardly pay for them.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_play_count ON song (play_count) WHERE play_count > 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_song_last_play ON song (last_play_time) "
                       "WHERE last_play_time IS NOT NULL"),
    };
}

// The full indexes on song, which every inserted song has to update. The two partial ones are left
// out. The names repeat those in indexStatements and must be changed together with them.
QStringList Schema::songRowIndexNames()
{
    return {QStringLiteral("idx_song_album_id"), QStringLiteral("idx_song_folder_id"), QStringLiteral("idx_song_path"),
            QStringLiteral("idx_song_title")};
}

// Each step starts with the version it leads to. The steps must stay in ascending order, and the
// changes within one run as listed: step 14 has to copy the rows before it drops the old table.
// Step 12 empties song and folder but leaves local_song, so the data kept there outlives it.
const QList<Schema::Step> &Schema::upgradeSteps()
{
    // Built on the first call and kept, so the returned reference stays valid. Where a step adds a
    // NOT NULL column it also gives a default, because SQLite refuses such a column without one.
    static const QList<Step> steps{
        {2,
         {sql("ALTER TABLE song ADD COLUMN disc_number integer"), sql("ALTER TABLE song ADD COLUMN disc_subtitle text"),
          sql("ALTER TABLE local_song ADD COLUMN last_queue_order integer")}},
        {3, {Change{kDownloadTaskTable, QString(), QString()}}},
        {4, {sql("ALTER TABLE song_list_relation ADD COLUMN list_index integer not null default 0")}},
        {5,
         {sql("ALTER TABLE album ADD COLUMN title_alpha TEXT"), sql("ALTER TABLE album ADD COLUMN artist_alpha TEXT"),
          sql("ALTER TABLE song ADD COLUMN title_alpha text"), sql("ALTER TABLE song ADD COLUMN artist_alpha text"),
          sql("ALTER TABLE song ADD COLUMN album_alpha text"),
          sql("ALTER TABLE local_song ADD COLUMN lyric_offset integer")}},
        {6, {sql("ALTER TABLE song_list_relation ADD COLUMN remove_id text not null default ''")}},
        {7,
         {sql("ALTER TABLE song_list ADD COLUMN sync_id text"), sql("ALTER TABLE artist ADD COLUMN sync_id text"),
          sql("ALTER TABLE album ADD COLUMN sync_id TEXT"), sql("ALTER TABLE song ADD COLUMN sync_id text")}},
        {8,
         {sql("ALTER TABLE song ADD COLUMN album_peak real default 0.0"),
          sql("ALTER TABLE song ADD COLUMN track_peak real default 0.0"),
          sql("ALTER TABLE song ADD COLUMN album_gain real default 0.0"),
          sql("ALTER TABLE song ADD COLUMN track_gain real default 0.0")}},
        {9,
         {Change{QStringLiteral("ALTER TABLE download_task ADD COLUMN quality INTEGER NOT NULL DEFAULT 2"),
                 QStringLiteral("download_task"), QStringLiteral("quality")}}},
        {10, {Change{kFolderTable, QString(), QString()}, sql("ALTER TABLE song ADD COLUMN folder_id text")}},
        {11, {sql("ALTER TABLE local_song ADD COLUMN saved_lyrics TEXT")}},
        {12,
         {sql("ALTER TABLE local_song ADD COLUMN last_play_progress integer"),
          sql("ALTER TABLE song ADD COLUMN album_artist text"), sql("ALTER TABLE song ADD COLUMN album_artist_id text"),
          sql("DELETE FROM song"), sql("ALTER TABLE album ADD COLUMN album_artist TEXT"),
          sql("ALTER TABLE album ADD COLUMN album_artist_id TEXT"), sql("DELETE FROM folder")}},
        {13, {sql("ALTER TABLE song ADD COLUMN media_source_id text")}},
        // SQLite cannot drop NOT NULL from a column: the album table is made
        // anew with its rows.
        {14,
         {sql(albumTable(QStringLiteral("album_v14"))),
          sql(QStringLiteral("INSERT INTO album_v14 (") + kAlbumColumns + QStringLiteral(") SELECT ") + kAlbumColumns
              + QStringLiteral(" FROM album")),
          sql("DROP TABLE album"), sql("ALTER TABLE album_v14 RENAME TO album")}},
    };
    return steps;
}

bool Schema::hasColumn(Database &db, const QString &table, const QString &column)
{
    Statement s = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    s.bind(1, table).bind(2, column);
    return s.next();
}

Status Schema::createSchema(Database &db, int version)
{
    logDebug(QStringLiteral("正在创建数据库, 版本：%1").arg(version));
    Transaction tx(db);
    if (!tx.isActive())
        return Failure::io(db.lastError());
    // The first error ends the method before the commit, so a partly created schema is not stored.
    for (const QString &statement : createStatements())
        if (Status s = db.exec(statement); !s)
            return s;
    if (version >= Database::schemaVersion)
        for (const QString &statement : indexStatements())
            if (Status s = db.exec(statement); !s)
                return s;
    if (Status s = setVersion(db, version); !s)
        return s;
    return tx.commit();
}

Status Schema::upgradeSchema(Database &db, int oldVersion, int newVersion)
{
    logInfo(QStringLiteral("升级数据库： %1 to %2").arg(oldVersion).arg(newVersion));
    Transaction tx(db);
    if (!tx.isActive())
        return Failure::io(db.lastError());
    for (const Step &step : upgradeSteps()) {
        // Skips steps the database already has and those beyond the target: going from 11 to 14
        // runs 12, 13 and 14. With equal versions no step runs.
        if (step.bound <= oldVersion || step.bound > newVersion)
            continue;
        for (const Change &change : step.changes) {
            // Checked right before the change, so it sees what earlier steps of this same upgrade
            // did. Coming from version 2, step 3 creates download_task with quality and step 9 is
            // skipped; a version 8 table without the column gets it.
            if (!change.onlyIfMissingColumn.isEmpty()
                && hasColumn(db, change.onlyIfMissingTable, change.onlyIfMissingColumn))
                continue;
            if (Status s = db.exec(change.sql); !s)
                return Failure::io(QStringLiteral("upgrade step %1 failed: %2").arg(step.bound).arg(s.failure().message));
        }
    }
    // An upgrade that stops at an older version must not create the indexes, since their columns
    // may not exist yet: idx_song_folder_id needs folder_id, which arrives with step 10.
    if (newVersion >= Database::schemaVersion)
        for (const QString &statement : indexStatements())
            if (Status s = db.exec(statement); !s)
                return s;
    // Part of the same transaction as the steps. If anything fails, the old number remains with
    // the old tables, and the next upgrade starts from the right step.
    if (Status s = setVersion(db, newVersion); !s)
        return s;
    return tx.commit();
}

void Schema::logSchemaVersion(Database &db)
{
    logDebug(QStringLiteral("数据库版本：%1").arg(db.userVersion()));
}

} // namespace lumora
