/*
 * Runs LocalLibraryQueries against a real SQLite database in a temporary directory and compares
 * the ids, fields and counts it returns with values worked out by hand. init() builds a small
 * library of five songs and two playlists before every test function and every data row, and
 * cleanup() tears it down, so no test sees another's changes. Most expected results follow from
 * that library, so a changed song there shifts expectations throughout. The _data slots supply
 * rows of sort orders or query texts with the expected id order. Albums, artists and folders start
 * empty and are saved by the tests that need them.
 */
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "core/library/DateTimeText.h"
#include "core/library/SortKeys.h"

#include "support/RecordIds.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/TempAppDir.h"

#include <QtTest>

#include <sqlite3.h>

#include <memory>
#include <random>

using namespace lumora;
using lumora::test::idsOf;

// QTest::addColumn and QFETCH carry values by metatype, so SortType is registered here. The macro
// specializes a Qt template and has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(SortType)

namespace {

// Builds a local time on the full hour. Stored texts carry no zone offset: at(2024, 5, 1, 12) is
// expected in the database as "2024-05-01T12:00:00.000".
QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
}

// Sets the fields that the sort orders and filters depend on. Play counts, folder, disc and track,
// album artist and local data stay unset, and callers add them where a test needs them.
Song makeSong(const QString &id, const QString &title, const QString &artist, const QString &album,
              std::optional<QDateTime> created, std::optional<int> year, std::optional<QDateTime> starred,
              const QString &albumId, const QString &artistId, int duration)
{
    Song s;
    s.id = id;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.createTime = created;
    s.year = year;
    s.starred = starred;
    s.albumId = albumId;
    s.artistId = artistId;
    s.type = "music";
    s.duration = duration;
    // Comes after the texts are set, because sort keys such as titleAlpha derive from them: "Beta"
    // gives "beta".
    s.fillSortLetters();
    return s;
}


// Keeps the order of the ids, since the tests compare order as well as content. The text is read
// as Latin-1, which is enough for the plain ids used here, and empty parts are dropped.
QStringList split(const char *ids)
{
    return QString::fromLatin1(ids).split(',', Qt::SkipEmptyParts);
}

// Leaves album artist and sync id unset. Tests about those fill them in afterwards, and
// staleRowsAndRelations() relies on an album without a sync id.
Album makeAlbum(const QString &id, const QString &title, const QString &artist, std::optional<int> year,
                const QDateTime &created,
                const QString &artistId)
{
    Album a;
    a.id = id;
    a.title = title;
    a.artist = artist;
    a.year = year;
    a.coverArtId = "c" + id;
    a.createTime = created;
    a.artistId = artistId;
    // The keys derive from title and artist, so both must be set before this call.
    a.fillSortKeys();
    return a;
}

} // namespace

// QtTest finds the tests by reflection: private slots run in declaration order, init() and
// cleanup() wrap each run, and a slot named x_data feeds the slot x. A test declared outside this
// section would compile but not run.
class TestQueries : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void queryAllSongs_data();
    void queryAllSongs();
    void fullReadsMatchSqlOrder();
    void songFilters_data();
    void songFilters();
    void albumSongsTieOnDiscAndTrack();
    void searchMatchesWildcardsLiterally_data();
    void searchMatchesWildcardsLiterally();
    void songListSongs_data();
    void songListSongs();
    void songReadsCarryLocalData();
    void badRowKeepsOtherRows();
    void findSongsByPathOrTitle();
    void counts();

    void saveSongRoundTrip();
    void saveKeepsLastPlayProgress();
    void updateSongRow();
    void localSongInfos();
    void queueOrderCreatesMissingRows();
    void starring();
    void dailyRecommendation();
    void idListsPastTheVariableLimit();
    void idListsPastTheDefaultVariableLimit();
    void deletes();

    void albumsBySortType_data();
    void albumsBySortType();
    void homeAndPlayedAlbums();
    void albumsOfUnknownYear();
    void songsTakeTheAlbumArtistOfTheirAlbum();
    void audioStationKeys();
    void artists();
    void folderView();
    void staleRowsAndRelations();
    void songListRows();
    void relations();
    void closedDatabaseGivesNothing();

private:
    // Members are destroyed in reverse order of declaration, so m_q goes before the clock and the
    // database it was given, and the database goes before the directory that holds its file.
    std::unique_ptr<test::TempAppDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<test::FakeClock> m_clock;
    // Read through the callback handed to m_q, so a test can change the server kind without
    // building a new query object.
    ServerKind m_kind = ServerKind::subsonic;
    std::unique_ptr<LocalLibraryQueries> m_q;
};

void TestQueries::init()
{
    m_dir = std::make_unique<test::TempAppDir>();
    m_db = std::make_unique<Database>(m_dir->paths().supportDir);
    // A failed check inside init() makes QtTest skip the test body, so tests can take an open
    // database for granted.
    QVERIFY(m_db->open().ok());
    // The time stands still at noon, which lets starring() compare a stored time exactly.
    m_clock = std::make_unique<test::FakeClock>(at(2024, 5, 1, 12));
    m_kind = ServerKind::subsonic;
    // The lambda captures this and not the value, so a later change of m_kind is seen. The clock
    // is passed as a raw pointer and stays owned by the test.
    m_q = std::make_unique<LocalLibraryQueries>(*m_db, [this] { return m_kind; }, m_clock.get());

    // The gaps are deliberate inputs for the tests: s2 has no star, s4 no year and s5 no creation
    // time. Titles and artists mix Latin and Chinese text, and s5's album holds a quote and a
    // percent sign for the search tests. Durations matter to the daily pick: s3 at 500 is the one
    // song not below 300.
    QList<Song> songs{
        makeSong("s1", "Beta", "Zed", "Alpha", at(2020, 1, 1), 2005, at(2021, 3, 1), "al1", "ar1", 100),
        makeSong("s2", "alpha", "周杰伦", "范特西", at(2020, 1, 2), 2001, std::nullopt, "al1", "ar2", 200),
        makeSong("s3", "第10集", "Beyond", "Cat", at(2020, 1, 3), 2010, at(2021, 1, 1), "al2", "ar3", 500),
        makeSong("s4", "第2集", "Adele", "Dog", at(2020, 1, 4), std::nullopt, at(2021, 2, 1), "al2", "ar3", 50),
        makeSong("s5", "Track 7", "mañana", "egg's 100%", std::nullopt, 1999, at(2021, 4, 1), "al3", "ar4", 250),
    };
    // Play counts and times are chosen to rank differently: by count the order is s3 (9), s1 (5),
    // s4 (1), by last play it is s1, s4, s3. s2 and s5 remain unplayed.
    songs[0].playCount = 5;
    songs[0].lastPlayTime = at(2024, 1, 3);
    songs[0].folderId = "music/A";
    songs[0].path = "music/A/beta.mp3";
    songs[0].discNumber = 1;
    songs[0].track = 2;
    // s2 belongs to artist ar2 but has ar1 as album artist, so a query for ar1 must look at both
    // ids to find it.
    songs[1].albumArtistId = "ar1";
    songs[1].folderId = "music/A";
    songs[1].discNumber = 1;
    songs[1].track = 1;
    songs[2].playCount = 9;
    songs[2].lastPlayTime = at(2024, 1, 1);
    songs[2].folderId = "music/B";
    songs[3].playCount = 1;
    songs[3].lastPlayTime = at(2024, 1, 2);
    // Only s1 and s3 get local data. The progress of 42 on s1 is what later tests look for to
    // prove that unrelated writes leave it alone.
    LocalSongInfo l1("s1");
    l1.cachedFilePath = "s1.mp3";
    l1.lastPlayProgress = 42;
    songs[0].localInfo = l1;
    LocalSongInfo l3("s3");
    l3.cachedFilePath = "s3.flac";
    l3.lyricOffset = 300;
    songs[2].localInfo = l3;
    QVERIFY(m_q->saveSongs(songs));

    // The last value is the remove id. For p2 the ids 9, 10 and 11 are chosen because text order
    // (10, 11, 9) and number order differ, which relations() checks. s1 is in both lists.
    QVERIFY(m_q->insertSongListRelations({{"p1", "list one", "s3", "", 0, "0"},
                                          {"p1", "list one", "s1", "", 1, "1"},
                                          {"p1", "list one", "s5", "", 2, "2"},
                                          {"p2", "list two", "s1", "", 0, "9"},
                                          {"p2", "list two", "s2", "", 1, "10"},
                                          {"p2", "list two", "s4", "", 2, "11"}}));
    // The last argument is the stored song count. It is right for p1, while p2 claims 7 with three
    // relations, which songListRows() expects to be corrected. p2 is also created later and so is
    // listed first.
    QVERIFY(m_q->saveSongListRow(SongList(at(2023, 1, 1), "p1", "list one", "me", at(2023, 1, 1), 3)) > 0);
    QVERIFY(m_q->saveSongListRow(SongList(at(2023, 6, 1), "p2", "list two", "me", at(2023, 6, 1), 7)) > 0);
}

