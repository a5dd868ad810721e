/*
 * Checks how the library records turn into database rows, JSON and query parameters and back, and
 * how sort keys, index letters and date texts are derived. Most tests build a record, convert it,
 * swap single columns for null or unusable values and read it again, so column names, counts and
 * order are pinned here as a contract. The song tests share one fixture, sampleSong(), whose
 * values several expectations repeat literally. Where an unusable value must be reported, a log
 * capture is set up before the read and searched afterwards. A slot whose name ends in _data feeds
 * the slot of the same name, which then runs once per row.
 */
#include "core/library/Album.h"
#include "core/library/AlbumListType.h"
#include "core/library/Artist.h"
#include "core/library/CoverArtRequest.h"
#include "core/library/CoverColorScheme.h"
#include "core/library/DateTimeText.h"
#include "core/library/DownloadRecord.h"
#include "core/library/LocalSongInfo.h"
#include "core/library/MusicFolder.h"
#include "core/library/SortKeys.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "core/library/SongListRelation.h"
#include "core/library/SuggestionListId.h"

#include "support/LogCapture.h"
#include "support/TimeZoneScope.h"

#include <QJsonArray>
#include <QtTest>

#include <algorithm>

using namespace lumora;

// Qt Test finds the slots through the meta-object, so a test must be declared under private slots
// to run at all. Because this Q_OBJECT class lives in a .cpp file, the .moc include at the end has
// to stay.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void sortKeys_data();
    void sortKeys();
    void sortKeysKeepOrderOfEpisodes();
    void sortKeysAreFast();
    void artistIndexLetter_data();
    void artistIndexLetter();
    void artistIndexOrder();
    void artistIndexIsStrictWeakOrdering();
    void dateText_data();
    void dateText();
    void dateRoundTripKeepsMilliseconds();
    void localDateTimeMatchesQtAcrossTheYear_data();
    void localDateTimeMatchesQtAcrossTheYear();
    void songRowHasAllColumnsInOrder();
    void songRowRoundTrip();
    void songFromRowWithBadValues_data();
    void songFromRowWithBadValues();
    void songJsonCarriesLocalColumns();
    void songEqualityById();
    void localSongInfoKnowsReadColumns();
    void localSongColumnsText();
    void albumRowAndText();
    void albumWithUnreadableDateGetsNow();
    void artistJsonAndQueryParams();
    void songListRow();
    void downloadRecordRow();
    void folderSortKey();
    void relationRow();
    void coverRequests();
    void coverColorParams();
    void albumListServerValues();
    void suggestionListId();
};

// The kind column picks the key function under test. Chinese characters become the first letter of
// their pinyin, and digit runs in titles and folder names are padded to ten places so that text
// order equals number order. So 第2集 becomes d, then 0000000002, then j.
void TestRecords::sortKeys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("artist Beyond") << "name" << "Beyond" << "beyond";
    QTest::newRow("artist 周杰伦") << "name" << "周杰伦" << "zjl";
    QTest::newRow("title Track 7") << "title" << "Track 7" << "track 0000000007";
    QTest::newRow("title 第2集") << "title" << "第2集" << "d0000000002j";
    QTest::newRow("title 第10集") << "title" << "第10集" << "d0000000010j";
    // Twelve digits exceed the ten places of the padding. The run must come out whole, not cut to
    // fit.
    QTest::newRow("long digit run kept whole") << "title" << "x123456789012" << "x123456789012";
    QTest::newRow("empty title") << "title" << "" << "";
    QTest::newRow("empty name") << "name" << "" << "";
    QTest::newRow("ling zero") << "name" << "〇" << "l";
    QTest::newRow("traditional") << "name" << "張學友" << "zxy";
    QTest::newRow("mixed") << "name" << "Jay周" << "jayz";
    // Names go through a key function that leaves digits alone, unlike titles: the 2 stays a
    // single character.
    QTest::newRow("album no padding") << "name" << "Vol 2" << "vol 2";
    // Letters outside the basic Latin range are lowered in case but not stripped of their accent,
    // so ä does not turn into a.
    QTest::newRow("non-Latin kept, lower case") << "name" << "ÄBC" << "äbc";
    QTest::newRow("kana kept") << "name" << "さくら" << "さくら";
    // Folder keys are padded like titles but are in upper case, so the two kinds of key cannot be
    // compared with each other.
    QTest::newRow("folder") << "folder" << "Disc 2" << "DISC 0000000002";
    QTest::newRow("folder chinese") << "folder" << "周杰伦" << "ZJL";
}

