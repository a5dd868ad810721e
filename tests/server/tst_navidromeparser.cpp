// Navidrome JSON replies read from byte strings.
#include "server/navidrome/NavidromeParser.h"

#include <QJsonDocument>
#include <QTest>

using namespace lumora;

namespace {
// Fixed instant passed as the fallback time, so results that fall back to "now" can be compared
// exactly instead of depending on the clock.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0));
QJsonObject obj(const QByteArray &json)
{
    // Input that does not parse gives a null document and so an empty object. A typo in a test
    // literal therefore shows up as missing fields, not as a parse error.
    return QJsonDocument::fromJson(json).object();
}
} // namespace

// Qt Test runs each private slot as a test; a slot named with the suffix _data fills the table for
// its namesake, which then runs once per row. Parser calls return a result that is checked with
// ok() before its value or failure() is read.
class TestNavidromeParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void structuredLyrics_data()
    {
        QTest::addColumn<QString>("input"); // "<null>" for none
        QTest::addColumn<QString>("expected"); // "<null>" for none
        QTest::newRow("null") << "<null>" << "<null>";
        // Blank text counts as no lyrics, although other text that is not JSON is handed back
        // unchanged.
        QTest::newRow("blank") << "   " << "<null>";
        QTest::newRow("empty list") << "[]" << "<null>";
        // Starts are in milliseconds: 61500 is 1 min, 1 s and 500 ms, hence [01:01.500].
        QTest::newRow("one timed line") << "[{\"line\":[{\"start\":61500,\"value\":\"hello\"}]}]"
                                        << "[01:01.500] hello\n";
        // 3723004 ms is 1 h 2 min 3 s 4 ms. The hour is dropped, so the stamp reads 02 and not 62.
        QTest::newRow("minutes within the hour") << "[{\"line\":[{\"start\":3723004,\"value\":\"x\"}]}]"
                                                 << "[02:03.004] x\n";
        // A missing start is not the same as zero: the first gives a bare line, the second a
        // [00:00.000] stamp.
        QTest::newRow("line without start") << "[{\"line\":[{\"value\":\"plain\"},{\"start\":0,\"value\":\"zero\"}]}]"
                                            << "plain\n[00:00.000] zero\n";
        QTest::newRow("only the first element")
            << "[{\"line\":[{\"start\":1000,\"value\":\"a\"}]},{\"line\":[{\"start\":2000,\"value\":\"b\"}]}]"
            << "[00:01.000] a\n";
        // This starts with a bracket like a JSON array, so the first character alone cannot decide
        // whether to convert; text that fails to parse must come back untouched.
        QTest::newRow("not json is kept") << "[00:01.00]already lrc" << "[00:01.00]already lrc";
        QTest::newRow("json object is kept") << "{\"a\":1}" << "{\"a\":1}";
        // 1e300 fits no integer type. Only the stamp is dropped; the words survive.
        QTest::newRow("start beyond any time") << "[{\"line\":[{\"start\":1e300,\"value\":\"far\"}]}]" << "far\n";
    }
    void structuredLyrics()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The explicit optional gives both branches a common type; nullopt and a plain QString
        // have none.
        const std::optional<QString> in = input == "<null>" ? std::nullopt : std::optional<QString>(input);
        const auto out = NavidromeParser::structuredLyricsToLrc(in);
        // Absent and empty results differ, so absence is tested on its own. In the other branch
        // value_or turns an unexpected absence into a failed comparison instead of a read of an
        // empty optional.
        if (expected == "<null>")
            QVERIFY(!out.has_value());
        else
            QCOMPARE(out.value_or(QStringLiteral("<null>")), expected);
    }

    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A field that is present with the wrong JSON type rejects the whole song, even when the
        // id is good.
        QTest::newRow("title as number") << QByteArray("{\"id\":\"1\",\"title\":5}");
        QTest::newRow("duration as text") << QByteArray("{\"id\":\"1\",\"duration\":\"245\"}");
        QTest::newRow("starred as text") << QByteArray("{\"id\":\"1\",\"starred\":\"yes\"}");
        QTest::newRow("year as object") << QByteArray("{\"id\":\"1\",\"year\":{}}");
    }
    void wrongTypes()
    {
        QFETCH(QByteArray, json);
        auto s = NavidromeParser::song(obj(json));
        QVERIFY(!s.ok());
        QCOMPARE(s.failure().kind, FailureKind::Malformed);
        QVERIFY(s.failure().message.contains(QStringLiteral("CUU0001")));
    }

    void songMapping()
    {
        // Most values differ from their defaults, so a field that is not copied shows up below.
        auto s = NavidromeParser::song(obj(
            "{\"id\":\"9\",\"title\":\"T\",\"album\":\"A\",\"artist\":\"R\",\"albumArtist\":\"AA\",\"albumId\":\"al\","
            "\"artistId\":\"ar\",\"hasCoverArt\":true,\"discNumber\":2,\"discSubtitle\":\"Live\",\"trackNumber\":7,"
            "\"size\":100,\"suffix\":\"mp3\",\"bitRate\":320,\"path\":\"p\",\"duration\":245.9,\"playCount\":2,"
            "\"playDate\":\"2024-04-01T10:00:00Z\",\"createdAt\":\"2024-03-01T10:00:00Z\",\"starred\":false,"
            "\"starredAt\":\"2024-02-01T10:00:00Z\",\"rating\":5,\"rgAlbumPeak\":0.9,\"rgTrackGain\":\"loud\"}"));
        QVERIFY(s.ok());
        // The cover id is derived, not sent: "mf-" followed by the song id 9.
        QCOMPARE(s->coverArtId, QStringLiteral("mf-9"));
        QCOMPARE(s->discNumber, 2);
        QCOMPARE(s->discSubtitle, QStringLiteral("Live"));
        QCOMPARE(s->track, 7);
        // Fractions are cut, not rounded: 245.9 becomes 245.
        QCOMPARE(s->duration, 245);
        QCOMPARE(s->albumArtist, QStringLiteral("AA"));
        QVERIFY(!s->starred.has_value()); // starredAt counts only when starred
        // Compared in UTC so that the machine's time zone cannot change the outcome.
        QCOMPARE(s->lastPlayTime->toUTC(), QDateTime(QDate(2024, 4, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(s->rating, 5);
        QCOMPARE(s->albumPeak, 0.9);
        // Text in a gain field is tolerated and reads as 0.0, unlike the fields in wrongTypes,
        // where it fails the song.
        QCOMPARE(s->trackGain, 0.0);
        QVERIFY(!s->year); // none sent: unknown
        QCOMPARE(s->type, QStringLiteral("navidrome"));
    }

    // Numbers a record cannot hold are left unset (their defaults), never cast.
    void numbersOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("bit rate") << QByteArray("{\"id\":\"1\",\"bitRate\":1e20,\"duration\":61}");
        QTest::newRow("duration") << QByteArray("{\"id\":\"1\",\"bitRate\":320,\"duration\":1e300}");
        QTest::newRow("size") << QByteArray("{\"id\":\"1\",\"size\":-1e30,\"duration\":61}");
        // Both lie outside a 32-bit int, which ends at 2147483647 and -2147483648.
        QTest::newRow("year and track") << QByteArray("{\"id\":\"1\",\"year\":3e9,\"trackNumber\":-3e9}");
    }
    void numbersOutOfRange()
    {
        QFETCH(QByteArray, json);
        auto s = NavidromeParser::song(obj(json));
        QVERIFY(s.ok());
        const QJsonObject o = obj(json);
        // The expectation comes from the input: a missing key reads as 0 and an oversized one is
        // not 320, so both expect 0. New rows must use 320 and 61 as their valid values.
        QCOMPARE(s->bitRate, o.value("bitRate").toDouble() == 320 ? 320 : 0);
        QCOMPARE(s->duration, o.value("duration").toDouble() == 61 ? 61 : 0);
        QCOMPARE(s->size, qint64(0));
        QVERIFY(!s->year);
        // Only a row that sends trackNumber demands an unset track; the others pass either way.
        QVERIFY(!s->track.has_value() || o.value("trackNumber").isUndefined());
        auto similar = NavidromeParser::subsonicSong(obj(json), kNow);
        QVERIFY(similar.ok());
        QCOMPARE(similar->size, qint64(0));
    }

    // The native song has no content type; it follows from the suffix.
    void contentTypeFromSuffix()
    {
        // The suffix matches regardless of case, and a contentType in the reply is ignored.
        auto flac = NavidromeParser::song(obj("{\"id\":\"1\",\"suffix\":\"FLAC\",\"contentType\":\"x/ignored\"}"));
        QVERIFY(flac.ok());
        QCOMPARE(flac->contentType, QStringLiteral("audio/flac"));
        // An unknown suffix leaves the type unset; no generic type is filled in.
        auto odd = NavidromeParser::song(obj("{\"id\":\"1\",\"suffix\":\"xyz\"}"));
        QVERIFY(odd.ok());
        QCOMPARE(odd->contentType, std::nullopt);
    }

    // From 0.55 on an album names only its album artist.
    void albumArtists_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("artistId");
        QTest::newRow("0.55") << QByteArray("{\"id\":\"a\",\"albumArtist\":\"AA\",\"albumArtistId\":\"aa\"}")
                              << "AA" << "aa";
        QTest::newRow("older") << QByteArray("{\"id\":\"a\",\"artist\":\"R\",\"artistId\":\"r\"}") << "R" << "r";
        // When both pairs are sent, the album artist wins for name and id together.
        QTest::newRow("both") << QByteArray("{\"id\":\"a\",\"artist\":\"R\",\"artistId\":\"r\",\"albumArtist\":\"AA\","
                                            "\"albumArtistId\":\"aa\"}")
                              << "AA" << "aa";
    }
    void albumArtists()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, artist);
        QFETCH(QString, artistId);
        auto album = NavidromeParser::album(obj(json), kNow);
        QVERIFY(album.ok());
        QCOMPARE(album->artist, artist);
        QCOMPARE(album->artistId, artistId);
    }

    void listFailsAsAWhole()
    {
        auto ok = NavidromeParser::songs("[{\"id\":\"1\"},{\"id\":\"2\"}]");
        QVERIFY(ok.ok());
        QCOMPARE(ok->size(), 2);
        // A JSON null is accepted as a list reply, while a lone object below is not.
        QVERIFY(NavidromeParser::songs("null").ok());
        // One bad element rejects the list, so callers never get a partial one: here a numeric id,
        // then a non-object, then a missing bracket.
        QVERIFY(!NavidromeParser::songs("[{\"id\":\"1\"},{\"id\":2}]").ok());
        QVERIFY(!NavidromeParser::songs("[{\"id\":\"1\"},3]").ok());
        QVERIFY(!NavidromeParser::songs("[{\"id\":\"1\"}").ok());
        QVERIFY(!NavidromeParser::songs("{\"id\":\"1\"}").ok());
    }

    void subsonicResponse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind"); // -1: accepted
        QTest::addColumn<int>("code");
        QTest::newRow("ok") << QByteArray("{\"subsonic-response\":{\"status\":\"ok\",\"version\":\"1.16.1\"}}") << -1 << 0;
        QTest::newRow("error 40") << QByteArray("{\"subsonic-response\":{\"status\":\"failed\",\"error\":{\"code\":40,"
                                                "\"message\":\"Wrong\"}}}")
                                  << int(FailureKind::ServerError) << 40;
        QTest::newRow("no envelope") << QByteArray("{\"other\":1}") << int(FailureKind::Malformed) << 0;
        QTest::newRow("not json") << QByteArray("<xml/>") << int(FailureKind::Malformed) << 0;
        // Without an error object there is no code to report, so this is Malformed and not
        // ServerError.
        QTest::newRow("failed without error") << QByteArray("{\"subsonic-response\":{\"status\":\"failed\"}}")
                                              << int(FailureKind::Malformed) << 0;
    }
    void subsonicResponse()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(int, code);
        auto r = NavidromeParser::subsonicResponse(body);
        QCOMPARE(r.ok(), kind < 0);
        // failure() is read only when a failure is expected. The kind is compared as int because
        // the table uses -1 for success.
        if (kind >= 0) {
            QCOMPARE(int(r.failure().kind), kind);
            QCOMPARE(r.failure().code, code);
        }
    }

    void loginInfo()
    {
        auto info = NavidromeParser::loginInfo("{\"id\":\"c1\",\"isAdmin\":false,\"name\":\"N\",\"subsonicSalt\":\"s\","
                                               "\"subsonicToken\":\"t\",\"token\":\"jwt\",\"username\":\"u\"}");
        QVERIFY(info.ok());
        QCOMPARE(info->token, QStringLiteral("jwt"));
        // All seven fields of the reply must come back out; a key added to toJson changes this
        // count.
        QCOMPARE(info->toJson().keys().size(), 7);
        QVERIFY(!NavidromeParser::loginInfo("{\"id\":\"c1\"}").ok());        // no token
        QVERIFY(!NavidromeParser::loginInfo("{\"token\":5}").ok());          // wrong type
        QVERIFY(!NavidromeParser::loginInfo("<html>login</html>").ok());     // not JSON
    }

    void albumArtistAndPlaylist()
    {
        // The year comes from maxYear, and with no creation time sent, createTime falls back to
        // kNow.
        auto album = NavidromeParser::album(obj("{\"id\":\"a\",\"name\":\"N\",\"maxYear\":1999,\"duration\":10.7}"), kNow);
        QVERIFY(album.ok());
        QCOMPARE(album->title, QStringLiteral("N"));
        QCOMPARE(album->year, 1999);
        QCOMPARE(album->duration, 10);
        QCOMPARE(album->createTime, kNow);
        // Albums use their bare id as the cover id, without the "mf-" prefix songs get.
        QCOMPARE(album->coverArtId, QStringLiteral("a"));
        auto artist = NavidromeParser::artist(obj("{\"id\":\"r\",\"name\":\"beyond\",\"starredAt\":\"2024-01-01T00:00:00Z\"}"));
        QVERIFY(artist.ok());
        // The index letter is the first letter of the name in upper case: "beyond" gives "B".
        QCOMPARE(artist->indexType, QStringLiteral("B"));
        QVERIFY(!artist->songCount.has_value());
        // No starred key was sent, yet starredAt alone is enough here; in songMapping an explicit
        // false overrides it.
        QVERIFY(artist->starred.has_value());
        // An unreadable updatedAt does not fail the list; updateTime becomes kNow instead.
        auto list = NavidromeParser::songList(obj("{\"id\":\"p\",\"name\":\"L\",\"ownerName\":\"o\",\"public\":true,"
                                                  "\"duration\":5.5,\"updatedAt\":\"bad\"}"),
                                              kNow);
        QVERIFY(list.ok());
        QCOMPARE(list->owner, QStringLiteral("o"));
        QVERIFY(list->isPublic);
        QCOMPARE(list->duration, 5);
        QCOMPARE(list->updateTime, kNow);
    }
};

// Runs on a core application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestNavidromeParser)
#include "tst_navidromeparser.moc"