void TestQueries::cleanup()
{
    // The query object uses the database and the clock, so it goes first, and the database is
    // released before the directory its file lies in.
    m_q.reset();
    m_db.reset();
    m_clock.reset();
    m_dir.reset();
}

void TestQueries::queryAllSongs_data()
{
    QTest::addColumn<SortType>("sort");
    QTest::addColumn<QStringList>("ids");
    // s5 has no creation time and comes first ascending and last descending, as SQLite orders
    // nulls.
    QTest::newRow("addTimeAsc") << SortType::addTimeAsc << split("s5,s1,s2,s3,s4");
    QTest::newRow("addTimeDesc") << SortType::addTimeDesc << split("s4,s3,s2,s1,s5");
    // The order is alpha, Beta, 第2集, 第10集, Track 7. Case does not count, 第 falls between B and T
    // as its pinyin would, and digits compare as numbers, so 2 comes before 10.
    QTest::newRow("nameAsc") << SortType::nameAsc << split("s2,s1,s4,s3,s5");
    QTest::newRow("nameDesc") << SortType::nameDesc << split("s5,s3,s4,s1,s2");
    // Adele, Beyond, mañana, Zed, 周杰伦: the Chinese name comes after Zed, in line with "zhou"
    // following "zed".
    QTest::newRow("artistAsc") << SortType::artistAsc << split("s4,s3,s5,s1,s2");
    QTest::newRow("artistDesc") << SortType::artistDesc << split("s2,s1,s5,s3,s4");
    // At this level random does not shuffle. It gives the same order as addTimeDesc.
    QTest::newRow("random") << SortType::random << split("s4,s3,s2,s1,s5");
    QTest::newRow("albumAsc") << SortType::albumAsc << split("s1,s3,s4,s5,s2");
    QTest::newRow("albumDesc") << SortType::albumDesc << split("s2,s5,s4,s3,s1");
    // A song without a star counts as earliest, so s2 leads here and ends the descending row. The
    // others follow their star months, January to April.
    QTest::newRow("starTimeAsc") << SortType::starTimeAsc << split("s2,s3,s4,s1,s5");
    QTest::newRow("starTimeDesc") << SortType::starTimeDesc << split("s5,s1,s4,s3,s2");
    // s4 has no year: after every known one, either way.
    QTest::newRow("publishTimeAsc") << SortType::publishTimeAsc << split("s5,s2,s1,s3,s4");
    QTest::newRow("publishTimeDesc") << SortType::publishTimeDesc << split("s3,s1,s2,s5,s4");
}

void TestQueries::queryAllSongs()
{
    QFETCH(SortType, sort);
    QFETCH(QStringList, ids);
    QCOMPARE(idsOf(m_q->queryAllSongs(sort)), ids);
}