void TestRecords::sortKeys()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, key);
    // Each kind other than title and folder falls through to nameSortKey, so a mistyped kind in
    // the table would test the name key without a complaint.
    if (kind == "title")
        QCOMPARE(songTitleSortKey(text), key);
    else if (kind == "folder")
        QCOMPARE(folderNameSortKey(text), key);
    else
        QCOMPARE(nameSortKey(text), key);
}

// Compared as plain text, 第10集 would sort before 第2集, because 1 is less than 2. The padded keys
// d0000000002j and d0000000010j put episode 2 first.
void TestRecords::sortKeysKeepOrderOfEpisodes()
{
    Song a, b;
    a.title = QStringLiteral("第10集");
    b.title = QStringLiteral("第2集");
    a.fillSortLetters();
    b.fillSortLetters();
    QVERIFY(b.titleAlpha < a.titleAlpha);
}

void TestRecords::sortKeysAreFast()
{
    // Warm the per-character cache once, then a key must cost microseconds.
    // Counted in this thread's CPU time: on a loaded machine the wall clock
    // also counts the time the test was not running (ten times as much
    // under a full parallel run), which says nothing of the key.
    const QString title = QStringLiteral("第12集 我们的爱情故事 Love Song");
    songTitleSortKey(title);
    const auto cpuNanos = [] {
        // The seconds are widened to 64 bits before the multiplication, since even three seconds
        // in nanoseconds exceed a 32-bit integer.
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    const qint64 start = cpuNanos();
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        songTitleSortKey(title);
    // Nanoseconds become microseconds per key: 40,000,000 ns over 20,000 keys is 2 us. The limit
    // of 20 us below therefore allows the loop 0.4 s of CPU time.
    const double micros = double(cpuNanos() - start) / 1000.0 / n;
    qInfo("title sort key: %.2f us", micros);
    QVERIFY2(micros < 20.0, qPrintable(QString::number(micros)));
}

// A name gets a letter only if its key starts with A to Z. Digits, empty names and accented
// capitals such as É are grouped under #.
void TestRecords::artistIndexLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::newRow("latin") << "beyond" << "B";
    QTest::newRow("chinese") << "周杰伦" << "Z";
    QTest::newRow("digit") << "5566" << "#";
    QTest::newRow("empty") << "" << "#";
    QTest::newRow("accented") << "Édith" << "#";
}

void TestRecords::artistIndexLetter()
{
    QFETCH(QString, name);
    QFETCH(QString, index);
    // The namespace must be written out: inside the class the plain name means this test slot,
    // which hides the free function.
    QCOMPARE(lumora::artistIndexLetter(name), index);
}

// The wanted order is @ first, then the letters, then #. Plain character order would give #, @, A,
// B, so the sort needs its own comparison.
void TestRecords::artistIndexOrder()
{
    QList<Artist> artists;
    for (const char *i : {"@", "B", "#", "A"})
        artists.append(Artist::makePlaceholder(QString::fromLatin1(i), QString()));
    sortArtistsByIndex(artists);
    QStringList order;
    for (const Artist &a : artists)
        order << a.indexType;
    QCOMPARE(order, (QStringList{"@", "A", "B", "#"}));
}

// std::sort has undefined behaviour if its comparison is inconsistent, so the rules are checked
// over the 343 triples of seven keys. The repeated @ and # make equal values meet at different
// positions too.
void TestRecords::artistIndexIsStrictWeakOrdering()
{
    const QStringList keys{"@", "#", "A", "B", "Z", "@", "#"};
    for (const QString &a : keys) {
        QCOMPARE(compareArtistIndex(a, a), 0);
        for (const QString &b : keys) {
            // This demands exact negation, not just opposite signs: a result of -1 one way and 2
            // the other would fail.
            QCOMPARE(compareArtistIndex(a, b), -compareArtistIndex(b, a));
            for (const QString &c : keys)
                if (compareArtistIndex(a, b) < 0 && compareArtistIndex(b, c) < 0)
                    QVERIFY(compareArtistIndex(a, c) < 0);
        }
    }
    // A long list of equal specials must sort without tripping the library.
    QList<Artist> many;
    // The remainder of i by 3 spreads the three index values evenly through the list: 67 times #,
    // 67 times @ and 66 times K. The sort thus meets long groups of equal elements.
    for (int i = 0; i < 200; ++i)
        many.append(Artist::makePlaceholder(i % 3 == 0 ? QStringLiteral("#") : (i % 3 == 1 ? QStringLiteral("@") : QStringLiteral("K")), QString()));
    std::sort(many.begin(), many.end(), [](const Artist &x, const Artist &y) { return compareArtistIndex(x, y) < 0; });
    QCOMPARE(many.first().indexType, QStringLiteral("@"));
    QCOMPARE(many.last().indexType, QStringLiteral("#"));
}

