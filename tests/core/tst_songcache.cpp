// The records a full read keeps in memory: every write, through whichever
// path, must make the next read see the database again, and reads served
// from memory must equal what the database gives.
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/SongCache.h"
#include "core/db/Statement.h"
#include "core/db/WriteBatch.h"

#include "support/RecordIds.h"
#include "support/FakeClock.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <random>

using namespace lumora;
using lumora::test::idsOf;

// The data tables below hold SortType in their columns, and QtTest passes such values through
// QVariant, so the type must be known to the meta-type system.
Q_DECLARE_METATYPE(SortType)

namespace {

QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
}

// The album and artist ids are built from the names, so songs given the same album or artist text
// also share its id.
Song makeSong(const QString &id, const QString &title, const QString &artist, const QString &album,
              std::optional<QDateTime> created, int duration = 100)
{
    Song s;
    s.id = id;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.createTime = created;
    s.albumId = "al-" + album;
    s.artistId = "ar-" + artist;
    s.type = "music";
    s.duration = duration;
    // Comes after the names are set, since the sort letters are derived from them. A test that
    // changes a title later calls it again before saving.
    s.fillSortLetters();
    return s;
}

// Everything a read gives of each song, in order: the row, the derived keys
// and the local data.
QStringList describe(const QList<Song> &songs)
{
    QStringList out;
    for (const Song &s : songs) {
        QStringList parts;
        const Row row = s.toRow();
        // Nulls get a text of their own. Otherwise a null column and an empty string would both
        // join as nothing, and a read that mixed them up would still compare equal.
        for (const QVariant &v : row.values())
            parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        if (s.localInfo) {
            const LocalSongInfo &l = *s.localInfo;
            // An unset field is written as "-" or -1, while a song with no local record at all
            // gives "<no local>" below, so a missing record and an empty one stay distinct.
            parts << l.cachedFilePath.value_or("-") << l.recommendDate.value_or("-")
                  << QString::number(l.lastQueueOrder.value_or(-1)) << QString::number(l.lyricOffset.value_or(-1))
                  << l.savedLyrics.value_or("-");
        } else {
            parts << QStringLiteral("<no local>");
        }
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

QStringList split(const char *ids)
{
    return QString::fromLatin1(ids).split(',', Qt::SkipEmptyParts);
}

using Write = std::function<void(LocalLibraryQueries &, Database &)>;

} // namespace

// Each test function, and each row of its data table, gets a new folder, database and query object
// from init(). The tests read through m_q, which may answer from memory, and compare the result
// with fresh() or with SQL run directly on the same database.
class TestSongCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyWritePathIsSeen_data();
    void everyWritePathIsSeen();
    void readsChangeNothing();
    void ordersWithTiesMatchSql_data();
    void ordersWithTiesMatchSql();
    void heldListsKeepTheirOrder();
    void slicedReadMatchesTheWholeRead_data();
    void slicedReadMatchesTheWholeRead();
    void searchFromMemoryMatchesSql_data();
    void searchFromMemoryMatchesSql();
    void likeContainsMatchesSqlite_data();
    void likeContainsMatchesSqlite();

private:
    // A read through queries that have no cache: what the database holds.
    QList<Song> fresh(SortType sort) const
    {
        // Built anew for each call on the same Database, so nothing is carried over from an
        // earlier read, while all that this connection can see is still visible.
        LocalLibraryQueries q(*m_db, {}, m_clock.get());
        return q.queryAllSongs(sort);
    }
    QList<Song> freshSearch(const QString &text) const
    {
        LocalLibraryQueries q(*m_db, {}, m_clock.get());
        return q.searchSongs(text);
    }

    // Declared so that destruction, which runs in reverse, takes the queries down before the clock
    // and the database they were built on, and the database before the folder that holds it.
    // cleanup() also starts with the queries and ends with the folder.
    std::unique_ptr<test::TempAppDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<LocalLibraryQueries> m_q;
};

