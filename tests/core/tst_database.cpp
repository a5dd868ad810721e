/*
 * Runs the SQLite layer against real files, covering creation, upgrades from older versions to 14,
 * failed opens, statements, transactions, batches and the database thread. Tests that need a file
 * get a temporary folder of their own, so no case relies on rows another one left. An upgrade test
 * first writes an old file, then opens it with Database and reads back its columns or rows.
 * writeFixture builds that file with bare SQLite, and writeSteppedFixture carries it on to a
 * chosen version. The thread tests keep their own Database beside the worker's connection to see
 * what was committed.
 */
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/Schema.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"
#include "core/db/WriteBatch.h"

#include "support/LogCapture.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QDir>
#include <QSemaphore>
#include <QThread>
#include <sqlite3.h>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

using namespace lumora;

namespace {

struct Column {
    QString name;
    QString type;
    bool notNull;
    QString defaultValue;
    bool primaryKey;
};

QList<Column> columnsOf(Database &db, const QString &table)
{
    QList<Column> out;
    // notnull is quoted because SQLite also knows it as an operator keyword. dflt_value is NULL
    // for a column without a default, and pk is 0 outside the key, otherwise the column's place in
    // it.
    Statement s = db.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
    s.bind(1, table);
    while (s.next())
        out.append({s.text(0), s.text(1).toLower(), s.integer(2) != 0, s.isNull(3) ? QString() : s.text(3),
                    s.integer(4) != 0});
    return out;
}

QStringList columnNames(Database &db, const QString &table)
{
    QStringList out;
    for (const Column &c : columnsOf(db, table))
        out << c.name;
    return out;
}

// In a new file rowid order is the order in which the tables were created, and the test that
// compares the whole list depends on it. The indexes SQLite makes for text keys are listed in
// sqlite_master too, hence the type filter.
QStringList tables(Database &db)
{
    QStringList out;
    Statement s = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (s.next())
        out << s.text(0);
    return out;
}

// The name is joined into the SQL because an identifier cannot be bound. -1 means the query gave
// no row, which keeps a missing table distinct from an empty one.
int countRows(Database &db, const QString &table)
{
    Statement s = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
    return s.next() ? int(s.integer(0)) : -1;
}

// The tables as a version-1 file had them: none of the columns later steps add,
// no download_task and no folder table.
const char *const kVersion1[] = {
    "CREATE TABLE song (_id text PRIMARY KEY, title text not null, album text not null, artist text not null, "
    "track integer, year integer, cover_art_id text, size integer default 0, content_type text, suffix text, "
    "starred text, duration integer default 0, bit_rate integer default 0, path text, play_count integer default 0, "
    "create_time text, album_id text not null, artist_id text not null, type text not null, last_play_time text, "
    "lyric text, rating integer default 0)",
    "CREATE TABLE local_song (_id TEXT PRIMARY KEY, cached_file_path TEXT, recommend_date TEXT)",
    "CREATE TABLE song_list (_id text PRIMARY KEY, name text not null, songCount integer default 0, "
    "duration integer default 0, public integer default 1, owner text not null, create_time text not null, "
    "update_time text not null)",
    "CREATE TABLE song_list_relation (song_list_id text not null, song_list_name text not null, "
    "song_id text not null, song_title text not null)",
    "CREATE TABLE album (_id TEXT PRIMARY KEY, title TEXT NOT NULL, artist TEXT NOT NULL, year INTEGER NOT NULL, "
    "cover_art_id TEXT NOT NULL, duration INTEGER NOT NULL, create_time TEXT NOT NULL, artist_id TEXT NOT NULL, "
    "song_count INTEGER NOT NULL, cached_cover_art_path TEXT, cached_cover_art_md5 TEXT)",
    "CREATE TABLE artist (_id text PRIMARY KEY, name text not null, biography text, album_count integer not null, "
    "song_count integer, play_count integer, rating integer, size real, artist_image_url text, "
    "index_type text not null, play_date text, starred text)",
};

void writeFixture(const QString &folder, int version, const QStringList &statements)
{
    QDir().mkpath(folder);
    // Built by hand with SQLite alone: the file as an older program left it.
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(QString(folder + "/lumora.db").toUtf8().constData(), &raw), SQLITE_OK);
    QStringList all = statements;
    all << QStringLiteral("PRAGMA user_version = %1").arg(version);
    for (const QString &sql : all) {
        char *err = nullptr;
        const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &err);
        sqlite3_free(err);
        QVERIFY2(rc == SQLITE_OK, qPrintable(sql));
    }
    sqlite3_close(raw);
}