void TestQueries::fullReadsMatchSqlOrder()
{
    // Full reads sort in memory; on a larger, shuffled library they must give
    // exactly what ORDER BY on the stored columns gives.
    QVERIFY(m_q->deleteAllSongs());
    QList<Song> songs;
    // The fixed seed makes the generator repeat the same sequence on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(5);
    // Indexing picks single UTF-16 units. 𝄞 takes two of them, so half of a pair can end up alone
    // in a text, and the two sort paths must agree on that too.
    const QString pool = QStringLiteral("ab周杰伦Zz9第集𝄞é");
    QSet<QString> titles, artists, albums;
    // Runs until 300 songs are accepted, not for 300 tries. i also counts rejected tries, so ids
    // stay unique but may have gaps.
    for (int i = 0; songs.size() < 300; ++i) {
        QString title, artist, album;
        for (int k = 0; k < 6; ++k) {
            title += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(rng)];
            artist += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(rng)];
            album += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(rng)];
        }
        // Every 17th try (0, 17, 34 and so on) has no creation time. The others get a random whole
        // minute within about 69 days of the start.
        Song s = makeSong(QStringLiteral("r%1").arg(i), title, artist, album,
                          i % 17 == 0 ? std::nullopt : std::optional<QDateTime>(at(2020, 1, 1).addSecs(qint64(rng() % 100000) * 60)),
                          2000, std::nullopt, "al", "ar", 10);
        // Rejects a song whose title, artist or album key was seen before. With unique keys the
        // order has no ties, and the two results can be compared id by id.
        const QString t = songTitleSortKey(title), a = nameSortKey(artist), b = nameSortKey(album);
        const QString created = s.createTime ? dateTimeToRowText(*s.createTime) : QString();
        // The titles set also holds the creation times, so one set guards both. The time is
        // checked only when there is one, or the second song without a time would be rejected.
        if (titles.contains(t) || artists.contains(a) || albums.contains(b) || (s.createTime && titles.contains(created)))
            continue;
        titles << t << created;
        artists << a;
        albums << b;
        s.titleAlpha.clear(); // the store derives the keys itself
        songs.append(s);
    }
    // Shuffling separates the insertion order from the generated order, so a result that merely
    // followed rowid would not match.
    std::shuffle(songs.begin(), songs.end(), rng);
    QVERIFY(m_q->saveSongs(songs));
    for (SortType sort : {SortType::nameAsc, SortType::nameDesc, SortType::artistAsc, SortType::artistDesc,
                          SortType::albumAsc, SortType::albumDesc, SortType::addTimeAsc, SortType::addTimeDesc}) {
        QStringList expected;
        // The reference order uses the same ORDER BY text the query class offers for this sort,
        // with rowid added to settle ties.
        Statement q = m_db->prepare(QStringLiteral("SELECT _id FROM song s ORDER BY ") + LocalLibraryQueries::songOrderBy(sort)
                                    + QStringLiteral(", rowid"));
        while (q.next())
            expected << q.text(0);
        // Checked first and for each sort, so a lost row shows up as a count and not as a long
        // list difference.
        QCOMPARE(idsOf(m_q->queryAllSongs(sort)).size(), expected.size());
        if (sort != SortType::addTimeAsc && sort != SortType::addTimeDesc) {
            QCOMPARE(idsOf(m_q->queryAllSongs(sort)), expected);
        } else {
            // Songs without a time tie; compare the times only.
            QStringList got, want;
            for (const Song &s : m_q->queryAllSongs(sort))
                got << (s.createTime ? dateTimeToRowText(*s.createTime) : QString());
            for (const QString &id : expected)
                want << (m_q->loadSongById(id)->createTime ? dateTimeToRowText(*m_q->loadSongById(id)->createTime) : QString());
            QCOMPARE(got, want);
        }
    }
}

// Each query is a kind followed by its arguments, parted by colons, and songFilters() turns it
// into a call. Arguments therefore cannot contain a colon, and sort names must be spelled like the
// SortType values.
void TestQueries::songFilters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("ids");
    // As in the full read, random means newest first here: s4, s3, s1, then s5 without a creation
    // time. s2 has no star and is left out.
    QTest::newRow("starred random") << "starred:random" << split("s4,s3,s1,s5");
    QTest::newRow("starred starTimeDesc") << "starred:starTimeDesc" << split("s5,s1,s4,s3");
    QTest::newRow("folder A addTimeAsc") << "folder:music/A:addTimeAsc" << split("s1,s2");
    QTest::newRow("folder A nameDesc") << "folder:music/A:nameDesc" << split("s1,s2");
    QTest::newRow("folder missing") << "folder:none:nameAsc" << QStringList();
    QTest::newRow("album al1 nameAsc") << "album:al1:nameAsc" << split("s2,s1");
    QTest::newRow("album al2 addTimeDesc") << "album:al2:addTimeDesc" << split("s4,s3");
    // "Bey" is only part of the artist name Beyond, so the artist filter has to match partial
    // names. s4 by Adele is in the same album and must drop out.
    QTest::newRow("album al2 artist Bey") << "albumArtist:al2:Bey" << split("s3");
    // s1 matches by its artist id, s2 by its album artist id.
    QTest::newRow("artist ar1 (also album artist)") << "artist:ar1" << split("s2,s1");
    QTest::newRow("artist ar3") << "artist:ar3" << split("s4,s3");
    // The result is newest first and not in the order asked for, and an unknown id is skipped
    // without failing the rest.
    QTest::newRow("by ids") << "ids:s1,s3,nope" << split("s3,s1");
    // Songs that were never played, s2 and s5, do not appear in this list or in the recent one.
    QTest::newRow("most played") << "mostPlayed" << split("s3,s1,s4");
    QTest::newRow("recently played") << "recent" << split("s1,s4,s3");
    QTest::newRow("cached") << "cached" << split("s3,s1");
}

void TestQueries::songFilters()
{
    QFETCH(QString, query);
    QFETCH(QStringList, ids);
    const QStringList p = query.split(':');
    // The result is dereferenced directly, so each sort name in the data rows must exist in
    // SortType.
    auto sort = [](const QString &name) { return *enumFromName<SortType>(name); };
    // Stays empty when no branch matches the kind, which then fails any row that expects ids.
    QList<Song> got;
    if (p[0] == "starred")
        got = m_q->queryStarredSongs(sort(p[1]));
    else if (p[0] == "folder")
        got = m_q->querySongsOfFolder(p[1], sort(p[2]));
    else if (p[0] == "album")
        got = m_q->querySongsOfAlbum(p[1], sort(p[2]));
    else if (p[0] == "albumArtist")
        got = m_q->querySongsOfAlbum(p[1], SortType::nameAsc, p[2]);
    else if (p[0] == "artist")
        got = m_q->querySongsOfArtist(p[1]);
    else if (p[0] == "ids")
        got = m_q->querySongsByIds(p[1].split(','));
    else if (p[0] == "mostPlayed")
        got = m_q->queryMostPlayedSongs();
    else if (p[0] == "recent")
        got = m_q->queryRecentlyPlayedSongs();
    else if (p[0] == "cached")
        got = m_q->queryCachedSongs();
    QCOMPARE(idsOf(got), ids);
}

// Title and creation time are equal for all three, so disc and then track must decide: t3 (1, 1),
// t2 (1, 2), t1 (2, 1). They are saved in the opposite order, so insertion order cannot produce
// the result.
void TestQueries::albumSongsTieOnDiscAndTrack()
{
    Song a = makeSong("t1", "Same", "x", "y", at(2020, 5, 1), 2000, std::nullopt, "alX", "ar", 10);
    // Copied before a gets its disc and track, so each copy sets its own.
    Song b = a, c = a;
    a.discNumber = 2, a.track = 1;
    b.id = "t2", b.discNumber = 1, b.track = 2;
    c.id = "t3", c.discNumber = 1, c.track = 1;
    QVERIFY(m_q->saveSongs({a, b, c}));
    QCOMPARE(idsOf(m_q->querySongsOfAlbum("alX", SortType::nameAsc)), split("t3,t2,t1"));
}

void TestQueries::searchMatchesWildcardsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // "第1" is found in 第10集 but not in 第2集, so two characters are enough for a match inside a
    // title.
    QTest::newRow("two characters") << "第1" << split("s3");
    QTest::newRow("chinese in title") << "集" << split("s4,s3");
    QTest::newRow("artist") << "杰伦" << split("s2");
    // s2 matches by its title and s1 by its album.
    QTest::newRow("album, case-insensitive") << "ALPHA" << split("s2,s1");
    QTest::newRow("quote and percent") << "'s 100%" << split("s5");
    // As a LIKE wildcard this would match all five songs. Only the album of s5 contains the
    // character itself.
    QTest::newRow("percent alone") << "%" << split("s5");
    // Read as a pattern, this would match "Beta".
    QTest::newRow("underscore is not a wildcard") << "Bet_" << QStringList();
    QTest::newRow("backslash") << "\\" << QStringList();
    // Must be treated as text to look for, and no song contains it.
    QTest::newRow("sql text") << "x' OR '1'='1" << QStringList();
}

