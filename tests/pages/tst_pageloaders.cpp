/*
 * Checks the loader functions that group duplicate songs, rank the copies within a group, find
 * songs stored at an odd folder depth and derive an artist key for a server kind. The grouping,
 * depth and key tests pass plain strings or Song lists. The two detail tests first save songs into
 * a StoreFixture library, because loadDuplicateDetail gets only ids and reads the rest from the
 * library. Results are compared as ordered id lists, so a change in order fails a test just as a
 * missing song does.
 */
#include "pages/loaders/PageLoaders.h"

#include "SongListFixture.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// The id serves as the title too, so the path is the only value a depth test has to think about.
Song atPath(const QString &id, const QString &path)
{
    Song s = listSong(id, id);
    s.path = path;
    return s;
}

} // namespace

class TestPageLoaders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void duplicateKeys_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // The keys meet only if letter case, the bracketed text in either bracket style and the
        // blank before it are all ignored: both sides come down to the same single letter.
        QTest::newRow("ascii and full-width brackets") << "X (Live)" << "x（Remix）" << true;
        QTest::newRow("white space") << "X Y" << "XY" << true;
        // A bracket ends at the nearest closing one. "(1)" and "(2)" are cut separately and the
        // blanks go, which leaves "AB"; a cut from the first "(" to the last ")" would leave "A"
        // and fail.
        QTest::newRow("shortest bracket") << "A (1) B (2)" << "AB" << true;
        QTest::newRow("different") << "X" << "Y" << false;
    }
    void duplicateKeys()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(duplicateKeyOf(a) == duplicateKeyOf(b), same);
    }

    void duplicateGroupsLargestFirst()
    {
        // Songs 1, 4 and 7 share one key and 3, 5 and 6 another, through case and a trailing
        // blank. "Solo" has no partner, so it must not form a group of one.
        const QList<Song> songs{listSong("1", "X (Live)"), listSong("2", "Solo"), listSong("3", "Y"),
                                listSong("4", "x（Remix）"), listSong("5", "Y "), listSong("6", "y"),
                                listSong("7", "X")};
        const QList<DuplicateGroup> groups = findDuplicateGroups(songs);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].title, QStringLiteral("X")); // three each: first appearance order kept
        QCOMPARE(idsOf(groups[0].songs), (QStringList{"1", "4", "7"}));
        QCOMPARE(idsOf(groups[1].songs), (QStringList{"3", "5", "6"}));
        // The cover comes from the first song of the group, here id 1.
        QCOMPARE(groups[0].cover.id, QStringLiteral("1"));
    }

    void duplicateDetailReasons()
    {
        StoreFixture store;
        QVERIFY(store.open());
        Song a = listSong("a", "Same", "A", "Same", 1); // title = album, highest bit rate alone, oldest year
        a.bitRate = 999;
        a.year = 1990;
        Song b = listSong("b", "Same", "A", "Other", 2); // starred, in a playlist
        b.starred = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        // Both b and c get 2000, so 1990 leaves a as the single earliest one.
        b.year = 2000;
        Song c = listSong("c", "Same", "A", "Third", 3); // nothing
        c.year = 2000;
        QVERIFY(store.library->saveSongs({a, b, c}));
        SongList list;
        list.id = QStringLiteral("p1");
        list.name = QStringLiteral("P");
        store.library->saveSongListRow(list);
        SongListRelation r;
        r.songListId = QStringLiteral("p1");
        r.songId = QStringLiteral("b");
        r.removeId = QStringLiteral("0");
        QVERIFY(store.library->insertSongListRelations({r}));

        const QList<DuplicateSongRow> rows = loadDuplicateDetail(*store.library, {"a", "b", "c"});
        // A copy without a reason is still returned, as the last row with an empty reason list.
        QCOMPARE(rows.size(), 3);
        // b: loved 5 + in playlist 4 = 9; a: bit rate 3 + same album 1 + earliest 2 = 6.
        QCOMPARE(rows[0].id, QStringLiteral("b"));
        QCOMPARE(rows[0].reasons, (QList<DuplicateReason>{DuplicateReason::loved, DuplicateReason::inPlaylist}));
        QCOMPARE(rows[0].playlistCount, 1);
        QCOMPARE(rows[1].id, QStringLiteral("a"));
        QCOMPARE(rows[1].reasons, (QList<DuplicateReason>{DuplicateReason::maxBitrate, DuplicateReason::sameAlbumName,
                                                          DuplicateReason::earliestReleaseDate}));
        QCOMPARE(rows[2].reasons, QList<DuplicateReason>{});
    }

    void sharedHighestBitRateCountsForNone()
    {
        StoreFixture store;
        QVERIFY(store.open());
        // Neither song gets a bit rate of its own here, unlike the 999 above, so no copy stands
        // out and the reason must be absent from both.
        Song a = listSong("a", "T", "A", "L1", 1), b = listSong("b", "T", "A", "L2", 2);
        QVERIFY(store.library->saveSongs({a, b}));
        for (const DuplicateSongRow &row : loadDuplicateDetail(*store.library, {"a", "b"}))
            QVERIFY(!row.reasons.contains(DuplicateReason::maxBitrate));
    }

    void unorganized_data()
    {
        QTest::addColumn<QList<Song>>("songs");
        QTest::addColumn<QStringList>("expected");
        // The nine songs mix depths as well, five at 4 and four at 3, yet expect nothing. The ten
        // have a clear main depth, and the two that differ use backslashes, which must count as
        // separators for "a\b\d.mp3" to have three parts.
        QList<Song> nine, ten, level;
        for (int i = 0; i < 9; ++i)
            nine.append(atPath(QString::number(i), i < 5 ? "a/b/c/d.mp3" : "a/b/d.mp3"));
        for (int i = 0; i < 10; ++i)
            ten.append(atPath(QString::number(i), i < 8 ? "a/b/c/d.mp3" : "a\\b\\d.mp3"));
        for (int i = 0; i < 10; ++i)
            level.append(atPath(QString::number(i), "a/b/c/d.mp3"));
        QTest::newRow("nine songs") << nine << QStringList{};
        QTest::newRow("eight at depth 4, two at 3") << ten << QStringList{"8", "9"};
        QTest::newRow("one depth") << level << QStringList{};
    }
    void unorganized()
    {
        QFETCH(QList<Song>, songs);
        QFETCH(QStringList, expected);
        QCOMPARE(idsOf(findUnorganizedSongs(songs)), expected);
    }

    void audioStationArtistKey()
    {
        // For Audio Station the key stops at the blank, a name without one stays whole, and
        // Navidrome keeps the full name.
        QCOMPARE(artistKeyFor(ServerKind::audioStation, "Name 12"), QStringLiteral("Name"));
        QCOMPARE(artistKeyFor(ServerKind::audioStation, "NoBlank"), QStringLiteral("NoBlank"));
        QCOMPARE(artistKeyFor(ServerKind::navidrome, "Name 12"), QStringLiteral("Name 12"));
    }
};

QTEST_GUILESS_MAIN(TestPageLoaders)
#include "tst_pageloaders.moc"