// A file at `version` made by this program's own create and steps (fixtures 11 and 12).
void writeSteppedFixture(const QString &folder, int version)
{
    QStringList statements;
    for (const char *sql : kVersion1)
        statements << QString::fromUtf8(sql);
    // The file starts at version 1 and openAtVersion() carries it on: for 11 it stops there,
    // leaving 12 to 14 for the test. Checking the version here keeps a wrong fixture from being
    // blamed on the upgrade.
    writeFixture(folder, 1, statements);
    Database db(folder);
    QVERIFY(db.openAtVersion(version).ok());
    QCOMPARE(db.userVersion(), version);
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void newFileHasEveryTableColumnByColumn();
    void newFileLogsCreateAndVersion();
    void reopeningCurrentFileRunsNothing();
    void upgradeFromVersion1();
    void upgradeFromVersion2WhereDownloadTaskHasQuality();
    void upgradeFromVersion11();
    void upgradeFromVersion12KeepsSongs();
    void upgradeFromVersion13KeepsAlbumsAndAllowsNoYear();
    void failedOpen_data();
    void failedOpen();
    void statementOnClosedDatabase();
    void transactionRollsBackUnlessCommitted();
    void nestedTransactions();
    void statementBindsAndReads();
    void batchThatReadsFirstStillWrites();
    void databaseThreadRunsJobsInOrderOnItsOwnConnection();
    void databaseThreadBatchIsAllOrNothing();
    void databaseThreadDropsWaitingJobsAsCancelled();
};

void TestDatabase::newFileHasEveryTableColumnByColumn()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    QCOMPARE(db.path(), dir.paths().supportDir + "/lumora.db");
    QVERIFY(QFile::exists(db.path()));
    QCOMPARE(db.userVersion(), 14);
    QCOMPARE(tables(db), (QStringList{"song", "local_song", "song_list", "song_list_relation", "album", "artist",
                                      "download_task", "folder"}));

    Statement wal = db.prepare("PRAGMA journal_mode");
    QVERIFY(wal.next());
    QCOMPARE(wal.text(0), QStringLiteral("wal"));

    // name, type, not null, default, key
    const QList<std::tuple<QString, QString>> expected{
        {"song",
         "_id text key|title text nn|album text nn|artist text nn|album_artist text|disc_number integer|"
         "disc_subtitle text|track integer|year integer|cover_art_id text|size integer =0|content_type text|"
         "suffix text|starred text|duration integer =0|bit_rate integer =0|path text|play_count integer =0|"
         "create_time text|album_id text nn|artist_id text nn|album_artist_id text|type text nn|last_play_time text|"
         "lyric text|rating integer =0|title_alpha text|artist_alpha text|album_alpha text|sync_id text|"
         "album_peak real =0.0|track_peak real =0.0|album_gain real =0.0|track_gain real =0.0|folder_id text|"
         "media_source_id text"},
        {"local_song",
         "_id text key|cached_file_path text|recommend_date text|last_queue_order integer|lyric_offset integer|"
         "saved_lyrics text|last_play_progress integer"},
        {"song_list",
         "_id text key|name text nn|songCount integer =0|duration integer =0|public integer =1|owner text nn|"
         "create_time text nn|update_time text nn|sync_id text"},
        {"song_list_relation",
         "song_list_id text nn|song_list_name text nn|song_id text nn|song_title text nn|list_index integer nn|"
         "remove_id text nn"},
        {"album",
         "_id text key|title text nn|artist text nn|year integer|cover_art_id text nn|duration integer nn|"
         "create_time text nn|artist_id text nn|song_count integer nn|cached_cover_art_path text|"
         "cached_cover_art_md5 text|title_alpha text|artist_alpha text|sync_id text|album_artist text|"
         "album_artist_id text"},
        {"artist",
         "_id text key|name text nn|biography text|album_count integer nn|song_count integer|play_count integer|"
         "rating integer|size real|artist_image_url text|index_type text nn|play_date text|starred text|sync_id text"},
        {"download_task",
         "_id text key|title text nn|quality integer nn|download_url text nn|suffix text nn|create_time integer nn|"
         "downloaded_bytes integer nn|total_bytes integer nn|download_status integer nn"},
        {"folder", "_id text key|folder_name text nn|folder_name_alpha text|folder_path text nn|parent_id text"},
    };
    // Parts are added in a fixed order: key, nn, then the default. So size, an integer with
    // default 0, becomes "size integer =0", and title becomes "title text nn". A text primary key
    // shows no nn, because SQLite reports NOT NULL for it only when declared.
    for (const auto &[table, columns] : expected) {
        QStringList got;
        for (const Column &c : columnsOf(db, table)) {
            QString d = c.name + ' ' + c.type;
            if (c.primaryKey)
                d += " key";
            if (c.notNull)
                d += " nn";
            if (!c.defaultValue.isEmpty())
                d += " =" + c.defaultValue;
            got << d;
        }
        // The joined text is order sensitive, unlike the sorted names in upgradeFromVersion1, so
        // moving a column in the schema means moving it here too.
        QCOMPARE(got.join('|'), columns);
    }
}