// An invalid QDateTime in the expected column means that the reader must return no value. The
// other expectations are built in local time, so the rows hold in whatever zone the machine is set
// to.
void TestRecords::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9, 0), Qt::LocalTime);
    QTest::newRow("own form") << "2024-03-05T14:07:09.000" << local;
    // Digits after the third decimal are dropped, so .000123 is read as zero milliseconds.
    QTest::newRow("microseconds") << "2024-03-05T14:07:09.000123" << local;
    QTest::newRow("no fraction") << "2024-03-05T14:07:09" << local;
    QTest::newRow("blank for T") << "2024-03-05 14:07:09.000" << local;
    // The trailing Z marks the text as UTC. The same instant must come back, but shown as local
    // wall time.
    QTest::newRow("utc") << "2024-03-05T14:07:09.000Z"
                         << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC).toLocalTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("garbage") << "yesterday" << QDateTime();
    QTest::newRow("bad month") << "2024-13-05T14:07:09.000" << QDateTime();
    // Blanks around the text, as another program may have stored it.
    QTest::newRow("blanks around") << "  2024-03-05T14:07:09.000\t" << local;
    QTest::newRow("newline after short fraction") << "2024-03-05T14:07:09.00\n" << local;
    QTest::newRow("blank before own form") << " 2024-03-05T14:07:09.00" << local;
    // In UTF-8 the no-break space is two bytes, C2 A0, so a byte reader that trims only
    // single-byte blanks would refuse this text while the QString reader accepts it.
    QTest::newRow("no-break space after") << QStringLiteral("2024-03-05T14:07:09.000\u00a0") << local;
    QTest::newRow("only blanks") << " \t\n" << QDateTime();
}

void TestRecords::dateText()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // The text reader (rows as maps) and the byte reader (rows straight
    // from a statement) must agree on every text.
    const QByteArray utf8 = text.toUtf8();
    // The byte view does not own its data, which is why the UTF-8 bytes are held in a named local
    // that outlives the calls.
    for (const auto &d : {dateTimeFromRowText(QStringView(text)), dateTimeFromRowText(QByteArrayView(utf8))}) {
        // Presence is compared first, so the optional is only dereferenced below when a value was
        // read and one was expected.
        QCOMPARE(d.has_value(), expected.isValid());
        if (d) {
            QCOMPARE(d->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            // Local wall time, whichever way the offset is held.
            QCOMPARE(d->date(), expected.toLocalTime().date());
            QCOMPARE(d->time(), expected.toLocalTime().time());
        }
    }
}