void TestSongCache::init()
{
    m_dir = std::make_unique<test::TempAppDir>();
    m_db = std::make_unique<Database>(m_dir->paths().supportDir);
    // When a check in init() fails, QtTest skips the test function, so no test goes on with a
    // database that did not open.
    QVERIFY(m_db->open().ok());
    m_clock = std::make_unique<test::FakeClock>(at(2024, 5, 1, 12));
    m_q = std::make_unique<LocalLibraryQueries>(*m_db, std::function<ServerKind()>(), m_clock.get());
    // The titles and names mix letter case, Chinese text, numbers of different length, an accent,
    // a quote and a percent sign. s5 has no creation time, which puts it last in addTimeDesc,
    // after s4, s3, s2 and s1.
    QList<Song> songs{
        makeSong("s1", "Beta", "Zed", "Alpha", at(2020, 1, 1)),
        makeSong("s2", "alpha", "周杰伦", "范特西", at(2020, 1, 2), 200),
        makeSong("s3", "第10集", "Beyond", "Cat", at(2020, 1, 3), 500),
        makeSong("s4", "第2集", "Adele", "Dog", at(2020, 1, 4), 50),
        makeSong("s5", "Track 7", "mañana", "egg's 100%", std::nullopt, 250),
    };
    // Only s1 is given a local record, and only s1 and s3 are starred. The rows that clear a star
    // or a cached path rely on these values to have something to change.
    LocalSongInfo l1("s1");
    l1.cachedFilePath = "s1.mp3";
    songs[0].localInfo = l1;
    songs[0].starred = at(2021, 3, 1);
    songs[2].starred = at(2021, 1, 1);
    QVERIFY(m_q->saveSongs(songs));
}

void TestSongCache::cleanup()
{
    m_q.reset();
    m_db.reset();
    m_clock.reset();
    m_dir.reset();
}