void TestDatabase::newFileLogsCreateAndVersion()
{
    test::TempAppDir dir;
    test::LogCapture log;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    QVERIFY(log.contains("数据库位置：" + db.path()));
    QVERIFY(log.contains("正在创建数据库, 版本：14"));
    QVERIFY(log.contains("数据库版本：14"));
    QVERIFY(!log.contains("升级数据库"));
}

void TestDatabase::reopeningCurrentFileRunsNothing()
{
    test::TempAppDir dir;
    {
        Database db(dir.paths().supportDir);
        QVERIFY(db.open().ok());
    }
    // Starts only after the first Database is gone; any earlier, it would also catch the creation
    // message of the first open and the check below would fail.
    test::LogCapture log;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    QVERIFY(!log.contains("正在创建数据库"));
    QVERIFY(!log.contains("升级数据库"));
    QVERIFY(log.contains("数据库版本：14"));
}

void TestDatabase::upgradeFromVersion1()
{
    test::TempAppDir dir;
    const QString folder = dir.paths().supportDir;
    QStringList statements;
    for (const char *sql : kVersion1)
        statements << QString::fromUtf8(sql);
    // The relation insert names no columns, which works only while the table has exactly the four
    // of version 1. The upgrade has to give this row values for list_index and remove_id.
    statements << "INSERT INTO local_song (_id, cached_file_path) VALUES ('s1', 's1.mp3')"
               << "INSERT INTO song_list_relation VALUES ('p', 'list', 's1', 't')";
    writeFixture(folder, 1, statements);

    test::LogCapture log;
    Database db(folder);
    const Status s = db.open();
    // The message argument may be evaluated even when the check passes, so failure() is asked for
    // only when there is one.
    QVERIFY2(s.ok(), s.ok() ? "" : qPrintable(s.failure().message));
    QVERIFY(log.contains("升级数据库： 1 to 14"));
    QVERIFY(log.contains("数据库版本：14"));
    QCOMPARE(db.userVersion(), 14);

    // An upgraded file has the same columns as a new one, in a possibly different order.
    test::TempAppDir fresh;
    Database reference(fresh.paths().supportDir);
    QVERIFY(reference.open().ok());
    // Walks the tables of the new file, so a table the upgrade left out gives an empty list and
    // fails. Only names are compared; types, defaults and NOT NULL are not.
    for (const QString &table : tables(reference)) {
        QStringList a = columnNames(db, table), b = columnNames(reference, table);
        // ALTER TABLE appends a column at the end, whereas a newly created song table has
        // disc_number in sixth place. Sorting removes that difference.
        a.sort();
        b.sort();
        QCOMPARE(a, b);
    }
    QCOMPARE(countRows(db, "local_song"), 1);
    Statement rel = db.prepare("SELECT list_index, remove_id FROM song_list_relation");
    QVERIFY(rel.next());
    QCOMPARE(rel.integer(0), 0);
    QCOMPARE(rel.text(1), QString());
}