// Local times are written without a suffix and UTC times with a Z. Both must come back as the same
// instant, down to the millisecond.
void TestRecords::dateRoundTripKeepsMilliseconds()
{
    const QDateTime t(QDate(2023, 11, 14), QTime(22, 13, 20, 987), Qt::LocalTime);
    QCOMPARE(dateTimeToRowText(t), QStringLiteral("2023-11-14T22:13:20.987"));
    QCOMPARE(dateTimeFromRowText(dateTimeToRowText(t))->toMSecsSinceEpoch(), t.toMSecsSinceEpoch());
    const QDateTime utc(QDate(2023, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    // The offset is asked for this very date, because a zone such as London is level with UTC in
    // January but not in July. With an offset of zero the text carries no Z.
    if (utc.toLocalTime().offsetFromUtc() != 0)
        QCOMPARE(dateTimeToRowText(utc), QStringLiteral("2023-01-02T03:04:05.006Z"));
    else // local time is UTC here: the local form
        QCOMPARE(dateTimeToRowText(utc), QStringLiteral("2023-01-02T03:04:05.006"));
    QCOMPARE(dateTimeFromRowText(dateTimeToRowText(utc))->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
    // Years above 9999 do not fit four digits. They are written with a sign and six digits, and
    // the reader has to understand that form as well.
    const QDateTime farFuture(QDate(10000, 1, 1), QTime(0, 0), Qt::LocalTime);
    QCOMPARE(dateTimeToRowText(farFuture), QStringLiteral("+010000-01-01T00:00:00.000"));
    QCOMPARE(dateTimeFromRowText(dateTimeToRowText(farFuture))->date(), farFuture.date());
}

// The zones cover a one-hour change, a half-hour change and two zones whose clocks did not change
// in 2024. Code that assumes a whole-hour shift would fail on Lord Howe.
void TestRecords::localDateTimeMatchesQtAcrossTheYear_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("New York (daylight saving)") << QByteArray("America/New_York");
    QTest::newRow("Lord Howe (half-hour shift)") << QByteArray("Australia/Lord_Howe");
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
    QTest::newRow("UTC") << QByteArray("UTC");
}

void TestRecords::localDateTimeMatchesQtAcrossTheYear()
{
    QFETCH(QByteArray, zone);
    // The zone has to be set before the loop, since each local time built in it is interpreted in
    // the zone then in force.
    const test::TimeZoneScope inZone(zone);
    // Every 40 minutes of 2024, including both daylight-saving changes.
    for (QDateTime wall(QDate(2024, 1, 1), QTime(0, 10), Qt::UTC); wall.date().year() == 2024; wall = wall.addSecs(2400)) {
        const QDateTime expected(wall.date(), wall.time(), Qt::LocalTime);
        const QDateTime got = localDateTime(wall.date(), wall.time());
        QVERIFY(got.isValid());
        // Qt may report a wall time inside the gap as invalid or may move it. The invalid case is
        // settled here by a range, as there is no instant to compare with. With a one-hour gap
        // 02:10 becomes 03:10, well within the 90 minutes allowed.
        if (!expected.isValid()) {
            // Skipped by the change to summer time: lands within the hour after it.
            QVERIFY(got.date() == wall.date() && got.time() > wall.time() && got.time() < wall.time().addSecs(5400));
            continue;
        }
        // In autumn a wall time can occur twice. Comparing instants makes sure that the same one
        // of the two is chosen as by Qt.
        QCOMPARE(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        const QString text = dateTimeToRowText(got);
        QCOMPARE(text, dateTimeToRowText(expected));
        // If Qt moved the time, the text shows the moved time and cannot equal the plain wall
        // text, so the comparison is left out for it.
        if (expected.time() == wall.time()) // times in a spring-forward gap move
            QCOMPARE(text, wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
}

// Shared fixture of a well-filled song. The last play time, disc subtitle and local info are left
// unset on purpose of the null checks, and tests repeat values such as the id s1 literally, so a
// change here has to be carried into them.
static Song sampleSong()
{
    Song s;
    s.id = "s1";
    s.title = "第2集";
    s.album = "范特西";
    s.artist = "周杰伦";
    s.albumArtist = "周杰伦";
    s.discNumber = 1;
    s.track = 7;
    s.year = 2001;
    s.coverArtId = "c1";
    s.size = 1234567;
    s.contentType = "audio/flac";
    s.suffix = "flac";
    // The 12 milliseconds show up as .012 in the row text, which proves that the fraction is
    // padded to three digits.
    s.starred = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 12), Qt::LocalTime);
    s.duration = 245;
    s.bitRate = 900;
    s.path = "music/a/b.flac";
    s.playCount = 3;
    s.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0, 1), Qt::LocalTime);
    s.albumId = "al1";
    s.artistId = "ar1";
    s.type = "music";
    s.rating = 4;
    s.syncId = "sync";
    s.albumGain = -6.5;
    s.trackPeak = 0.98;
    s.folderId = "music/a";
    s.mediaSourceId = "ms";
    // The sort keys are derived from the texts, so this must come after they are set.
    s.fillSortLetters();
    return s;
}

void TestRecords::songRowHasAllColumnsInOrder()
{
    const Row row = sampleSong().toRow();
    // A column added to or removed from the song row changes this count. The positions checked
    // below catch a shift at the front and at the end.
    QCOMPARE(row.size(), 36);
    QCOMPARE(row.columnAt(0), QStringLiteral("_id"));
    QCOMPARE(row.columnAt(4), QStringLiteral("album_artist"));
    QCOMPARE(row.columnAt(35), QStringLiteral("media_source_id"));
    QCOMPARE(row.value(u"starred").toString(), QStringLiteral("2024-03-05T14:07:09.012"));
    QVERIFY(row.value(u"last_play_time").isNull());
    QVERIFY(row.value(u"disc_subtitle").isNull());
    QCOMPARE(row.value(u"title_alpha").toString(), QStringLiteral("d0000000002j"));
    // The path of the cached file belongs to the local song info, so the song's own row must not
    // carry it.
    QVERIFY(!row.contains(u"cached_file_path"));
}

void TestRecords::songRowRoundTrip()
{
    Song s = sampleSong();
    Row row = s.toRow();
    // A wrong key is planted in the row. If the reader trusted the stored key, it would reappear
    // in the second row and the comparison would fail.
    row.insert("title_alpha", "stale key");
    const Song back = Song::fromRow(row);
    // Rows are compared and not songs, because song equality looks at the id alone and would pass
    // even if the other fields were lost.
    QCOMPARE(back.toRow(), s.toRow()); // stored keys are not read, they are derived again
    QVERIFY(!back.localInfo);
    QVERIFY(!back.removeId);
}

// Each row spoils one column. Null and empty text count as no value and are read silently, while a
// value of the wrong kind must also leave a warning.
void TestRecords::songFromRowWithBadValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("starred null") << "starred" << QVariant();
    QTest::newRow("starred empty") << "starred" << QVariant(QString());
    QTest::newRow("create_time garbage") << "create_time" << QVariant("not a date");
    QTest::newRow("last_play_time number") << "last_play_time" << QVariant(qint64(42));
    QTest::newRow("year text") << "year" << QVariant("nineteen");
    QTest::newRow("rating null") << "rating" << QVariant();
    QTest::newRow("track_gain null") << "track_gain" << QVariant();
    QTest::newRow("album_peak text") << "album_peak" << QVariant("loud");
    QTest::newRow("size text") << "size" << QVariant("big");
}