// Each row is a function that writes in one way. It must alter something that describe() shows in
// at least one of the four orders, or the test rejects the row as proving nothing.
void TestSongCache::everyWritePathIsSeen_data()
{
    QTest::addColumn<Write>("write");
    // The result is dereferenced unchecked, so the id must be one that init() saved.
    auto song = [](LocalLibraryQueries &q, const char *id) { return *q.loadSongById(QString::fromLatin1(id)); };
    QTest::newRow("saveSong") << Write([song](LocalLibraryQueries &q, Database &) {
        Song s = song(q, "s3");
        s.title = "Zulu";
        s.fillSortLetters();
        QVERIFY(q.saveSong(s) > 0);
    });
    QTest::newRow("saveSong new") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.saveSong(makeSong("s9", "New", "Nu", "Nu", at(2021, 1, 1))) > 0);
    });
    QTest::newRow("saveSongs") << Write([song](LocalLibraryQueries &q, Database &) {
        Song a = song(q, "s1"), b = song(q, "s2");
        a.artist = "Aaron", b.album = "Zoo";
        QVERIFY(q.saveSongs({a, b}));
    });
    QTest::newRow("updateSongRow") << Write([song](LocalLibraryQueries &q, Database &) {
        Song s = song(q, "s4");
        s.playCount = 77;
        // The new time is older than that of s1, so s4 drops from first place in addTimeDesc to
        // fourth, just before the undated s5. The write thus changes the order of the list as well
        // as the content of a row.
        s.createTime = at(2019, 1, 1);
        QCOMPARE(q.updateSongRow(s), 1);
    });
    QTest::newRow("saveLocalSongInfo") << Write([](LocalLibraryQueries &q, Database &) {
        LocalSongInfo info("s2");
        info.savedLyrics = "la la";
        QVERIFY(q.saveLocalSongInfo(info));
    });
    QTest::newRow("saveLocalSongInfos") << Write([](LocalLibraryQueries &q, Database &) {
        LocalSongInfo a("s1"), b("s3");
        a.cachedFilePath.reset();
        b.lyricOffset = 120;
        QVERIFY(q.saveLocalSongInfos({a, b}));
    });
    QTest::newRow("saveQueueOrder") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.saveQueueOrder({"s4", "s2"}));
    });
    QTest::newRow("setSongStarred") << Write([](LocalLibraryQueries &q, Database &) { QVERIFY(q.setSongStarred("s5")); });
    QTest::newRow("clearSongStarred") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.clearSongStarred("s1"));
    });
    QTest::newRow("clearAllStarred") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.clearAllStarred());
    });
    QTest::newRow("setSongsStarredAt") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.setSongsStarredAt({{"s4", at(2022, 2, 2)}}));
    });
    QTest::newRow("deleteSongsByIds") << Write([](LocalLibraryQueries &q, Database &) {
        QVERIFY(q.deleteSongsByIds({"s2", "s5"}));
    });
    QTest::newRow("deleteAllSongs") << Write([](LocalLibraryQueries &q, Database &) { QVERIFY(q.deleteAllSongs()); });
    // This is called like a read, but it stands here as a write: the row passes only if the call
    // changes what a full read gives. The recommend date is among the fields describe() prints.
    QTest::newRow("getDailyRecommendedSongs") << Write([](LocalLibraryQueries &q, Database &) {
        QCOMPARE(q.getDailyRecommendedSongs("2024-05-01", SortType::nameAsc, 2, 300, true).size(), 2);
    });
    // Writes that do not go through the library queries.
    QTest::newRow("Database::exec") << Write([](LocalLibraryQueries &, Database &db) {
        QVERIFY(db.exec("UPDATE song SET title = 'Omega' WHERE _id = 's2'").ok());
    });
    QTest::newRow("own statement") << Write([](LocalLibraryQueries &, Database &db) {
        // There is no WHERE clause, but s1 is the only song saved with a cached path, so the
        // difference shows there.
        Statement st = db.prepare("update local_song set cached_file_path = null");
        QVERIFY(st.exec());
    });
    QTest::newRow("insert from a temp table") << Write([](LocalLibraryQueries &, Database &db) {
        // The first two statements fill and change only the temp table. main.song changes with the
        // third, whose rows come from a SELECT, and the id s8 makes the copy a new song instead of
        // replacing s1.
        QVERIFY(db.exec("CREATE TEMP TABLE t AS SELECT * FROM main.song WHERE _id = 's1'").ok());
        QVERIFY(db.exec("UPDATE temp.t SET _id = 's8', title = 'Copy'").ok());
        QVERIFY(db.exec("INSERT OR REPLACE INTO main.song SELECT * FROM temp.t").ok());
    });
    QTest::newRow("delete without where") << Write([](LocalLibraryQueries &, Database &db) {
        // SQLite can empty a table for such a statement without visiting its rows, and then it
        // calls no update hook. Change tracking that relied on that hook alone would miss this
        // write.
        Statement st = db.prepare("delete from song");
        QVERIFY(st.exec());
    });
    QTest::newRow("another connection") << Write([](LocalLibraryQueries &, Database &db) {
        // A plain SQLite handle shares nothing with db but the file. The change counters SQLite
        // keeps for db's own connection do not count this update, so it has to be noticed in
        // another way.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "UPDATE song SET artist = 'Elsewhere' WHERE _id = 's3'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    });
    // The sync's bulk writes: the other connection commits, this one reads.
    QTest::newRow("database thread") << Write([](LocalLibraryQueries &, Database &db) {
        DatabaseThread thread(db.folder());
        WriteBatch batch;
        batch.add(QStringLiteral("UPDATE song SET title = ? WHERE _id = 's5'"), {QStringLiteral("Threaded")});
        batch.add(QStringLiteral("DELETE FROM song WHERE _id = 's1'"));
        // waitFor blocks until the task has ended, so the batch has finished before the test reads
        // again. The lambda holds its own copy of the batch for use on the other thread.
        const Status written = QCoro::waitFor(thread.run([batch](Database &own) { return batch.run(own); }));
        // The condition inside the message keeps failure() from being called on a status that is
        // ok.
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.failure().message));
    });
    QTest::newRow("reopen after outside change") << Write([](LocalLibraryQueries &, Database &db) {
        // The update happens while db is closed, and m_q lives on through it. Records kept from
        // before close() must not be given out after open(), even though the new connection saw no
        // change take place.
        db.close();
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "UPDATE song SET album = 'Moved' WHERE _id = 's4'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        QVERIFY(db.open().ok());
    });
}