void TestQueries::searchMatchesWildcardsLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QCOMPARE(idsOf(m_q->searchSongs(text)), ids);
}

void TestQueries::songListSongs_data()
{
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<SortType>("sort");
    QTest::addColumn<QStringList>("ids");
    // For a playlist the add time means the position in the list: s3, s1, s5, although s5 has no
    // creation time of its own and s3 is the newest of them.
    QTest::newRow("addTimeAsc is list order") << "p1" << SortType::addTimeAsc << split("s3,s1,s5");
    QTest::newRow("addTimeDesc is reversed") << "p1" << SortType::addTimeDesc << split("s5,s1,s3");
    QTest::newRow("nameAsc") << "p1" << SortType::nameAsc << split("s1,s3,s5");
    QTest::newRow("artistAsc") << "p2" << SortType::artistAsc << split("s4,s1,s2");
    // The years are 2005 and 2001. s4 has none and comes last, as in the full read.
    QTest::newRow("publishTimeDesc") << "p2" << SortType::publishTimeDesc << split("s1,s2,s4");
    QTest::newRow("unknown list") << "p9" << SortType::addTimeAsc << QStringList();
}

void TestQueries::songListSongs()
{
    QFETCH(QString, playlist);
    QFETCH(SortType, sort);
    QFETCH(QStringList, ids);
    const QList<Song> songs = m_q->loadSongListSongs(playlist, sort);
    QCOMPARE(idsOf(songs), ids);
    // The remove id belongs to the playlist entry and not to the song, and init() gave "0" to s3
    // and "2" to s5. The id comparison above returns on a mismatch, so the indexes below exist.
    if (playlist == "p1" && sort == SortType::addTimeAsc) {
        QCOMPARE(songs[0].removeId, std::optional<QString>("0"));
        QCOMPARE(songs[2].removeId, std::optional<QString>("2"));
    }
}

void TestQueries::songReadsCarryLocalData()
{
    const auto s1 = m_q->loadSongById("s1");
    QVERIFY(s1);
    QVERIFY(s1->localInfo);
    QCOMPARE(s1->localInfo->cachedFilePath, std::optional<QString>("s1.mp3"));
    // Not part of the song select: the record must say it was not read.
    QVERIFY(!s1->localInfo->knows(LocalSongInfo::LastPlayProgress));
    // s2 has no row in local_song, so the read must leave localInfo empty and not fill in a blank
    // record.
    const auto s2 = m_q->loadSongById("s2");
    QVERIFY(s2);
    QVERIFY(!s2->localInfo);
    QVERIFY(!m_q->loadSongById("nope"));
    QCOMPARE(s1->titleAlpha, QStringLiteral("beta"));
}

void TestQueries::badRowKeepsOtherRows()
{
    // SQLite accepts text in these columns, which is how unreadable values can get into a row.
    // Only s1 is damaged.
    QVERIFY(m_db->exec("UPDATE song SET create_time = 'last tuesday', year = 'MMV' WHERE _id = 's1'").ok());
    // Must exist before the read, since the warnings are logged while the row is converted.
    test::LogCapture log;
    const QList<Song> all = m_q->queryAllSongs(SortType::nameAsc);
    // One unreadable field costs neither its row nor the others: all five songs come back, and s1
    // merely lacks the two values.
    QCOMPARE(all.size(), 5);
    const Song s1 = *std::find_if(all.begin(), all.end(), [](const Song &s) { return s.id == "s1"; });
    QVERIFY(!s1.createTime);
    QVERIFY(!s1.year);
    QCOMPARE(s1.title, QStringLiteral("Beta"));
    QVERIFY(log.contains("song.create_time = last tuesday"));
    QVERIFY(log.contains("song.year = MMV"));
}

void TestQueries::findSongsByPathOrTitle()
{
    // The path alone is enough, even though no song has the title "nothing".
    QCOMPARE(idsOf(m_q->findSongsByPathOrTitle("music/A/beta.mp3", "nothing")), split("s1"));
    QCOMPARE(idsOf(m_q->findSongsByPathOrTitle("x", "alpha")), split("s2"));
    // A given artist narrows the title match, so the right title with the wrong artist finds
    // nothing.
    QCOMPARE(idsOf(m_q->findSongsByPathOrTitle("x", "alpha", QStringLiteral("someone"))), QStringList());
    QCOMPARE(idsOf(m_q->findSongsByPathOrTitle("x", "alpha", QStringLiteral("周杰伦"))), split("s2"));
    const QList<Song> found = m_q->findSongsByPathOrTitle("music/A/beta.mp3", "x");
    QVERIFY(!found.first().localInfo); // songs only
}

void TestQueries::counts()
{
    QCOMPARE(m_q->countLocalSongs(), 5);
    QCOMPARE(m_q->countStarredSongs(), 4);
}

void TestQueries::saveSongRoundTrip()
{
    Song s = makeSong("n1", "New", "Art", "Alb", at(2022, 2, 2), 2022, std::nullopt, "al9", "ar9", 77);
    s.albumGain = -3.25;
    s.mediaSourceId = "m";
    const qint64 rowId = m_q->saveSong(s);
    QVERIFY(rowId > 0);
    const auto back = m_q->loadSongById("n1");
    QVERIFY(back);
    // Comparing whole rows covers every column that toRow() writes. No album al9 is saved, so the
    // read has no album artist to add that would make the rows differ.
    QCOMPARE(back->toRow(), s.toRow());
    // Replace keeps one row.
    s.title = "Renamed";
    QVERIFY(m_q->saveSong(s) > 0);
    // Five songs from init() plus n1. A second row for the same id would make it seven.
    QCOMPARE(m_q->countLocalSongs(), 6);
    QCOMPARE(m_q->loadSongById("n1")->title, QStringLiteral("Renamed"));
}

void TestQueries::saveKeepsLastPlayProgress()
{
    // A song read does not carry last_play_progress; saving it must keep the stored value.
    Song s1 = *m_q->loadSongById("s1");
    // Changes one field that the song read did load. It must be written, while the progress that
    // was not loaded stays at 42.
    s1.localInfo->lyricOffset = -120;
    QVERIFY(m_q->saveSong(s1) > 0);
    auto info = m_q->loadLocalSongInfo("s1");
    QVERIFY(info);
    QCOMPARE(info->lastPlayProgress, 42);
    QCOMPARE(info->lyricOffset, -120);
    QCOMPARE(info->cachedFilePath, std::optional<QString>("s1.mp3"));

    // A full record read from local_song writes every column, nulls included.
    info->lastPlayProgress.reset();
    // The same null progress means something else here: this record did read the column, so an
    // empty value is a real change and clears it.
    QVERIFY(m_q->saveLocalSongInfo(*info));
    QVERIFY(!m_q->loadLocalSongInfo("s1")->lastPlayProgress);
}