void TestRecords::songFromRowWithBadValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    Song s = sampleSong();
    // The sample has no last play time. Without setting one here, the empty result for that column
    // would prove nothing.
    s.lastPlayTime = QDateTime::currentDateTime();
    Row row = s.toRow();
    row.insert(column, value);
    // A QVariant holding an empty QString is not itself null, so empty text needs its own test
    // beside isNull().
    const bool warns = !value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty());
    test::LogCapture log;
    const Song back = Song::fromRow(row);
    QCOMPARE(log.contains(QStringLiteral("song.") + column), warns);
    QCOMPARE(back.id, s.id);
    QCOMPARE(back.title, s.title);
    // Dates and the year end up unset, whereas rating, gain, peak and size fall back to zero.
    if (column == "starred")
        QVERIFY(!back.starred);
    else if (column == "create_time")
        QVERIFY(!back.createTime);
    else if (column == "last_play_time")
        QVERIFY(!back.lastPlayTime);
    else if (column == "year")
        QVERIFY(!back.year);
    else if (column == "rating")
        QCOMPARE(back.rating, 0);
    else if (column == "track_gain")
        QCOMPARE(back.trackGain, 0.0);
    else if (column == "album_peak")
        QCOMPARE(back.albumPeak, 0.0);
    else if (column == "size")
        QCOMPARE(back.size, 0);
    // Every other field is intact.
    QCOMPARE(back.duration, s.duration);
    QCOMPARE(back.albumGain, s.albumGain);
}

void TestRecords::songJsonCarriesLocalColumns()
{
    Song s = sampleSong();
    // The keys are taken from the ordered JSON value. A QJsonObject sorts its keys by name, so the
    // column order could not be checked on it.
    QStringList keys = s.toJson().keys();
    // The 36 row columns are followed by cached_file_path and recommend_date. Both are present as
    // null even when the song has no local info.
    QCOMPARE(keys.size(), 38);
    QCOMPARE(keys.first(), QStringLiteral("_id"));
    QCOMPARE(keys.at(35), QStringLiteral("media_source_id"));
    QCOMPARE(keys.last(), QStringLiteral("recommend_date"));
    QJsonObject json = s.toJson();
    QVERIFY(json.value("cached_file_path").isNull());
    QVERIFY(json.value("recommend_date").isNull());
    QCOMPARE(json.value("title").toString(), s.title);
    // A QJsonObject holds a key once, so the equal count of 38 shows that the ordered form
    // contains no duplicate.
    QCOMPARE(json.size(), 38);
    LocalSongInfo info(s.id);
    info.cachedFilePath = "s1.flac";
    info.recommendDate = "2024-03-05";
    s.localInfo = info;
    json = s.toJson();
    QCOMPARE(json.value("cached_file_path").toString(), QStringLiteral("s1.flac"));
    QCOMPARE(json.value("recommend_date").toString(), QStringLiteral("2024-03-05"));
}

// Two songs are equal when their ids are, whatever their titles. Code that needs to notice a
// changed field must not rely on this operator.
void TestRecords::songEqualityById()
{
    Song a = sampleSong();
    Song b = sampleSong();
    b.title = "another";
    QVERIFY(a == b);
    b.id = "s2";
    QVERIFY(!(a == b));
}