void TestDatabase::upgradeFromVersion2WhereDownloadTaskHasQuality()
{
    // Version 2 files lack download_task; step 3 creates it with quality and
    // step 9 must not add the column a second time.
    test::TempAppDir dir;
    QStringList statements;
    for (const char *sql : kVersion1)
        statements << QString::fromUtf8(sql);
    statements << "ALTER TABLE song ADD COLUMN disc_number integer" << "ALTER TABLE song ADD COLUMN disc_subtitle text"
               << "ALTER TABLE local_song ADD COLUMN last_queue_order integer";
    writeFixture(dir.paths().supportDir, 2, statements);
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    // SQLite refuses a second column of the same name, so a repeated ALTER would give an error and
    // never a count of 2. What the 1 shows is that the column exists.
    QCOMPARE(columnNames(db, "download_task").count("quality"), 1);
}

// Checks which rows survive: song and folder come out empty, while local_song keeps its row. In
// upgradeFromVersion12KeepsSongs the same song survives, so the emptying of song belongs to the
// step from 11 to 12.
void TestDatabase::upgradeFromVersion11()
{
    test::TempAppDir dir;
    const QString folder = dir.paths().supportDir;
    writeSteppedFixture(folder, 11);
    {
        Database db(folder);
        // Holds the file at 11 while rows go in; open() would already take it to 14. The block
        // ends this connection before the upgrade runs.
        QVERIFY(db.openAtVersion(11).ok());
        QVERIFY(!columnNames(db, "local_song").contains("last_play_progress"));
        QVERIFY(db.exec("INSERT INTO song (_id, title, album, artist, album_id, artist_id, type) "
                        "VALUES ('s1', 't', 'a', 'r', 'al', 'ar', 'music')")
                    .ok());
        QVERIFY(db.exec("INSERT INTO folder (_id, folder_name, folder_path) VALUES ('f', 'f', 'f')").ok());
        QVERIFY(db.exec("INSERT INTO local_song (_id, saved_lyrics) VALUES ('s1', '[00:01]x')").ok());
    }
    test::LogCapture log;
    Database db(folder);
    QVERIFY(db.open().ok());
    QVERIFY(log.contains("升级数据库： 11 to 14"));
    QVERIFY(columnNames(db, "local_song").contains("last_play_progress"));
    QVERIFY(columnNames(db, "song").contains("album_artist"));
    QVERIFY(columnNames(db, "song").contains("album_artist_id"));
    QVERIFY(columnNames(db, "album").contains("album_artist"));
    QVERIFY(columnNames(db, "album").contains("album_artist_id"));
    QVERIFY(columnNames(db, "song").contains("media_source_id"));
    QCOMPARE(countRows(db, "song"), 0);
    QCOMPARE(countRows(db, "folder"), 0);
    QCOMPARE(countRows(db, "local_song"), 1);
}

void TestDatabase::upgradeFromVersion12KeepsSongs()
{
    test::TempAppDir dir;
    const QString folder = dir.paths().supportDir;
    writeSteppedFixture(folder, 12);
    {
        Database db(folder);
        QVERIFY(db.openAtVersion(12).ok());
        QVERIFY(!columnNames(db, "song").contains("media_source_id"));
        QVERIFY(db.exec("INSERT INTO song (_id, title, album, artist, album_id, artist_id, type) "
                        "VALUES ('s1', 't', 'a', 'r', 'al', 'ar', 'music')")
                    .ok());
    }
    test::LogCapture log;
    Database db(folder);
    QVERIFY(db.open().ok());
    QVERIFY(log.contains("升级数据库： 12 to 14"));
    QVERIFY(columnNames(db, "song").contains("media_source_id"));
    QCOMPARE(countRows(db, "song"), 1);
}