void TestQueries::updateSongRow()
{
    Song s = *m_q->loadSongById("s2");
    s.playCount = 11;
    // Returns the number of rows changed. An unknown id gives 0 and, unlike saveSong(), creates no
    // row.
    QCOMPARE(m_q->updateSongRow(s), 1);
    QCOMPARE(m_q->loadSongById("s2")->playCount, 11);
    s.id = "ghost";
    QCOMPARE(m_q->updateSongRow(s), 0);
    QVERIFY(!m_q->loadSongById("ghost"));
}

void TestQueries::localSongInfos()
{
    LocalSongInfo a("s2"), b("s4");
    a.savedLyrics = "[00:01.00]hi";
    b.recommendDate = "2024-05-01";
    // Neither song had local data before, so this creates both rows. Reading them back skips the
    // unknown id.
    QVERIFY(m_q->saveLocalSongInfos({a, b}));
    const QList<LocalSongInfo> infos = m_q->loadLocalSongInfos({"s2", "s4", "nope"});
    QCOMPARE(infos.size(), 2);
    QCOMPARE(*m_q->loadLocalSongInfo("s2"), a);
    QVERIFY(!m_q->loadLocalSongInfo("nope"));
    QCOMPARE(idsOf(m_q->loadSongsRecommendedOn("2024-05-01", SortType::nameAsc)), split("s4"));
}

void TestQueries::queueOrderCreatesMissingRows()
{
    // Only s1 has a local_song row among these, so the rows for s4, s2 and s5 must be created, or
    // they would be missing from the queue.
    QVERIFY(m_q->saveQueueOrder({"s4", "s2", "s5", "s1"}));
    QCOMPARE(idsOf(m_q->loadLastQueueSongs()), split("s4,s2,s5,s1"));
    // Other local columns survive.
    QCOMPARE(m_q->loadLocalSongInfo("s1")->lastPlayProgress, 42);
    // Saving replaces the whole queue: the four songs from before lose their place, and an empty
    // list clears it.
    QVERIFY(m_q->saveQueueOrder({"s3"}));
    QCOMPARE(idsOf(m_q->loadLastQueueSongs()), split("s3"));
    QVERIFY(m_q->saveQueueOrder({}));
    QVERIFY(m_q->loadLastQueueSongs().isEmpty());
}

void TestQueries::starring()
{
    QVERIFY(m_q->setSongStarred("s2"));
    // The star time comes from the injected clock and not from the system.
    QCOMPARE(*m_q->loadSongById("s2")->starred, m_clock->now());
    // Reads the column directly, because a round trip through Song would not reveal a changed text
    // format.
    Statement raw = m_db->prepare("SELECT starred FROM song WHERE _id = 's2'");
    QVERIFY(raw.next());
    QCOMPARE(raw.text(0), QStringLiteral("2024-05-01T12:00:00.000"));
    QVERIFY(m_q->clearSongStarred("s2"));
    QVERIFY(!m_q->loadSongById("s2")->starred);
    // Sets several songs in one call, each with its own time. The check on s3 shows that the
    // second entry does not receive the first one's time.
    QVERIFY(m_q->setSongsStarredAt({{"s2", at(1997, 11, 12)}, {"s3", at(1997, 11, 12).addSecs(60)}}));
    QCOMPARE(*m_q->loadSongById("s3")->starred, at(1997, 11, 12).addSecs(60));
    QVERIFY(m_q->clearAllStarred());
    QCOMPARE(m_q->countStarredSongs(), 0);
}

void TestQueries::dailyRecommendation()
{
    // Short songs (below 300 s): s1, s2, s4, s5.
    const QList<Song> first = m_q->getDailyRecommendedSongs("2024-05-01", SortType::nameAsc, 3, 300);
    QCOMPARE(first.size(), 3);
    for (const Song &s : first)
        QVERIFY(s.duration < 300);
    QVERIFY(std::is_sorted(first.begin(), first.end(),
                           [](const Song &a, const Song &b) { return a.titleAlpha < b.titleAlpha; }));
    // The same all day.
    QCOMPARE(idsOf(m_q->getDailyRecommendedSongs("2024-05-01", SortType::nameAsc, 3, 300)), idsOf(first));
    // The pick keeps the local columns a song read does not carry.
    QCOMPARE(m_q->loadLocalSongInfo("s1")->lastPlayProgress, 42);
    QCOMPARE(m_q->loadLocalSongInfo("s1")->cachedFilePath, std::optional<QString>("s1.mp3"));
    // A new day gets a new pick and the old stamps are gone.
    QCOMPARE(m_q->getDailyRecommendedSongs("2024-05-02", SortType::nameAsc, 4, 300).size(), 4);
    QVERIFY(m_q->loadSongsRecommendedOn("2024-05-01", SortType::nameAsc).isEmpty());
    // More than the library has short songs: empty.
    QVERIFY(m_q->getDailyRecommendedSongs("2024-05-03", SortType::nameAsc, 5, 300).isEmpty());
    // Below 120 there are s1 (100) and s4 (50). Unlike the daily pick above, this call returns
    // what it finds when fewer than the ten asked for exist.
    QCOMPARE(m_q->pickRandomShortSongs(10, 120).size(), 2);
}

void TestQueries::idListsPastTheVariableLimit()
{
    // A small limit on this handle shows the splitting with few rows.
    sqlite3_limit(m_db->handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 7);
    QStringList ids;
    for (int i = 0; i < 40; ++i)
        ids << QStringLiteral("x%1").arg(i);
    ids << "s1" << "s4" << "s2";
    // With seven ids to a statement, s1 and s4 would fall into the sixth and s2 into the seventh.
    // The order s4, s2, s1 then comes out only if the pieces are sorted together at the end.
    QCOMPARE(idsOf(m_q->querySongsByIds(ids)), split("s4,s2,s1"));
    // Of all these ids only s1 has a local_song row.
    QCOMPARE(m_q->loadLocalSongInfos(ids).size(), 1);
    QCOMPARE(m_q->findPlaylistSongIds("p2", ids).size(), 3);
    QVERIFY(m_q->deletePlaylistRelationsOfSongs("p2", ids));
    QVERIFY(m_q->loadSongListSongs("p2", SortType::addTimeAsc).isEmpty());
    QVERIFY(m_q->deleteSongsByIds(ids));
    QCOMPARE(idsOf(m_q->queryAllSongs(SortType::addTimeAsc)), split("s5,s3"));
}