void TestRecords::localSongInfoKnowsReadColumns()
{
    LocalSongInfo info("x");
    info.lastPlayProgress = 30;
    Row full = info.toRow();
    QCOMPARE(full.size(), 7);
    QCOMPARE(full.columnAt(6), QStringLiteral("last_play_progress"));
    QCOMPARE(LocalSongInfo::fromRow(full), info);
    // The record keeps a bit mask of the columns that were read. The cast gives both sides the
    // same type, which QCOMPARE requires.
    QCOMPARE(LocalSongInfo::fromRow(full).knownColumns, unsigned(LocalSongInfo::AllColumns));

    // A song read has no last_play_progress: the record must say so.
    Row joined = sampleSong().toRow();
    // These five columns stand for a song read joined with its local info. Their presence is what
    // makes fromRow fill localInfo, with the song's id as its own.
    joined.insert("cached_file_path", "a.mp3");
    joined.insert("recommend_date", QVariant());
    joined.insert("last_queue_order", qint64(2));
    joined.insert("lyric_offset", QVariant());
    joined.insert("saved_lyrics", QVariant());
    const Song s = Song::fromRow(joined);
    QVERIFY(s.localInfo);
    QCOMPARE(s.localInfo->id, QStringLiteral("s1"));
    QCOMPARE(s.localInfo->lastQueueOrder, 2);
    // A default progress here must be distinguishable from a stored one, otherwise writing the
    // record back could replace the real value.
    QVERIFY(!s.localInfo->knows(LocalSongInfo::LastPlayProgress));
    QVERIFY(s.localInfo->knows(LocalSongInfo::CachedFilePath));
}

void TestRecords::localSongColumnsText()
{
    // The given table alias is put before each column. The list matches the five columns joined in
    // the test above and likewise leaves out last_play_progress.
    QCOMPARE(localSongColumns("b"),
             QStringLiteral("b.cached_file_path,b.recommend_date,b.last_queue_order,b.lyric_offset,b.saved_lyrics"));
}

void TestRecords::albumRowAndText()
{
    Album a;
    a.id = "al1";
    a.title = "范特西";
    a.artist = "周杰伦";
    a.year = 2001;
    a.coverArtId = "c";
    a.duration = 3000;
    a.createTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 5), Qt::LocalTime);
    a.artistId = "ar1";
    a.songCount = 10;
    a.fillSortKeys();
    QCOMPARE(a.titleAlpha, QStringLiteral("ftx"));
    QCOMPARE(a.artistAlpha, QStringLiteral("zjl"));
    const Row row = a.toRow();
    QCOMPARE(row.size(), 16);
    QCOMPARE(row.columnAt(14), QStringLiteral("album_artist"));
    QCOMPARE(Album::fromRow(row), a);
    // The text form writes the date with a blank in place of the T, and an unset path as the word
    // null.
    QCOMPARE(a.toString(),
             QStringLiteral("Album{id: al1, title: 范特西, artist: 周杰伦, year: 2001, coverArtId: c, duration: 3000, "
                            "createdTime: 2024-03-05 14:07:09.005, artistId: ar1, songCount: 10, "
                            "cachedCoverArtPath: null}"));
}

// An album must have a creation time, so an unreadable or null one becomes the given moment,
// unlike a song's, which is left unset. Passing the moment in makes the result exact to compare.
void TestRecords::albumWithUnreadableDateGetsNow()
{
    Album a;
    a.id = "x";
    Row row = a.toRow();
    row.insert("create_time", "bogus");
    const QDateTime now(QDate(2025, 1, 1), QTime(8, 0), Qt::LocalTime);
    test::LogCapture log;
    QCOMPARE(Album::fromRow(row, now).createTime, now);
    QVERIFY(log.contains("album.create_time = bogus"));
    row.insert("create_time", QVariant());
    QCOMPARE(Album::fromRow(row, now).createTime, now);
}

