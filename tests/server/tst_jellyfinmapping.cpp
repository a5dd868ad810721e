// The item mapping shared by the Jellyfin and Emby backends.
#include "server/mediabrowser/MediaBrowserMapping.h"
#include "support/TimeZoneScope.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace lumora;
using namespace lumora::mediabrowser;

namespace {

// Turns a JSON literal into an object for the mapping calls. A syntax error aborts the whole run
// through qFatal, so a typo in a fixture is not mistaken for a mapping result. Valid JSON that is
// not an object, such as a list, passes the check and comes back as an empty object.
QJsonObject parse(const char *json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// The mappers take the current time as an argument, so passing this constant lets the tests
// compare stamped dates exactly. It has no zone given, which makes it local time, the same form as
// the converted server dates below.
const QDateTime fixedNow(QDate(2025, 6, 1), QTime(8, 30));

} // namespace

// Qt Test runs each private slot as a test. A slot named like another with _data added is not a
// test itself: it fills the table, and its partner then runs once per row, reading the columns
// with QFETCH by name and type. A renamed column or changed type must therefore be changed in both
// slots.
class TestMediaBrowserMapping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tick is 100 ns, so 10'000'000 make a second, and part of a second counts as a whole one:
    // 10'000'001 ticks give 2. Negative input gives 0 instead of a negative length.
    void units_data()
    {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<int>("seconds");
        QTest::newRow("zero") << qint64(0) << 0;
        QTest::newRow("one tick rounds up") << qint64(1) << 1;
        QTest::newRow("exact second") << qint64(10'000'000) << 1;
        QTest::newRow("just past") << qint64(10'000'001) << 2;
        QTest::newRow("negative") << qint64(-5) << 0;
        QTest::newRow("long") << qint64(36'000'000'000'000) << 3'600'000;
        // Too long for the record: unset, not a wrapped or overflowed sum.
        QTest::newRow("near 2^63") << std::numeric_limits<qint64>::max() - 5 << 0;
        // Divided by 10'000'000 this is 2'147'483'648 seconds, one more than an int holds. The
        // division itself is harmless here, so this row checks the range of the result, while the
        // row above it also covers the rounding sum.
        QTest::newRow("past int seconds") << qint64(21'474'836'480'000'000) << 0;
    }
    void units()
    {
        QFETCH(qint64, ticks);
        QFETCH(int, seconds);
        QCOMPARE(ticksToSeconds(ticks), seconds);
    }

    // Bits per second become kilobits, rounded up: 320001 gives 321 and 999 gives 1. Zero stays
    // zero, which also stands for an unknown rate.
    void bitRates()
    {
        QCOMPARE(bitRateToKbps(0), 0);
        QCOMPARE(bitRateToKbps(320000), 320);
        QCOMPARE(bitRateToKbps(320001), 321);
        QCOMPARE(bitRateToKbps(999), 1);
        QCOMPARE(bitRateToKbps(std::numeric_limits<qint64>::max()), 0);
        // Adding 999 to round up would pass the qint64 limit even from 500 below it, so this value
        // needs the same guard as the maximum itself.
        QCOMPARE(bitRateToKbps(std::numeric_limits<qint64>::max() - 500), 0);
    }

    // Numbers from the server that a record field cannot hold leave that
    // field at its default; the song itself still reads.
    void numbersBeyondTheRecord_data()
    {
        // IndexNumber 3 is in each row, so the track check proves that the rest of the item was
        // still read after the oversized number was dropped.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("ticks past 2^63") << QByteArray(R"({"Id":"s","RunTimeTicks":1e19,"IndexNumber":3})");
        QTest::newRow("ticks near 2^63") << QByteArray(R"({"Id":"s","RunTimeTicks":9223372036854775000,"IndexNumber":3})");
        QTest::newRow("bit rate past 2^63")
            << QByteArray(R"({"Id":"s","IndexNumber":3,"MediaSources":[{"Id":"m","Bitrate":-1e300,"Size":1e20}]})");
        QTest::newRow("bit rate near 2^63")
            << QByteArray(R"({"Id":"s","IndexNumber":3,"MediaSources":[{"Id":"m","Bitrate":9223372036854775807}]})");
        // 4294967297 is 2^32 + 1 and -3e9 lies below the smallest int. The disc falls back to 1
        // and the year stays unset.
        QTest::newRow("track and year past int")
            << QByteArray(R"({"Id":"s","IndexNumber":3,"ParentIndexNumber":4294967297,"ProductionYear":-3e9})");
    }
    void numbersBeyondTheRecord()
    {
        QFETCH(QByteArray, json);
        const Result<Song> r = songFromItem(QJsonDocument::fromJson(json).object(), fixedNow);
        // The message argument may be evaluated even when the check passes, so the conditional
        // keeps failure() from being called on a successful result.
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.failure().message));
        QCOMPARE(r->track, 3);
        QCOMPARE(r->duration, 0);
        QCOMPARE(r->bitRate, 0);
        QCOMPARE(r->size, qint64(0));
        QCOMPARE(r->discNumber, 1);
        QVERIFY(!r->year); // unknown
    }

    void fullSong()
    {
        // Each field has its own recognisable value, so a mix-up between two keys shows as a wrong
        // string. The second media source and the two streams before the lyrics are decoys that
        // must not be picked.
        const QJsonObject item = parse(R"({
            "Id": "s1", "Name": "Track 7", "Album": "周杰伦的歌", "AlbumId": "al1",
            "Artists": ["A", "B"], "ArtistItems": [{"Id": "a1", "Name": "A"}, {"Id": "a2", "Name": "B"}],
            "AlbumArtist": "Various", "AlbumArtists": [{"Id": "va", "Name": "Various"}],
            "ParentIndexNumber": 2, "IndexNumber": 9, "ProductionYear": 2003,
            "AlbumPrimaryImageTag": "tag9", "Type": "Audio", "RunTimeTicks": 2150000001,
            "DateCreated": "2024-01-02T03:04:05.1234567Z", "PlaylistItemId": "entry-3",
            "UserData": {"IsFavorite": true, "PlayCount": 4, "LastPlayedDate": "2024-05-06T07:08:09Z"},
            "MediaSources": [{"Id": "ms1", "Container": "flac", "Size": 123456789, "Bitrate": 1411200,
                              "Path": "/music/A/x.flac",
                              "MediaStreams": [{"Type": "Audio"},
                                               {"Type": "Subtitle", "Title": "Other", "Extradata": "no"},
                                               {"Type": "Subtitle", "Title": "Lyrics", "Extradata": "[00:01.00]hi"}]},
                             {"Id": "ms2", "Container": "mp3"}]
        })");
        const Result<Song> r = songFromItem(item, fixedNow);
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.failure().message));
        const Song &s = r.value();
        QCOMPARE(s.id, QStringLiteral("s1"));
        QCOMPARE(s.title, QStringLiteral("Track 7"));
        // Several artists are joined with a slash, names and ids in the same order, so the parts
        // of both strings can be matched by position.
        QCOMPARE(s.artist, QStringLiteral("A/B"));
        QCOMPARE(s.artistId, QStringLiteral("a1/a2"));
        QCOMPARE(s.albumArtist, QStringLiteral("Various"));
        QCOMPARE(s.albumArtistId, QStringLiteral("va"));
        QCOMPARE(s.albumId, QStringLiteral("al1"));
        QCOMPARE(s.discNumber, 2);
        QCOMPARE(s.track, 9);
        QCOMPARE(s.year, 2003);
        // A song takes its cover from the album's image tag, not from AlbumId, which is al1 here.
        QCOMPARE(s.coverArtId, QStringLiteral("tag9"));
        QCOMPARE(s.contentType, QStringLiteral("Audio"));
        QCOMPARE(s.type, QStringLiteral("Audio"));
        // 2150000001 ticks are 215 seconds and one tick, which rounds up to 216.
        QCOMPARE(s.duration, 216);
        QCOMPARE(s.size, qint64(123456789));
        QCOMPARE(s.suffix, QStringLiteral("flac"));
        QCOMPARE(s.path, QStringLiteral("/music/A/x.flac"));
        // Size, suffix, path and bit rate come from this same first source. Taking any of them
        // from ms2 would describe a different file from the one named by the id.
        QCOMPARE(s.mediaSourceId, QStringLiteral("ms1"));
        QCOMPARE(s.bitRate, 1412);
        // Among the subtitle streams the one titled Lyrics supplies the text; the stream titled
        // Other has Extradata too but is passed over.
        QCOMPARE(s.lyric, QStringLiteral("[00:01.00]hi"));
        // The item only says that it is a favourite, not since when, so the time passed in is used
        // as the date.
        QCOMPARE(s.starred, fixedNow);
        QCOMPARE(s.playCount, 4);
        QCOMPARE(s.lastPlayTime, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC).toLocalTime());
        // The server sends seven decimals, while QDateTime keeps milliseconds, so .1234567 becomes
        // 123. The UTC time is then compared as local time.
        QCOMPARE(s.createTime, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 123), Qt::UTC).toLocalTime());
        QCOMPARE(s.removeId, QStringLiteral("entry-3"));
        QCOMPARE(s.rating, 0);
        // Digits are padded to ten places, so that in a plain text sort Track 7 comes before Track
        // 10.
        QCOMPARE(s.titleAlpha, QStringLiteral("track 0000000007"));
        // Chinese characters are reduced to the first letters of their pinyin: zhou jie lun de ge
        // gives zjldg.
        QCOMPARE(s.albumAlpha, QStringLiteral("zjldg"));
    }

    void songDefaults()
    {
        // Only the id is required. The empty source list must also be accepted, with no first
        // element to read. Fields checked against QString() hold empty text, while those checked
        // with a negation are unset, and callers can tell the two apart.
        const Result<Song> r = songFromItem(parse(R"({"Id": "s2", "MediaSources": []})"), fixedNow);
        QVERIFY(r.ok());
        const Song &s = r.value();
        QCOMPARE(s.title, QString());
        QCOMPARE(s.album, QString());
        QCOMPARE(s.artist, QString());
        QCOMPARE(s.artistId, QString());
        QVERIFY(!s.albumArtist);
        QVERIFY(!s.albumArtistId);
        QCOMPARE(s.discNumber, 1);
        QCOMPARE(s.track, 1);
        QVERIFY(!s.year); // unknown, never a made-up 1970
        QCOMPARE(s.size, qint64(0));
        QCOMPARE(s.bitRate, 0);
        QCOMPARE(s.suffix, QString());
        QVERIFY(!s.path);
        QVERIFY(!s.lyric);
        QVERIFY(!s.mediaSourceId);
        QVERIFY(!s.starred);
        // A song without DateCreated keeps this unset, unlike an album, which gets the current
        // time.
        QVERIFY(!s.createTime);
        QVERIFY(!s.contentType);
        QCOMPARE(s.type, QString());
        QCOMPARE(s.duration, 0);
    }

    void songArtist_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("artistId");
        // Name and id fall back together. If only one of them came from the album artist, the id
        // would point to someone other than the name shown.
        QTest::newRow("no artist items: album artist")
            << R"({"Id":"x","AlbumArtist":"X","AlbumArtists":[{"Id":"7"}]})" << "X" << "7";
        QTest::newRow("empty artist items")
            << R"({"Id":"x","Artists":["Y"],"ArtistItems":[],"AlbumArtist":"X","AlbumArtists":[{"Id":"7"}]})"
            << "X" << "7";
        // Artists holds only spaces, so it counts as missing although ArtistItems has an id. That
        // id is dropped too, giving X and 7.
        QTest::newRow("blank artists text")
            << R"({"Id":"x","Artists":["  "],"ArtistItems":[{"Id":"1"}],"AlbumArtist":"X","AlbumArtists":[{"Id":"7"}]})"
            << "X" << "7";
        QTest::newRow("artist items win")
            << R"({"Id":"x","Artists":["Y"],"ArtistItems":[{"Id":"1"}],"AlbumArtist":"X","AlbumArtists":[{"Id":"7"}]})"
            << "Y" << "1";
        QTest::newRow("nothing") << R"({"Id":"x"})" << "" << "";
    }
    void songArtist()
    {
        QFETCH(QString, json);
        QFETCH(QString, artist);
        QFETCH(QString, artistId);
        const Result<Song> r = songFromItem(QJsonDocument::fromJson(json.toUtf8()).object(), fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->artist, artist);
        QCOMPARE(r->artistId, artistId);
    }

    // A wrong JSON type or a missing id fails the whole item, unlike an oversized number, which
    // only resets its field. The last rows show that this also holds inside nested objects and
    // lists.
    void unreadableItems_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("no id") << R"({"Name":"x"})";
        QTest::newRow("numeric id") << R"({"Id":5})";
        QTest::newRow("name not text") << R"({"Id":"a","Name":["x"]})";
        QTest::newRow("ticks as text") << R"({"Id":"a","RunTimeTicks":"12"})";
        QTest::newRow("media sources not a list") << R"({"Id":"a","MediaSources":{"Id":"m"}})";
        QTest::newRow("media source size text") << R"({"Id":"a","MediaSources":[{"Size":"big"}]})";
        QTest::newRow("artist item without id") << R"({"Id":"a","Artists":["x"],"ArtistItems":[{"Name":"x"}]})";
        QTest::newRow("user data wrong") << R"({"Id":"a","UserData":{"PlayCount":"many"}})";
    }
    void unreadableItems()
    {
        QFETCH(QString, json);
        const Result<Song> r = songFromItem(QJsonDocument::fromJson(json.toUtf8()).object(), fixedNow);
        QVERIFY(!r.ok());
        // Callers can branch on the kind, so bad server data must be reported as Malformed and
        // come with a text to show.
        QCOMPARE(r.failure().kind, FailureKind::Malformed);
        QVERIFY(!r.failure().message.isEmpty());
    }

    void albums_data()
    {
        // The flavor travels as a plain int and is cast back in the test, which avoids registering
        // the enum as a metatype for the data table.
        QTest::addColumn<int>("flavor");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("coverArtId");
        const char *withImage = R"({"Id":"al","PrimaryImageItemId":"img"})";
        QTest::newRow("emby takes the primary image item") << int(MediaBrowserFlavor::emby) << withImage << "img";
        QTest::newRow("emby falls back to the id") << int(MediaBrowserFlavor::emby) << R"({"Id":"al"})" << "al";
        // The same JSON as in the first row gives a different cover here, so the flavor alone
        // decides and PrimaryImageItemId is ignored.
        QTest::newRow("jellyfin always the id") << int(MediaBrowserFlavor::jellyfin) << withImage << "al";
    }
    void albums()
    {
        QFETCH(int, flavor);
        QFETCH(QString, json);
        QFETCH(QString, coverArtId);
        const auto r = albumFromItem(QJsonDocument::fromJson(json.toUtf8()).object(), MediaBrowserFlavor(flavor), fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->coverArtId, coverArtId);
        // None of the rows has a DateCreated, so the album gets the time passed in.
        QCOMPARE(r->createTime, fixedNow);
        QVERIFY(!r->year);
        QCOMPARE(r->songCount, 0);
        QCOMPARE(r->artist, QString());
    }

    void albumFields()
    {
        const auto r = albumFromItem(parse(R"({"Id":"al","Name":"Beyond Live","ArtistItems":[{"Id":"a1","Name":"A"},{"Id":"a2","Name":"B"}],
            "AlbumArtist":"AA","AlbumArtists":[{"Id":"aa"}],"ProductionYear":1991,"RunTimeTicks":25000000000,
            "ChildCount":12,"DateCreated":"2020-02-03 04:05:06"})"),
                                     MediaBrowserFlavor::jellyfin, fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->artist, QStringLiteral("A/B"));
        // An album keeps only the first artist's id although both names are joined above; a song
        // joins the ids as well.
        QCOMPARE(r->artistId, QStringLiteral("a1"));
        QCOMPARE(r->albumArtist, QStringLiteral("AA"));
        QCOMPARE(r->albumArtistId, QStringLiteral("aa"));
        QCOMPARE(r->year, 1991);
        QCOMPARE(r->duration, 2500);
        QCOMPARE(r->songCount, 12);
        // This date has no zone marker, so it is read as local time and not shifted.
        QCOMPARE(r->createTime, QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6)));
        QCOMPARE(r->titleAlpha, QStringLiteral("beyond live"));
    }

    void artists()
    {
        auto r = artistFromItem(parse(R"({"Id":"a","Name":"周杰伦","SortName":"zhou","UserData":{"IsFavorite":true}})"), fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->name, QStringLiteral("周杰伦"));
        // The index letter is the upper-case first letter of the romanised name.
        QCOMPARE(r->indexType, QStringLiteral("Z"));
        QCOMPARE(r->starred, fixedNow);
        r = artistFromItem(parse(R"({"Id":"b","Name":"9 Lives"})"), fixedNow);
        QVERIFY(r.ok());
        // Names that start with a digit are grouped under the hash sign.
        QCOMPARE(r->indexType, QStringLiteral("#"));
        QVERIFY(!r->starred);
        QCOMPARE(r->albumCount, 0);
    }

    void songLists()
    {
        auto r = songListFromItem(parse(R"({"Id":"p","Name":"Mix","ChildCount":3,"RunTimeTicks":10000001,
            "DateCreated":"2024-02-03T04:05:06Z","DateLastSaved":"not a date"})"), QStringLiteral("alice"), fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->id, QStringLiteral("p"));
        QCOMPARE(r->songCount, 3);
        QCOMPARE(r->duration, 2);
        // The owner comes from the argument, as the item itself carries no user name.
        QCOMPARE(r->owner, QStringLiteral("alice"));
        QCOMPARE(r->isPublic, false);
        QCOMPARE(r->createTime, QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC).toLocalTime());
        // A date that cannot be parsed does not fail the list; the time passed in replaces it.
        QCOMPARE(r->updateTime, fixedNow);
    }

    void itemsList()
    {
        const std::function<Result<Song>(const QJsonObject &)> map = [](const QJsonObject &o) {
            return songFromItem(o, fixedNow);
        };
        auto r = mapItems<Song>(parse(R"({"Items":[{"Id":"1"},{"Id":"2"}]})"), map);
        QVERIFY(r.ok());
        QCOMPARE(r->size(), 2);
        // An empty list is a valid answer with no songs. A reply without Items, as in the last
        // check, is a failure even when it reports a total of 0.
        QVERIFY(mapItems<Song>(parse(R"({"Items":[]})"), map).ok());
        // One bad element fails the list: no half-read page as a complete answer.
        QVERIFY(!mapItems<Song>(parse(R"({"Items":[{"Id":"1"},{"Name":"no id"}]})"), map).ok());
        // A bare number is not an object, so it fails the page before there is anything to map.
        QVERIFY(!mapItems<Song>(parse(R"({"Items":[{"Id":"1"}, 3]})"), map).ok());
        QVERIFY(!mapItems<Song>(parse(R"({"Items":{"Id":"1"}})"), map).ok());
        QVERIFY(!mapItems<Song>(parse(R"({"TotalRecordCount":0})"), map).ok());
    }

    void lrc_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("lrc");
        QTest::newRow("empty") << "[]" << "";
        // 10'000 ticks make a millisecond, so 12345670000 ticks are 1234567 ms, or 20 minutes and
        // 34.567 seconds.
        QTest::newRow("edge case of the format")
            << R"([{"StartPositionTicks":12345670000,"Text":"hello"}])" << "[20:34.567] hello";
        // Positions are cut, not rounded up as durations are: 9999 ticks stay at 000. Lines are
        // joined by a newline with none after the last.
        QTest::newRow("remainder below a millisecond dropped")
            << R"([{"StartPositionTicks":9999,"Text":"a"},{"StartPositionTicks":10000,"Text":"b"}])"
            << "[00:00.000] a\n[00:00.001] b";
        // The tag has no hour part, so minutes run past 59: 3723.456 seconds give 62:03.456.
        QTest::newRow("past one hour") << R"([{"StartPositionTicks":37234560000,"Text":"late"}])"
                                       << "[62:03.456] late";
        // A line without text keeps its tag and the space after it, so a timed pause is not lost.
        QTest::newRow("no text") << R"([{"StartPositionTicks":0}])" << "[00:00.000] ";
    }
    void lrc()
    {
        QFETCH(QString, events);
        QFETCH(QString, lrc);
        const auto r = trackEventsToLrc(QJsonDocument::fromJson(events.toUtf8()).array());
        QVERIFY(r.ok());
        QCOMPARE(r.value(), lrc);
    }

    void lrcInEveryTimeZone()
    {
        // The tags must not move with the local zone (half-hour zones included).
        test::TimeZoneScope inZone("UTC");
        // If a position were formatted as a local clock time, a half-hour offset would show in the
        // minutes: in Asia/Kolkata 20:34 would become 50:34. Whole-hour zones alone would not
        // reveal this, since the tag shows no hours.
        for (const char *zone : {"UTC", "Asia/Kolkata", "America/St_Johns", "Asia/Shanghai"}) {
            inZone.use(zone);
            const auto r = trackEventsToLrc(QJsonDocument::fromJson(R"([{"StartPositionTicks":12345670000,"Text":"x"}])").array());
            QVERIFY(r.ok());
            QCOMPARE(r.value(), QStringLiteral("[20:34.567] x"));
        }
    }

    // A list element that is not an object, or a position given as text, fails the lyrics as a
    // whole instead of skipping the line.
    void lrcUnreadable()
    {
        QVERIFY(!trackEventsToLrc(QJsonDocument::fromJson(R"([1])").array()).ok());
        QVERIFY(!trackEventsToLrc(QJsonDocument::fromJson(R"([{"StartPositionTicks":"x"}])").array()).ok());
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMediaBrowserMapping)
#include "tst_jellyfinmapping.moc"