void TestDatabase::upgradeFromVersion13KeepsAlbumsAndAllowsNoYear()
{
    test::TempAppDir dir;
    const QString folder = dir.paths().supportDir;
    writeSteppedFixture(folder, 13);
    {
        Database db(folder);
        QVERIFY(db.openAtVersion(13).ok());
        QVERIFY(db.exec("INSERT INTO album (_id, title, artist, year, cover_art_id, duration, create_time, "
                        "artist_id, song_count, album_artist) VALUES ('al', 't', 'a', 1999, 'c', 60, "
                        "'2024-01-01T00:00:00.000', 'ar', 3, 'aa')")
                    .ok());
        // Version 13 still declares year NOT NULL. The refused insert leaves no row, so the key
        // 'x' is free when the same insert is repeated after the upgrade.
        QVERIFY(!db.exec("INSERT INTO album (_id, title, artist, year, cover_art_id, duration, create_time, "
                         "artist_id, song_count) VALUES ('x', 't', 'a', NULL, 'c', 0, '', 'ar', 0)")
                     .ok());
    }
    test::LogCapture log;
    Database db(folder);
    QVERIFY(db.open().ok());
    QVERIFY(log.contains("升级数据库： 13 to 14"));
    // album_artist is not among the version 1 columns, so reading it back shows that a column
    // added by a later step keeps its data too.
    Statement kept = db.prepare("SELECT year, album_artist, song_count FROM album WHERE _id = 'al'");
    QVERIFY(kept.next());
    QCOMPARE(kept.integer(0), 1999);
    QCOMPARE(kept.text(1), QStringLiteral("aa"));
    QCOMPARE(kept.integer(2), 3);
    // An album of unknown year is stored without one.
    QVERIFY(db.exec("INSERT INTO album (_id, title, artist, year, cover_art_id, duration, create_time, "
                    "artist_id, song_count) VALUES ('x', 't', 'a', NULL, 'c', 0, '', 'ar', 0)")
                .ok());
    QCOMPARE(countRows(db, "album"), 2);
}

// Qt Test calls this first and then runs failedOpen once per row. The row name appears in the
// report, while kind selects the obstacle; a kind failedOpen does not name would be handled as
// folderAsFile.
void TestDatabase::failedOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder is a file") << "fileAsFolder";
    QTest::newRow("file is not a database") << "garbage";
    QTest::newRow("file is a folder") << "folderAsFile";
}

void TestDatabase::failedOpen()
{
    QFETCH(QString, kind);
    test::TempAppDir dir;
    QString folder = dir.paths().supportDir;
    QByteArray garbage(4096, 'x');
    if (kind == "fileAsFolder") {
        folder = dir.filePath("blocker");
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    } else if (kind == "garbage") {
        // SQLite reads the header lazily, so these bytes may pass sqlite3_open and fail only at
        // the first real access. The QFile closes at the end of the branch, which puts them on
        // disk before db.open().
        QFile f(folder + "/lumora.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    } else {
        QVERIFY(QDir().mkpath(folder + "/lumora.db"));
    }
    Database db(folder);
    const Status s = db.open();
    QVERIFY(!s.ok());
    QCOMPARE(s.failure().kind, FailureKind::Io);
    QVERIFY(!s.failure().message.isEmpty());
    QVERIFY(!db.isOpen());
    // -1 stands for no open database; 0 would be ambiguous, as SQLite reports it for a file whose
    // user_version was never set.
    QCOMPARE(db.userVersion(), -1);
    if (kind == "garbage") {
        // The file is left as it was: nothing is wiped.
        QFile f(folder + "/lumora.db");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }
}

// The database is never opened, and each call has to answer with a failure value instead of
// crashing. bind() has no result to check here; getting past it is the test.
void TestDatabase::statementOnClosedDatabase()
{
    Database db(QStringLiteral("/nonexistent"));
    Statement s = db.prepare("SELECT 1");
    QVERIFY(!s.isValid());
    QVERIFY(s.failed());
    QVERIFY(!s.next());
    QVERIFY(!s.exec());
    s.bind(1, QStringLiteral("x"));
    QVERIFY(s.row().isEmpty());
    QVERIFY(!db.exec("SELECT 1").ok());
    Transaction tx(db);
    QVERIFY(!tx.isActive());
    QVERIFY(!tx.commit().ok());
}

void TestDatabase::transactionRollsBackUnlessCommitted()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    {
        Transaction tx(db);
        QVERIFY(tx.isActive());
        QVERIFY(db.exec("INSERT INTO local_song (_id) VALUES ('a')").ok());
    }
    QCOMPARE(countRows(db, "local_song"), 0);
    {
        // Inserting the same key 'a' doubles as a check, since it would break the primary key had
        // the first insert stayed.
        Transaction tx(db);
        QVERIFY(db.exec("INSERT INTO local_song (_id) VALUES ('a')").ok());
        QVERIFY(tx.commit().ok());
    }
    QCOMPARE(countRows(db, "local_song"), 1);
}