void TestRecords::artistJsonAndQueryParams()
{
    Artist a(QStringLiteral("周杰伦"));
    a.id = "ar1";
    a.albumCount = 3;
    a.rating = 5;
    a.size = 1.5;
    a.indexType = "Z";
    a.starred = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    // JSON uses camel case names and starts with id, while the query parameters below use the
    // column names and start with _id. The field order is the same in both.
    QCOMPARE(a.toJson().keys(), (QStringList{"id", "name", "biography", "albumCount", "songCount", "playCount",
                                              "rating", "size", "artistImageUrl", "indexType", "playDate", "starred"}));
    const QJsonObject json = a.toJson();
    QCOMPARE(json.value("albumCount").toInt(), 3);
    QVERIFY(json.value("songCount").isNull());
    QCOMPARE(json.value("starred").toString(), QStringLiteral("2024-01-02T03:04:05.000"));

    const QueryParams params = a.toQueryParams();
    QStringList keys;
    for (const auto &p : params)
        keys << p.first;
    QCOMPARE(keys, (QStringList{"_id", "name", "biography", "album_count", "song_count", "play_count", "rating",
                                "size", "artist_image_url", "index_type", "play_date", "starred"}));
    // Unset fields differ by kind: a text or date such as biography or play_date becomes an empty
    // text, a count such as song_count becomes a parameter without a value.
    QCOMPARE(queryParam(params, "biography"), std::optional<QString>(QString()));
    QCOMPARE(queryParam(params, "song_count"), std::nullopt);
    QCOMPARE(queryParam(params, "rating"), std::optional<QString>("5"));
    QCOMPARE(queryParam(params, "play_date"), std::optional<QString>(QString()));
    const Artist back = Artist::fromQueryParams(params);
    QCOMPARE(back.name, a.name);
    QCOMPARE(back.albumCount, 3);
    QCOMPARE(back.size, 1.5);
    QCOMPARE(back.starred->toMSecsSinceEpoch(), a.starred->toMSecsSinceEpoch());
    // Without parameters the artist is still usable: it is filed under # and has no albums.
    QCOMPARE(Artist::fromQueryParams({}).indexType, QStringLiteral("#"));
    QCOMPARE(Artist::fromQueryParams({}).albumCount, 0);

    QCOMPARE(Artist::fromRow(a.toRow()), a);
    Row noName = a.toRow();
    noName.insert("name", QVariant());
    noName.insert("index_type", QVariant());
    QCOMPARE(Artist::fromRow(noName).name, QString());
    QCOMPARE(Artist::fromRow(noName).indexType, QStringLiteral("#"));
}

void TestRecords::songListRow()
{
    const QDateTime t(QDate(2024, 2, 3), QTime(1, 2, 3), Qt::LocalTime);
    SongList l(t, "p1", "我的最爱", "me", t);
    QCOMPARE(l.songCount, 0);
    QVERIFY(l.isPublic);
    Row row = l.toRow();
    // The mixture of camel case and underscores is part of the stored format, so the names must
    // not be made uniform.
    QCOMPARE(row.columns(), (QStringList{"_id", "name", "songCount", "duration", "public", "owner", "create_time",
                                         "update_time", "sync_id"}));
    QCOMPARE(row.value(u"public").toLongLong(), 1);
    SongList back = SongList::fromRow(row);
    QVERIFY(back.isPublic);
    QCOMPARE(back.createTime, t);
    // Only 1 has been seen to mean public: 2 must read as not public, so the reader may not simply
    // test for non-zero.
    row.insert("public", qint64(2));
    row.insert("update_time", "nope");
    const QDateTime now(QDate(2030, 1, 1), QTime(0, 0), Qt::LocalTime);
    test::LogCapture log;
    back = SongList::fromRow(row, now);
    QVERIFY(log.contains("song_list.update_time"));
    QVERIFY(!back.isPublic);
    QCOMPARE(back.updateTime, now);
}

void TestRecords::downloadRecordRow()
{
    DownloadRecord d;
    d.id = "s1";
    d.title = "t";
    d.quality = AudioQuality::higher;
    d.downloadUrl = "http://127.0.0.1/x";
    d.suffix = "mp3";
    d.createTime = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::LocalTime);
    d.downloadStatus = DownloadStatus::paused;
    Row row = d.toRow();
    // The enums are stored by number. Reordering their members would change the meaning of rows
    // already written.
    QCOMPARE(row.value(u"quality").toLongLong(), 4);
    QCOMPARE(row.value(u"download_status").toLongLong(), 2);
    // Unlike the other records' dates, this one is stored as milliseconds since the epoch, so it
    // carries no zone. It is read back as local time.
    QCOMPARE(row.value(u"create_time").toLongLong(), 1700000000000);
    const DownloadRecord back = DownloadRecord::fromRow(row);
    QCOMPARE(back, d);
    QCOMPARE(back.quality, AudioQuality::higher);
    QCOMPARE(back.downloadStatus, DownloadStatus::paused);
    QCOMPARE(back.createTime.toUTC(), QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
    QCOMPARE(back.createTime.timeSpec(), Qt::LocalTime);
    // A number outside the enum must not be cast blindly. It becomes unknown, and the warning
    // names the record's id so that the row can be found.
    row.insert("quality", qint64(9));
    test::LogCapture log;
    QCOMPARE(DownloadRecord::fromRow(row).quality, AudioQuality::unknown);
    QVERIFY(log.contains("s1"));
}