void TestQueries::idListsPastTheDefaultVariableLimit()
{
    // Takes the limit from the open database, so the list exceeds it whatever value the SQLite
    // library in use was built with.
    const int limit = m_db->variableLimit();
    QVERIFY(limit > 0);
    QStringList ids;
    for (int i = 0; i < limit + 10; ++i)
        ids << QStringLiteral("id%1").arg(i);
    // Placed last, beyond the first limit's worth of ids, so a list cut off at the limit would
    // miss it.
    ids << "s3";
    QCOMPARE(idsOf(m_q->querySongsByIds(ids)), split("s3"));
    QVERIFY(m_q->deleteSongListRelationsBySongIds(ids));
    QCOMPARE(idsOf(m_q->loadSongListSongs("p1", SortType::addTimeAsc)), split("s1,s5"));
}

void TestQueries::deletes()
{
    QVERIFY(m_q->deleteSongsByIds({"s1"}));
    QVERIFY(!m_q->loadSongById("s1"));
    QVERIFY(m_q->deleteAllSongs());
    QCOMPARE(m_q->countLocalSongs(), 0);
    // local_song is kept apart from the song rows.
    QVERIFY(m_q->loadLocalSongInfo("s1"));
}

void TestQueries::albumsBySortType_data()
{
    QTest::addColumn<SortType>("sort");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("addTimeAsc") << SortType::addTimeAsc << split("a1,a2,a3");
    QTest::newRow("addTimeDesc") << SortType::addTimeDesc << split("a3,a2,a1");
    // Apple, Berry, 周: Chinese titles take their place by key, as they do for songs.
    QTest::newRow("nameAsc") << SortType::nameAsc << split("a2,a3,a1");
    QTest::newRow("nameDesc") << SortType::nameDesc << split("a1,a3,a2");
    QTest::newRow("artistAsc") << SortType::artistAsc << split("a3,a1,a2");
    QTest::newRow("artistDesc") << SortType::artistDesc << split("a2,a1,a3");
    QTest::newRow("publishTimeAsc") << SortType::publishTimeAsc << split("a1,a3,a2");
    QTest::newRow("publishTimeDesc") << SortType::publishTimeDesc << split("a2,a3,a1");
    QTest::newRow("random is newest first") << SortType::random << split("a3,a2,a1");
    QTest::newRow("starTimeAsc is newest first") << SortType::starTimeAsc << split("a3,a2,a1");
}

void TestQueries::albumsBySortType()
{
    QFETCH(SortType, sort);
    QFETCH(QStringList, ids);
    // init() saves no albums, so these three are the whole table. Name, artist, year and creation
    // time each give a different order, so a mixed-up sort column shows.
    QVERIFY(m_q->saveAlbums({makeAlbum("a1", "周", "Bob", 1990, at(2020, 1, 1), "ar1"),
                             makeAlbum("a2", "Apple", "Cid", 2020, at(2020, 1, 2), "ar2"),
                             makeAlbum("a3", "Berry", "Ann", 2000, at(2020, 1, 3), "ar1")}));
    QCOMPARE(idsOf(m_q->queryAlbumsBySortType(sort)), ids);
    QCOMPARE(m_q->queryAlbumsBySortType(sort, 2).size(), 2);
}

void TestQueries::homeAndPlayedAlbums()
{
    // The artist is ar3 and the album artist ar1, so the searches for ar1 below must look at both
    // ids.
    Album a4 = makeAlbum("al2", "Two", "X", 1999, at(2020, 1, 5), "ar3");
    a4.albumArtistId = "ar1";
    QVERIFY(m_q->saveAlbums({makeAlbum("al1", "One", "X", 2005, at(2020, 1, 4), "ar1"), a4,
                             makeAlbum("al3", "Three", "X", 2010, at(2020, 1, 6), "ar4")}));
    // Without an artist, the order is newest creation time first.
    QCOMPARE(idsOf(m_q->queryHomeAlbums()), split("al3,al2,al1"));
    QCOMPARE(idsOf(m_q->queryHomeAlbums(std::nullopt, AlbumListType::recentAdd, 1)), split("al3"));
    // For an artist, the order is by year from the newest: al1 (2005) before al2 (1999), although
    // al2 was added later.
    QCOMPARE(idsOf(m_q->queryHomeAlbums(QStringLiteral("ar1"))), split("al1,al2"));
    QCOMPARE(idsOf(m_q->queryAlbumsOfArtist("ar1")), split("al1,al2"));
    QCOMPARE(m_q->queryHomeAlbums(std::nullopt, AlbumListType::random, 2).size(), 2);
    // Played songs: al2 (s3 play 9, s4 play 1, latest 01-02), al1 (s1 play 5, 01-03).
    QCOMPARE(idsOf(m_q->queryMostPlayedAlbums()), split("al2,al1"));
    // al3 holds only s5, which was never played, so it is missing from both played lists.
    QCOMPARE(idsOf(m_q->queryRecentlyPlayedAlbums()), split("al1,al2"));
    QCOMPARE(m_q->loadAlbumById("al1")->title, QStringLiteral("One"));
    QVERIFY(!m_q->loadAlbumById("zz"));
    QCOMPARE(idsOf(m_q->searchAlbums("thr")), split("al3"));
}

void TestQueries::albumsOfUnknownYear()
{
    QVERIFY(m_q->saveAlbums({makeAlbum("a1", "One", "X", 1990, at(2020, 1, 1), "ar1"),
                             makeAlbum("a2", "Two", "X", std::nullopt, at(2020, 1, 2), "ar1"),
                             makeAlbum("a3", "Three", "X", 2020, at(2020, 1, 3), "ar1")}));
    // Stored as unknown, read back as unknown, never as a made-up year.
    Statement st = m_db->prepare("SELECT year FROM album WHERE _id = 'a2'");
    QVERIFY(st.next());
    // Looks for a real NULL in the column, which a read through Album could not tell from a
    // placeholder turned back into "unknown".
    QVERIFY(st.isNull(0));
    QVERIFY(!m_q->loadAlbumById("a2")->year);
    QCOMPARE(m_q->loadAlbumById("a1")->year, 1990);
    QCOMPARE(idsOf(m_q->queryAlbumsBySortType(SortType::publishTimeAsc)), split("a1,a3,a2"));
    QCOMPARE(idsOf(m_q->queryAlbumsBySortType(SortType::publishTimeDesc)), split("a3,a1,a2"));
    // Newest year first, with the unknown one after the known ones, the same as publishTimeDesc.
    QCOMPARE(idsOf(m_q->queryAlbumsOfArtist("ar1")), split("a3,a1,a2"));
}