void TestSongCache::everyWritePathIsSeen()
{
    QFETCH(Write, write);
    // Each order is read from the database once, then from memory.
    const QList<SortType> orders{SortType::nameAsc, SortType::addTimeDesc, SortType::artistDesc, SortType::albumAsc};
    QStringList before;
    for (SortType sort : orders)
        before << describe(m_q->queryAllSongs(sort));
    QVERIFY(!m_q->searchSongs("a").isEmpty());
    QVERIFY(m_q->queryAllSongs(SortType::nameAsc).size() > 0);

    write(*m_q, *m_db);
    // A failed QVERIFY inside the write returns only from that lambda, so the failure has to be
    // looked for here before going on.
    if (QTest::currentTestFailed())
        return;

    QStringList after, wanted;
    for (SortType sort : orders) {
        after << describe(m_q->queryAllSongs(sort));
        wanted << describe(fresh(sort));
    }
    // Without this check, a write that altered nothing would pass even if the records in memory
    // were never refreshed.
    QVERIFY2(wanted != before, "the write must change what a read gives");
    QCOMPARE(after, wanted);
    QCOMPARE(describe(m_q->searchSongs("a")), describe(freshSearch("a")));
    // And once more from memory.
    QCOMPARE(describe(m_q->queryAllSongs(SortType::nameAsc)), describe(fresh(SortType::nameAsc)));
}

void TestSongCache::readsChangeNothing()
{
    const Database::ChangeStamp start = m_db->changeStamp();
    // Asking for the stamp must not move it, or the comparisons below would mean nothing.
    QCOMPARE(m_db->changeStamp(), start);
    m_q->queryAllSongs(SortType::nameAsc);
    m_q->searchSongs("a");
    m_q->loadSongListSongs("p1", SortType::addTimeAsc);
    QCOMPARE(m_db->changeStamp(), start);
    // A write that matches no row changes nothing either.
    QVERIFY(m_q->clearSongStarred("nope"));
    QCOMPARE(m_db->changeStamp(), start);
    // s1 already has a star from init(). Setting it again must still move the stamp.
    QVERIFY(m_q->setSongStarred("s1"));
    QVERIFY(!(m_db->changeStamp() == start));
}

void TestSongCache::ordersWithTiesMatchSql_data()
{
    QTest::addColumn<SortType>("sort");
    // SortType::random is included, so its order too must repeat from one read to the next and
    // agree with songOrderBy().
    for (SortType sort : {SortType::addTimeAsc, SortType::addTimeDesc, SortType::random, SortType::nameAsc,
                          SortType::nameDesc, SortType::artistAsc, SortType::artistDesc, SortType::albumAsc,
                          SortType::albumDesc})
        QTest::newRow(enumName(sort).toLatin1().constData()) << sort;
}