void TestRecords::folderSortKey()
{
    MusicFolder f;
    f.id = "music/第3张";
    f.folderName = "第3张";
    f.folderPath = f.id;
    f.parentId = "music";
    f.fillSortKey();
    QCOMPARE(f.folderNameAlpha, QStringLiteral("D0000000003Z"));
    Row row = f.toRow();
    QCOMPARE(row.columns(), (QStringList{"_id", "folder_name", "folder_name_alpha", "folder_path", "parent_id"}));
    const MusicFolder back = MusicFolder::fromRow(row);
    QCOMPARE(back.folderNameAlpha, f.folderNameAlpha);
    QCOMPARE(back.parentId, f.parentId);
    MusicFolder five;
    five.folderName = "Disc 2";
    // The padding width can be chosen: with 5 places the 2 becomes 00002 instead of 0000000002.
    five.fillSortKey(5);
    QCOMPARE(five.folderNameAlpha, QStringLiteral("DISC 00002"));
}

void TestRecords::relationRow()
{
    SongListRelation r{"p", "list", "s", "title", 3, "10"};
    QCOMPARE(r.toRow().size(), 6);
    QCOMPARE(SongListRelation::fromRow(r.toRow()), r);
}

void TestRecords::coverRequests()
{
    Album a;
    a.title = "A";
    a.artist = "X";
    a.coverArtId = "cov";
    CoverArtRequest r = CoverArtRequest::forAlbum(a);
    QCOMPARE(r.type, ItemType::album);
    // For an album the request carries the cover id, not the album's own id, and the name goes
    // into album while title stays unset.
    QCOMPARE(r.id, QStringLiteral("cov"));
    QVERIFY(!r.title);
    QCOMPARE(r.album, std::optional<QString>("A"));
    QCOMPARE(r.artist, std::optional<QString>("X"));
    // An album artist takes precedence over the artist, so X gives way to Y once it is set.
    a.albumArtist = "Y";
    QCOMPARE(CoverArtRequest::forAlbum(a).artist, std::optional<QString>("Y"));
    const Song s = sampleSong();
    r = CoverArtRequest::forSong(s);
    // A song request uses the song's id, s1, even though the sample also has a cover id, c1.
    QCOMPARE(r.id, s.id);
    QCOMPARE(r.title, std::optional<QString>(s.title));
}

void TestRecords::coverColorParams()
{
    CoverColorScheme c;
    c.backgroundColor = 0xFF102030u;
    const QueryParams p = c.toQueryParams();
    QCOMPARE(p.size(), 3);
    QCOMPARE(p.at(0).first, QStringLiteral("backgroundColor"));
    // The colour is written as an unsigned decimal, 4279246896. A signed 32-bit number could not
    // hold it. Unset colours keep their place in the list, without a value.
    QCOMPARE(p.at(0).second, std::optional<QString>(QString::number(0xFF102030u)));
    QCOMPARE(p.at(1).second, std::nullopt);
    QCOMPARE(CoverColorScheme::fromQueryParams(p), c);
}

// One list type has a different name on each kind of server: recentAdd is time, newest or
// createdAt.
void TestRecords::albumListServerValues()
{
    QCOMPARE(albumListServerValue(AlbumListType::recentAdd, ServerKind::audioStation), QStringLiteral("time"));
    QCOMPARE(albumListServerValue(AlbumListType::title, ServerKind::jellyfin), QStringLiteral("SortName"));
    QCOMPARE(albumListServerValue(AlbumListType::recentAdd, ServerKind::subsonic), QStringLiteral("newest"));
    QCOMPARE(albumListServerValue(AlbumListType::recentAdd, ServerKind::navidrome), QStringLiteral("createdAt"));
    QCOMPARE(albumListServerValue(AlbumListType::random, ServerKind::emby), QStringLiteral("Random"));
}

// The id is a date of 10 characters, a blank and a tail of 9, which gives the size of 20. It is
// kept for the whole day unless a refresh is forced or the date has moved on.
void TestRecords::suggestionListId()
{
    const QDate today(2024, 3, 5);
    const QString stored = QStringLiteral("2024-03-05 abcdefghi");
    QCOMPARE(refreshSuggestionListId(stored, today, false), stored);
    const QString forced = refreshSuggestionListId(stored, today, true);
    // The date part is the same after a forced refresh, so it is the tail that must differ.
    QVERIFY(forced != stored);
    QVERIFY(forced.startsWith("2024-03-05 "));
    QCOMPARE(forced.size(), 20);
    const QString next = refreshSuggestionListId(stored, today.addDays(1), false);
    QVERIFY(next.startsWith("2024-03-06 "));
    QCOMPARE(next.size(), 20);
}

// The guiless main creates a QCoreApplication only, so the tests run on a machine without a
// display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