void TestQueries::songsTakeTheAlbumArtistOfTheirAlbum()
{
    // al1 names its album artist; the server sent none on its songs.
    Album al1 = makeAlbum("al1", "Alpha", "Zed", 2005, at(2020, 1, 1), "ar1");
    al1.albumArtist = "The Band";
    al1.albumArtistId = "ar9";
    Album al2 = makeAlbum("al2", "Cat", "Beyond", 2010, at(2020, 1, 1), "ar3");
    // An empty text counts as no album artist, which the check on s3 below relies on.
    al2.albumArtist = "";
    QVERIFY(m_q->saveAlbums({al1, al2}));
    Song own = makeSong("s6", "Own", "Zed", "Alpha", at(2020, 2, 1), 2005, std::nullopt, "al1", "ar1", 10);
    own.albumArtist = "Someone Else";
    own.albumArtistId = "ar8";
    QVERIFY(m_q->saveSong(own) > 0);

    // s1 was saved by init() before any album row existed, so its album artist cannot have been
    // stored with it at that point.
    const Song s1 = *m_q->loadSongById("s1");
    QCOMPARE(s1.albumArtist, QStringLiteral("The Band"));
    QCOMPARE(s1.albumArtistId, QStringLiteral("ar9"));
    // A song's own album artist stands.
    QCOMPARE(m_q->loadSongById("s6")->albumArtist, QStringLiteral("Someone Else"));
    QCOMPARE(m_q->loadSongById("s6")->albumArtistId, QStringLiteral("ar8"));
    // An album without one, or no album row at all, gives nothing.
    QVERIFY(!m_q->loadSongById("s3")->albumArtist);
    QVERIFY(!m_q->loadSongById("s5")->albumArtist);
    // Every read of songs agrees, the cached full read too.
    for (const Song &s : m_q->queryAllSongs(SortType::nameAsc))
        if (s.albumId == QLatin1String("al1") && s.id != QLatin1String("s6"))
            QCOMPARE(s.albumArtist, QStringLiteral("The Band"));
    for (const Song &s : m_q->querySongsOfAlbum("al1", SortType::nameAsc))
        QVERIFY(s.albumArtist && !s.albumArtist->isEmpty());
}

void TestQueries::audioStationKeys()
{
    // AudioStation songs carry the album title as album id and artists are found by name.
    m_kind = ServerKind::audioStation;
    // The title "al1" equals the album id of s1 and s2, and the id x1 matches no song. The album
    // is found only if title and album id are compared.
    QVERIFY(m_q->saveAlbums({makeAlbum("x1", "al1", "X", 2005, at(2020, 1, 4), "ar1")}));
    QCOMPARE(idsOf(m_q->queryMostPlayedAlbums()), split("x1"));
    Artist a("Beyond");
    a.id = "id-b";
    QVERIFY(m_q->saveArtists({a}));
    QCOMPARE(m_q->findArtist("Beyond")->id, QStringLiteral("id-b"));
    QVERIFY(!m_q->findArtist("id-b"));
    // For this server kind the starred count is absent, not zero. After the switch below, the same
    // data gives 4.
    QVERIFY(!m_q->reloadPlaylistsPage().starredCount);
    m_kind = ServerKind::navidrome;
    QCOMPARE(m_q->findArtist("id-b")->name, QStringLiteral("Beyond"));
    QCOMPARE(m_q->reloadPlaylistsPage().starredCount, 4);
}

void TestQueries::artists()
{
    QList<Artist> list;
    for (const auto &[id, name, index] : QList<std::tuple<QString, QString, QString>>{
             {"1", "Zeta", "Z"}, {"2", "5566", "#"}, {"3", "Abba", "A"}, {"4", "Adele", "A"}, {"5", "??", "@"}}) {
        Artist a(name);
        a.id = id;
        a.indexType = index;
        list << a;
    }
    QVERIFY(m_q->saveArtists(list));
    QStringList order;
    for (const Artist &a : m_q->queryAllArtists())
        order << a.id;
    // The group "@" comes first, then the letters, and "#" last. Plain text order would put "#"
    // before "@", so the order needs a rule of its own.
    QCOMPARE(order, split("5,3,4,1,2"));
    QCOMPARE(m_q->searchArtists("ad").size(), 1);
    QCOMPARE(m_q->searchArtists("%").size(), 0);
    QCOMPARE(m_q->loadArtistInfo("3")->name, QStringLiteral("Abba"));
}

void TestQueries::folderView()
{
    // Uses the id as the path too, which matches the folder ids on the songs, such as music/A. The
    // sort key is filled after the name it derives from.
    auto folder = [](const QString &id, const QString &name, std::optional<QString> parent) {
        MusicFolder f;
        f.id = id;
        f.folderName = name;
        f.folderPath = id;
        f.parentId = parent;
        f.fillSortKey();
        return f;
    };
    // "/" -> "music" -> ("A" with s1, s2; "B" with s3); a lone "z" top folder sorts after.
    for (const MusicFolder &f : {folder("/", "/", std::nullopt), folder("/music", "music", QStringLiteral("/")),
                                 folder("music/A", "A", QStringLiteral("/music")),
                                 folder("music/B", "B", QStringLiteral("/music")), folder("z", "z", std::nullopt)})
        QVERIFY(m_q->insertFolder(f));
    // First writer wins.
    QVERIFY(m_q->insertFolder(folder("music/A", "changed", std::nullopt)));

    auto top = m_q->loadFolder();
    QVERIFY(top);
    QCOMPARE(top->id, QStringLiteral("/music")); // "/" has one child and no songs
    QCOMPARE(top->children.size(), 2);
    QCOMPARE(top->children[0].folderName, QStringLiteral("A"));
    auto a = m_q->loadFolderContents(SortType::nameAsc, QStringLiteral("music/A"));
    QVERIFY(a);
    // Songs are joined by their folder id, and sorted by name: alpha before Beta.
    QCOMPARE(idsOf(a->songs), split("s2,s1"));
    QVERIFY(a->children.isEmpty());
    QCOMPARE(m_q->loadChildFolders().size(), 2);
    QVERIFY(!m_q->loadFolder(QStringLiteral("missing")));

    // A chain with songs only at its end opens that end.
    QVERIFY(m_q->clearFolders());
    for (const MusicFolder &f : {folder("/", "/", std::nullopt), folder("/music", "music", QStringLiteral("/")),
                                 folder("music/A", "A", QStringLiteral("/music"))})
        QVERIFY(m_q->insertFolder(f));
    // "/" and "/music" each have one child and no songs, so the descent passes both and stops at
    // the folder that has songs.
    QCOMPARE(m_q->loadFolder()->id, QStringLiteral("music/A"));

    // A folder that names itself as its parent does not loop.
    QVERIFY(m_q->clearFolders());
    QVERIFY(m_q->insertFolder(folder("loop", "loop", std::nullopt)));
    QVERIFY(m_db->exec("INSERT INTO folder VALUES ('self', 'self', 'SELF', 'self', 'self')").ok());
    QVERIFY(m_db->exec("UPDATE folder SET parent_id = 'self' WHERE _id = 'loop'").ok());
    // The check is that the call returns at all. Following parents from self without noticing the
    // repeat would never end.
    QVERIFY(m_q->loadFolder(QStringLiteral("self")));
}