void TestSongCache::ordersWithTiesMatchSql()
{
    QFETCH(SortType, sort);
    // Few distinct keys and times, in a shuffled table order: most songs tie
    // with others, and ties must come in table order however often the
    // records were sorted in memory before.
    QVERIFY(m_q->deleteAllSongs());
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(11);
    // The names differ in just the ways where sorting in memory and in SQL could part: letter
    // case, digits inside text, a character outside the basic plane, an umlaut, an empty string
    // and a trailing space.
    const QStringList names{"Love", "love", "第2集", "第10集", "𝄞 clef", "Ünder", "zebra", "", "ab", "ab "};
    QList<Song> songs;
    for (int i = 0; i < 400; ++i) {
        auto pick = [&] { return names[int(rng() % names.size())]; };
        std::optional<QDateTime> created;
        // About one song in five gets no creation time and the rest fall on four days, so of 400
        // songs roughly 80 share each day and 80 have none. With ten names, about 40 songs share
        // each title.
        if (rng() % 5)
            created = at(2020, 1, 1 + int(rng() % 4));
        songs << makeSong(QStringLiteral("t%1").arg(i), pick(), pick(), pick(), created);
    }
    // Shuffling separates table order from the numbers in the ids, so ties sorted by id would not
    // pass by chance.
    std::shuffle(songs.begin(), songs.end(), rng);
    QVERIFY(m_q->saveSongs(songs));

    QString order = LocalLibraryQueries::songOrderBy(sort);
    QStringList expected;
    // The added rowid spells out the rule for ties: equal songs come in table order.
    Statement q = m_db->prepare(QStringLiteral("SELECT _id FROM song s ORDER BY ") + order + QStringLiteral(", rowid"));
    while (q.next())
        expected << q.text(0);
    // Sort the cache through every other order first.
    for (SortType other : {SortType::albumDesc, SortType::addTimeAsc, SortType::nameDesc, SortType::artistAsc})
        m_q->queryAllSongs(other);
    QCOMPARE(idsOf(m_q->queryAllSongs(sort)), expected);
    QCOMPARE(idsOf(fresh(sort)), expected);
    // The first rows a list shows before the whole read are the same rows, ties included.
    QCOMPARE(idsOf(m_q->queryFirstSongs(sort, 50)), expected.mid(0, 50));
    QVERIFY(m_q->allSongsInMemory(sort));
    // With the records released, the next call cannot be served from them. Its limit of 1000
    // exceeds the 400 songs, so it must return the complete list.
    m_q->releaseSongCache();
    QVERIFY(!m_q->allSongsInMemory(sort));
    QCOMPARE(idsOf(m_q->queryFirstSongs(sort, 1000)), expected);
}

void TestSongCache::slicedReadMatchesTheWholeRead_data()
{
    QTest::addColumn<int>("slice");
    QTest::addColumn<QString>("during"); // what happens at the first pause
    QTest::newRow("slices of 7") << 7 << "";
    QTest::newRow("one slice") << 1000 << "";
    QTest::newRow("a write at the first pause") << 7 << "write";
    QTest::newRow("the caller went away") << 7 << "stop";
}

void TestSongCache::slicedReadMatchesTheWholeRead()
{
    QFETCH(int, slice);
    QFETCH(QString, during);
    QVERIFY(m_q->deleteAllSongs());
    QList<Song> songs;
    // The 40 songs fall on five days, eight to a day. A slice of 7 therefore ends inside a group
    // of equal times, where an unstable order would lose or repeat a song.
    for (int i = 0; i < 40; ++i)
        songs << makeSong(QStringLiteral("x%1").arg(i), QStringLiteral("T%1").arg(i % 6), "A", "L",
                          at(2020, 1, 1 + i % 5));
    QVERIFY(m_q->saveSongs(songs));
    // Saving or earlier reads must not leave records behind that would let the sliced read skip
    // the database.
    m_q->releaseSongCache();
    int pauses = 0;
    // The reader awaits this between slices: true lets it go on, false tells it to stop. It
    // captures local variables by reference, which is fine because waitFor finishes the task
    // before they go out of scope.
    auto pause = [&]() -> QCoro::Task<bool> {
        ++pauses;
        // The late song is newer than all others, so in addTimeDesc it belongs before the seven
        // already read. Merely carrying on from the pause would miss it, yet the result must hold
        // all 41 songs.
        if (pauses == 1 && during == "write")
            m_q->saveSongs({makeSong("late", "Late", "A", "L", at(2021, 1, 1))});
        co_return !(pauses == 1 && during == "stop");
    };
    const QList<Song> sliced = QCoro::waitFor(m_q->queryAllSongsInSlices(SortType::addTimeDesc, slice, pause));
    if (during == "stop") {
        // A stopped read returns just its first slice, and that part must not be kept as if it
        // were the whole list.
        QCOMPARE(sliced.size(), qsizetype(slice));
        QVERIFY(!m_q->allSongsInMemory(SortType::addTimeDesc));
        return;
    }
    QVERIFY(m_q->allSongsInMemory(SortType::addTimeDesc));
    QCOMPARE(describe(sliced), describe(fresh(SortType::addTimeDesc)));
    QCOMPARE(sliced.size(), during == "write" ? 41 : 40);
    if (slice == 7)
        QVERIFY(pauses >= 40 / 7);
}