// A commit inside an outer transaction is provisional. 'a' is committed by the first inner one and
// 'b' undone by the second, leaving 1 row; the outer then ends without commit() and leaves 0.
void TestDatabase::nestedTransactions()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            QVERIFY(inner.isActive());
            QVERIFY(db.exec("INSERT INTO local_song (_id) VALUES ('a')").ok());
            QVERIFY(inner.commit().ok());
        }
        {
            Transaction inner(db);
            QVERIFY(db.exec("INSERT INTO local_song (_id) VALUES ('b')").ok());
        } // rolled back alone
        QCOMPARE(countRows(db, "local_song"), 1);
    } // the outer one takes 'a' with it
    QCOMPARE(countRows(db, "local_song"), 0);
}

void TestDatabase::statementBindsAndReads()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    Statement ins = db.prepare("INSERT INTO local_song (_id, cached_file_path, lyric_offset) VALUES (?, ?, ?)");
    QCOMPARE(ins.parameterCount(), 3);
    ins.bind(1, QStringLiteral("it's \"quoted\"")).bindNull(2).bind(3, qint64(-250));
    QVERIFY(ins.exec());
    QCOMPARE(ins.changes(), 1);
    Statement sel = db.prepare("SELECT * FROM local_song");
    QVERIFY(sel.next());
    QCOMPARE(sel.value(u"_id").toString(), QStringLiteral("it's \"quoted\""));
    QVERIFY(sel.isNull(sel.columnIndex(u"cached_file_path")));
    QCOMPARE(sel.value(u"lyric_offset").toLongLong(), -250);
    const Row row = sel.row();
    // SELECT * returns all seven local_song columns, including those the insert left unset, so
    // adding a column to the table changes this number.
    QCOMPARE(row.size(), 7);
    QCOMPARE(row.value(u"lyric_offset").toLongLong(), -250);
    // False from next() can mean the end of the rows or an error; failed() tells the two apart.
    QVERIFY(!sel.next());
    QVERIFY(!sel.failed());
    Statement bad = db.prepare("SELEC nothing");
    QVERIFY(!bad.isValid());
    QVERIFY(bad.error().contains("syntax"));
}