void TestQueries::staleRowsAndRelations()
{
    Album keep = makeAlbum("k", "K", "X", 1, at(2020, 1, 1), "a");
    keep.syncId = "run";
    Album old = makeAlbum("o", "O", "X", 1, at(2020, 1, 1), "a");
    old.syncId = "old";
    // Three cases: k carries the id of the current run, o an older one, n none. The last two both
    // count as stale.
    QVERIFY(m_q->saveAlbums({keep, old, makeAlbum("n", "N", "X", 1, at(2020, 1, 1), "a")}));
    QVERIFY(m_q->deleteStaleAlbums("run"));
    QCOMPARE(idsOf(m_q->queryAlbumsBySortType()), split("k"));

    Artist ka("k"), gone("gone");
    ka.id = "k";
    ka.syncId = "run";
    gone.id = "g";
    QVERIFY(m_q->saveArtists({ka, gone}));
    QVERIFY(m_q->deleteStaleArtists("run"));
    QCOMPARE(m_q->queryAllArtists().size(), 1);

    // p1 is marked by this run, p2 is not: p2 and its relations go.
    SongList p1 = *m_q->loadSongListRow("p1");
    p1.syncId = "run";
    QVERIFY(m_q->saveSongListRow(p1) > 0);
    QVERIFY(m_q->deleteStaleSongLists("run"));
    QCOMPARE(m_q->loadAllSongLists().size(), 1);
    // s2 was only in p2, so an entry left behind by the deletion would show here.
    QVERIFY(m_q->findPlaylistsOfSong("s2").isEmpty());
    QCOMPARE(m_q->findPlaylistsOfSong("s1"), QStringList{"p1"});
}

void TestQueries::songListRows()
{
    QList<SongList> lists = m_q->loadAllSongLists();
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists[0].id, QStringLiteral("p2")); // newest create_time first
    // p2 says 7 songs but has 3: corrected and saved.
    lists = m_q->reloadSongListsWithSongs(SortType::addTimeDesc);
    // p2 is still first, and its count now comes from the relations.
    QCOMPARE(lists[0].songCount, 3);
    // The list order s1, s2, s4 reversed, because add time means position within a playlist.
    QCOMPARE(idsOf(lists[0].songs), split("s4,s2,s1"));
    QCOMPARE(m_q->loadSongListRow("p2")->songCount, 3);

    SongList p = *m_q->loadSongListRow("p1");
    p.name = "renamed";
    QCOMPARE(m_q->updateSongListRow(p), 1);
    QCOMPARE(m_q->loadSongListRow("p1")->name, QStringLiteral("renamed"));
    QVERIFY(m_q->deleteSongListById("p1"));
    QVERIFY(!m_q->loadSongListRow("p1"));
    // Deleting a playlist takes its relations along, not just its own row.
    QVERIFY(!m_q->isSongInPlaylist("p1", "s3"));
    QCOMPARE(m_q->reloadPlaylistsPage().songLists.size(), 1);
}

void TestQueries::relations()
{
    QVERIFY(m_q->isSongInPlaylist("p1", "s3"));
    QVERIFY(!m_q->isSongInPlaylist("p1", "s2"));
    QCOMPARE(m_q->findSongListRelation("p2", "s4")->removeId, QStringLiteral("11"));
    QVERIFY(!m_q->findSongListRelation("p2", "s3"));
    QStringList lists = m_q->findPlaylistsOfSong("s1");
    // Sorted here because the test makes no demand on the order in which the playlists are
    // returned.
    lists.sort();
    QCOMPARE(lists, (QStringList{"p1", "p2"}));

    QStringList removeIds;
    for (const SongListRelation &r : m_q->findPlaylistSongIds("p2", {"s4", "s1"}))
        removeIds << r.removeId;
    QCOMPARE(removeIds, (QStringList{"11", "9"})); // by remove_id as text

    // Numbers, not texts: "10" lies above "9".
    removeIds.clear();
    for (const SongListRelation &r : m_q->loadPlaylistRelationsInRange("p2", 9, 10))
        removeIds << r.removeId;
    // Both ends of the range are included, and 11 lies outside. Compared as text, "10" would not
    // fall between "9" and "10".
    QCOMPARE(removeIds, (QStringList{"9", "10"}));
    QCOMPARE(m_q->loadPlaylistRelationsInRange("p1", 2, 5).size(), 1);

    QVERIFY(m_q->deleteSongListRelations("p2"));
    QVERIFY(m_q->loadSongListSongs("p2", SortType::addTimeAsc).isEmpty());
}

void TestQueries::closedDatabaseGivesNothing()
{
    // open() is never called on this database, so every query below meets a closed one. Reads must
    // give empty results and writes must report failure, without crashing.
    Database closed(m_dir->filePath("no/such/place/file-not-folder"));
    LocalLibraryQueries q(closed);
    QVERIFY(!closed.isOpen());
    QVERIFY(q.queryAllSongs(SortType::nameAsc).isEmpty());
    QVERIFY(q.searchSongs("a").isEmpty());
    QVERIFY(!q.loadSongById("s1"));
    QVERIFY(q.querySongsByIds({"s1"}).isEmpty());
    QVERIFY(q.loadLastQueueSongs().isEmpty());
    QCOMPARE(q.countLocalSongs(), 0);
    QVERIFY(q.getDailyRecommendedSongs("2024-01-01", SortType::nameAsc, 1, 100).isEmpty());
    QVERIFY(q.queryAllArtists().isEmpty());
    QVERIFY(!q.loadFolder());
    QVERIFY(q.findPlaylistSongIds("p", {"s"}).isEmpty());
    QVERIFY(q.findPlaylistsOfSong("s").isEmpty());
    // A failed save gives -1, which the usual "> 0" check on the row id rejects.
    QCOMPARE(q.saveSong(Song()), -1);
    QVERIFY(!q.saveQueueOrder({"a"}));
    QVERIFY(!q.saveLocalSongInfo(LocalSongInfo("a")));
    QVERIFY(!q.setSongStarred("a"));
    // 0 means that no row changed, so a closed database looks the same here as an unknown id.
    QCOMPARE(q.updateSongRow(Song()), 0);
    QVERIFY(!q.deleteSongsByIds({"a"}));
    QVERIFY(!q.deleteStaleSongLists("x"));
    QVERIFY(q.reloadSongListsWithSongs(SortType::addTimeAsc).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included at the
// end because the Q_OBJECT class is defined in this source file and the generated code needs its
// full definition.
QTEST_GUILESS_MAIN(TestQueries)
#include "tst_queries.moc"