void TestSongCache::heldListsKeepTheirOrder()
{
    // This list is held while the same songs are read in another order. Sorting for the second
    // read must not rearrange the first.
    const QList<Song> byName = m_q->queryAllSongs(SortType::nameAsc);
    const QStringList names = idsOf(byName);
    const QList<Song> byTime = m_q->queryAllSongs(SortType::addTimeDesc);
    QCOMPARE(idsOf(byName), names);
    QCOMPARE(idsOf(byTime), split("s4,s3,s2,s1,s5"));
    // A caller changing its list changes nothing for the next reader.
    QList<Song> mine = m_q->queryAllSongs(SortType::addTimeDesc);
    // The first entry is s4, titled 第2集. The next reader must still find that title and all five
    // songs.
    mine[0].title = "Changed";
    mine.removeLast();
    QCOMPARE(m_q->queryAllSongs(SortType::addTimeDesc).first().title, QStringLiteral("第2集"));
    QCOMPARE(m_q->queryAllSongs(SortType::addTimeDesc).size(), 5);
}

void TestSongCache::searchFromMemoryMatchesSql_data()
{
    QTest::addColumn<QString>("text");
    // The percent sign, underscore and backslash have a meaning in LIKE patterns but must be
    // searched for as plain characters, as in the album "egg's 100%". Ñ and ñ are both tried
    // because SQLite's own LIKE ignores case only for ASCII letters.
    for (const char *text : {"a", "A", "alpha", "集", "第1", "杰伦", "'s 100%", "%", "_", "\\", "Ñ", "ñ", "", "zzz"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestSongCache::searchFromMemoryMatchesSql()
{
    QFETCH(QString, text);
    // init() has just made m_q and no full read has taken place yet, so this search is answered by
    // the database.
    const QList<Song> cold = m_q->searchSongs(text);
    QVERIFY(!m_q->queryAllSongs(SortType::nameAsc).isEmpty()); // now from memory
    QCOMPARE(describe(m_q->searchSongs(text)), describe(cold));
    QCOMPARE(describe(cold), describe(freshSearch(text)));
}

void TestSongCache::likeContainsMatchesSqlite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::newRow("ascii case") << "Hello World" << "wORLD";
    QTest::newRow("no match") << "Hello" << "help";
    QTest::newRow("non-ascii case does not fold") << "École" << "éCOLE";
    QTest::newRow("non-ascii same case") << "École" << "Éco";
    QTest::newRow("chinese") << "我们的爱情" << "的爱";
    // The clef takes two UTF-16 units in a QString. The needle must match both of them and then
    // still ignore case for the ASCII letter that follows.
    QTest::newRow("surrogate pair") << "a𝄞b" << "𝄞B";
    QTest::newRow("empty needle") << "x" << "";
    QTest::newRow("empty text") << "" << "x";
    QTest::newRow("needle longer") << "ab" << "abc";
    QTest::newRow("wildcards literal") << "50% off_now" << "% OFF_";
    QTest::newRow("percent not wild") << "abc" << "a%c";
    QTest::newRow("at the end") << "xxxyz" << "YZ";
    // At the first position two characters match and the third does not. The search must go on
    // from the second position, not after the matched part, to find aab.
    QTest::newRow("overlap") << "aaab" << "aab";
}

void TestSongCache::likeContainsMatchesSqlite()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    // The table has no column for the expected result, since SQLite itself supplies it. The escape
    // character is a single backslash once C++ has read the literal, and likePattern() must escape
    // the needle with the same one.
    Statement q = m_db->prepare("SELECT ? LIKE ? ESCAPE '\\'");
    q.bind(1, text).bind(2, LocalLibraryQueries::likePattern(needle));
    QVERIFY(q.next());
    QCOMPARE(SongCache::likeContains(text, needle), q.integer(0) == 1);
}

// No GUI is needed, but this main still creates a QCoreApplication, which the event loop behind
// QCoro::waitFor depends on.
QTEST_GUILESS_MAIN(TestSongCache)
#include "tst_songcache.moc"