void TestDatabase::batchThatReadsFirstStillWrites()
{
    // With a second connection (the database thread's), a batch that reads
    // before it writes must not find its snapshot stale at the write.
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    sqlite3 *other = nullptr;
    // A raw connection has no busy timeout unless one is set, so its blocked insert returns at
    // once instead of waiting for a transaction that this same thread has yet to commit.
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    {
        // The write lock has to be taken as the transaction begins. Taken only at the first write,
        // it would let another connection commit after the read below, and in WAL mode SQLite
        // would then refuse the write with a busy error that waiting cannot cure.
        Transaction tx(db);
        QVERIFY(tx.isActive());
        QCOMPARE(countRows(db, "local_song"), 0);
        // The other connection waits for the batch instead of slipping in.
        const int rc = sqlite3_exec(other, "INSERT INTO local_song (_id) VALUES ('other')", nullptr, nullptr, nullptr);
        QCOMPARE(rc, SQLITE_BUSY);
        QVERIFY(db.exec("INSERT INTO local_song (_id) VALUES ('mine')").ok());
        QVERIFY(tx.commit().ok());
    }
    QCOMPARE(sqlite3_exec(other, "INSERT INTO local_song (_id) VALUES ('other')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    QCOMPARE(countRows(db, "local_song"), 2);
}

void TestDatabase::databaseThreadRunsJobsInOrderOnItsOwnConnection()
{
    test::TempAppDir dir;
    // No file yet: the thread's connection never creates or sets one up.
    {
        DatabaseThread early(dir.paths().supportDir);
        // The job itself would succeed, so a failure here can only come from the thread refusing
        // to run it without a database file.
        const Status refused = QCoro::waitFor(early.run([](Database &) { return Status(); }));
        QVERIFY(!refused.ok());
        QVERIFY(!QFile::exists(dir.paths().supportDir + "/lumora.db"));
    }
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    DatabaseThread thread(dir.paths().supportDir);
    QThread *const gui = QThread::currentThread();
    QStringList order;
    std::vector<QCoro::Task<Status>> jobs;
    for (int i = 0; i < 3; ++i)
        jobs.push_back(thread.run([i, gui, &order, &db](Database &own) -> Status {
            // Problems come back as a Status, because QVERIFY leaves by a bare return, which does
            // not fit a lambda with a result. The address comparison shows that own is a different
            // Database from db.
            if (QThread::currentThread() == gui || &own == &db)
                return Failure::io(QStringLiteral("ran on the caller's thread or connection"));
            // Needs no lock: the jobs run one after another on one thread, and the test reads the
            // list only after waiting for all of them.
            order << QString::number(i);
            return own.exec(QStringLiteral("INSERT INTO local_song (_id) VALUES ('%1')").arg(i));
        }));
    for (auto &job : jobs)
        QVERIFY(QCoro::waitFor(job).ok());
    QCOMPARE(order, (QStringList{"0", "1", "2"}));
    // Committed there, read here.
    QCOMPARE(countRows(db, "local_song"), 3);
}

// Inserts 'a', then 'b', then 'a' again. The third breaks the primary key, and finding 0 rows
// afterwards proves that the first two were rolled back with it.
void TestDatabase::databaseThreadBatchIsAllOrNothing()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    DatabaseThread thread(dir.paths().supportDir);
    WriteBatch batch;
    batch.add(QStringLiteral("INSERT INTO local_song (_id) VALUES (?)"), {QStringLiteral("a")});
    batch.addEach(QStringLiteral("INSERT INTO local_song (_id) VALUES (?)"),
                  {{QStringLiteral("b")}, {QStringLiteral("a")}}); // the second breaks the key
    // Captured by value, so the job owns its copy whenever it runs. Inside the lambda that copy is
    // const, so run() has to be a const method.
    const Status failed = QCoro::waitFor(thread.run([batch](Database &own) { return batch.run(own); }));
    QVERIFY(!failed.ok());
    QVERIFY(failed.failure().message.contains("UNIQUE"));
    QCOMPARE(countRows(db, "local_song"), 0);
    // The connection is usable again afterwards.
    WriteBatch good;
    good.add(QStringLiteral("INSERT INTO local_song (_id) VALUES ('c')"));
    QVERIFY(QCoro::waitFor(thread.run([good](Database &own) { return good.run(own); })).ok());
    QCOMPARE(countRows(db, "local_song"), 1);
}

void TestDatabase::databaseThreadDropsWaitingJobsAsCancelled()
{
    test::TempAppDir dir;
    Database db(dir.paths().supportDir);
    QVERIFY(db.open().ok());
    auto thread = std::make_unique<DatabaseThread>(dir.paths().supportDir);
    // Both start at zero: started tells the test that the first job is running, and release holds
    // that job until it is let go.
    QSemaphore started, release;
    auto blocking = thread->run([&](Database &) {
        started.release();
        release.acquire();
        return Status();
    });
    auto waiting = thread->run([](Database &own) { return own.exec("INSERT INTO local_song (_id) VALUES ('x')"); });
    // Without this wait the thread could be stopped before the first job began, and that job might
    // be cancelled as well.
    started.acquire();
    // Let the running job end only once the thread is being stopped.
    std::thread releaser([&] {
        QThread::msleep(100);
        release.release();
    });
    thread.reset(); // the running job ends, the waiting one never runs
    releaser.join();
    QVERIFY(QCoro::waitFor(blocking).ok());
    const Status dropped = QCoro::waitFor(waiting);
    QVERIFY(!dropped.ok());
    QCOMPARE(dropped.failure().kind, FailureKind::Cancelled);
    QCOMPARE(countRows(db, "local_song"), 0);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
