// Records from AudioStation reply elements.
#include "server/audiostation/AudioStationMapping.h"

#include <QJsonDocument>
#include <QTest>

using namespace lumora;
using namespace lumora::audiostation;

namespace {

// Text that is not valid JSON gives an empty object, not an error, so a typo in a test row shows
// up as an element with no fields at all.
QJsonObject parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Handed to the album and playlist mappers as the current time, so their time stamps can be
// compared exactly.
const QDateTime fixedNow(QDate(2025, 6, 1), QTime(8, 30));

} // namespace

// Rows come from the functions ending in _data; Qt Test runs the function of the same name once
// per row. The elements go straight into the mapping functions, so no server or event loop takes
// part.
class TestAudioStationMapping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last argument, 3, is the song's position in the whole listing. It shows up again only in
    // the create time checked below.
    void fullSong()
    {
        const auto r = songFromElement(parse(QStringLiteral(R"({"id":"music_12","title":"第2集","type":"file",
            "path":"/volume1/music/a.flac","additional":{
              "song_tag":{"album":"专辑","artist":"Beyond","album_artist":"AA","disc":2,"track":5,"year":1993},
              "song_audio":{"filesize":30000000,"container":"flac","duration":245,"bitrate":320999},
              "song_rating":{"rating":4}}})")),
                                       3);
        QVERIFY(r.ok());
        const Song &s = r.value();
        QCOMPARE(s.id, QStringLiteral("music_12"));
        QCOMPARE(s.title, QStringLiteral("第2集"));
        QCOMPARE(s.album, QStringLiteral("专辑"));
        // The song_tag group carries names but no ids, so each name doubles as the id of its album
        // or artist.
        QCOMPARE(s.albumId, QStringLiteral("专辑"));
        QCOMPARE(s.artist, QStringLiteral("Beyond"));
        QCOMPARE(s.artistId, QStringLiteral("Beyond"));
        QCOMPARE(s.albumArtist, QStringLiteral("AA"));
        QCOMPARE(s.albumArtistId, QStringLiteral("AA"));
        QCOMPARE(s.discNumber, 2);
        QCOMPARE(s.track, 5);
        QCOMPARE(s.year, 1993);
        QCOMPARE(s.size, qint64(30000000));
        QCOMPARE(s.suffix, QStringLiteral("flac"));
        QCOMPARE(s.duration, 245);
        // Bits per second become kbit/s by dropping the remainder: 320999 gives 320, where
        // rounding would give 321.
        QCOMPARE(s.bitRate, 320);
        QCOMPARE(s.path, QStringLiteral("/volume1/music/a.flac"));
        QCOMPARE(s.type, QStringLiteral("file"));
        QCOMPARE(s.rating, 4);
        QCOMPARE(s.playCount, 0);
        // Position 3 turns into three minutes past midnight on the first day of 1970, an order
        // mark rather than a real date.
        QCOMPARE(s.createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 3)));
        QVERIFY(!s.coverArtId);
        QVERIFY(!s.starred);
        QVERIFY(!s.mediaSourceId);
        // The sort key takes a Latin initial for each Chinese character and pads the number to ten
        // digits. Compared as text, episode 2 (…0000000002) then sorts before episode 10
        // (…0000000010), which the bare digits would not do.
        QCOMPARE(s.titleAlpha, QStringLiteral("d0000000002j"));
        QCOMPARE(s.artistAlpha, QStringLiteral("beyond"));
    }

    void songDefaults_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("rating");
        QTest::addColumn<int>("year"); // 0: unknown
        QTest::addColumn<QString>("suffix");
        // Only the id is given here, so every other value checked is a fallback, including the
        // suffix mp3 when no container is known.
        QTest::newRow("no additional") << R"({"id":"1"})" << 0 << 0 << "mp3";
        QTest::newRow("no rating object") << R"({"id":"1","additional":{"song_tag":{"year":2001}}})" << 0 << 2001
                                          << "mp3";
        QTest::newRow("rating 4") << R"({"id":"1","additional":{"song_rating":{"rating":4},"song_audio":{"container":"ogg"}}})"
                                  << 4 << 0 << "ogg";
    }
    void songDefaults()
    {
        QFETCH(QString, json);
        QFETCH(int, rating);
        QFETCH(int, year);
        QFETCH(QString, suffix);
        const auto r = songFromElement(parse(json), 0);
        QVERIFY(r.ok());
        QCOMPARE(r->rating, rating);
        // A missing year must be an empty optional. The row's 0 only stands for that and must not
        // turn up in the record as a year.
        QCOMPARE(r->year, year ? std::optional<int>(year) : std::nullopt);
        QCOMPARE(r->suffix, suffix);
        QCOMPARE(r->discNumber, 0);
        QCOMPARE(r->track, 0);
        // QCOMPARE takes a null and an empty QString as equal, so these lines accept either one.
        QCOMPARE(r->album, QString());
        QCOMPARE(r->artist, QString());
        QCOMPARE(r->albumId, QString());
        QCOMPARE(r->artistId, QString());
        QCOMPARE(r->artistAlpha, QString());
        // Unlike the artist, which falls back to an empty text, the album artist is an optional
        // and stays unset.
        QVERIFY(!r->albumArtist);
        QCOMPARE(r->createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    }

    // Audio numbers the record cannot hold are left at their defaults.
    void audioNumbersOutOfRange_data()
    {
        QTest::addColumn<QString>("json");
        // Far below what a 64-bit integer can hold. The good duration of 60 in the same object
        // must survive, so one bad number does not spoil its neighbours.
        QTest::newRow("file size") << R"({"id":"1","additional":{"song_audio":{"filesize":-1e30,"duration":60}}})";
        // 1e12 fits a 64-bit integer but not the int that holds a duration.
        QTest::newRow("duration") << R"({"id":"1","additional":{"song_audio":{"filesize":5,"duration":1e12}}})";
        QTest::newRow("bit rate") << R"({"id":"1","additional":{"song_audio":{"filesize":5,"bitrate":1e300}}})";
        // 9e18 still fits a 64-bit integer, but divided by 1000 it is 9e15, too large for an int.
        // The range has to be checked after the division too, not just before it.
        QTest::newRow("bit rate past kbit/s") << R"({"id":"1","additional":{"song_audio":{"bitrate":9e18}}})";
    }
    void audioNumbersOutOfRange()
    {
        QFETCH(QString, json);
        const auto r = songFromElement(parse(json), 0);
        QVERIFY(r.ok());
        // The expected values are read from the row's own JSON, where an absent number reads as 0.
        const QJsonObject audio = parse(json).value("additional").toObject().value("song_audio").toObject();
        // Rows that send 5 must keep it; a size that is absent or out of range must come out as 0.
        QCOMPARE(r->size, qint64(audio.value("filesize").toDouble() == 5 ? 5 : 0));
        QCOMPARE(r->duration, audio.value("duration").toDouble() == 60 ? 60 : 0);
        QCOMPARE(r->bitRate, 0);
    }

    void createTimes()
    {
        // One minute per position: 499 is 8 hours and 19 minutes, 500 is 8 hours and 20.
        QCOMPARE(songCreateTime(499), QDateTime(QDate(1970, 1, 1), QTime(8, 19)));
        // The second page goes on where the first ended, so the add-time order holds across pages.
        QCOMPARE(songCreateTime(500), QDateTime(QDate(1970, 1, 1), QTime(8, 20)));
        // Both positions lie beyond the 1440 minutes of a day, and the times must go on rising
        // there.
        QVERIFY(songCreateTime(1500) > songCreateTime(1499));
    }

    // A field of the wrong type fails the whole song, whereas an absent field or a number out of
    // range only falls back to its default.
    void unreadable_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("no id") << R"({"title":"x"})";
        QTest::newRow("tag not an object") << R"({"id":"1","additional":{"song_tag":"x"}})";
        // Numbers sent as text are not converted, even when the text is a plain number.
        QTest::newRow("year as text") << R"({"id":"1","additional":{"song_tag":{"year":"1999"}}})";
        QTest::newRow("bitrate as text") << R"({"id":"1","additional":{"song_audio":{"bitrate":"320k"}}})";
        QTest::newRow("rating as text") << R"({"id":"1","additional":{"song_rating":{"rating":"4"}}})";
    }
    void unreadable()
    {
        QFETCH(QString, json);
        const auto r = songFromElement(parse(json), 0);
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().kind, FailureKind::Malformed);
    }

    // These elements carry no id, so one is made of the name, a space and the position. The
    // position keeps albums of the same name apart.
    void albums_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::newRow("position 7") << R"({"name":"Blue","album_artist":"X","year":2001})" << 7 << "Blue 7" << "Blue"
                                    << "X";
        QTest::newRow("display artist") << R"({"name":"Blue","display_artist":"D"})" << 0 << "Blue 0" << "Blue" << "D";
        // An empty album artist counts as missing, and the display artist takes its place.
        QTest::newRow("blank album artist") << R"({"name":"Blue","album_artist":"","display_artist":"D"})" << 1
                                            << "Blue 1" << "Blue" << "D";
        // A missing name puts the word null into the id, while the title stays empty.
        QTest::newRow("no name") << R"({"album_artist":"X"})" << 3 << "null 3" << "" << "X";
        // The position counts through the whole listing: 507 is the eighth album of a page that
        // starts at 500.
        QTest::newRow("second page") << R"({"name":"Blue"})" << 507 << "Blue 507" << "Blue" << "";
    }
    void albums()
    {
        QFETCH(QString, json);
        QFETCH(int, position);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        const auto r = albumFromElement(parse(json), position, fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->id, id);
        QCOMPARE(r->title, title);
        // The cover is looked up by album name, not by the id with its position.
        QCOMPARE(r->coverArtId, title);
        QCOMPARE(r->artist, artist);
        QCOMPARE(r->artistId, artist);
        // The element's album artist ends up in the artist field, so this one stays unset even in
        // rows that send it.
        QVERIFY(!r->albumArtist);
        QCOMPARE(r->createTime, fixedNow);
        QCOMPARE(r->songCount, 0);
        QCOMPARE(r->duration, 0);
    }

    // The placeholder replaces only the shown name; the id is still built from the name as it was
    // sent.
    void artists_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << R"({"name":"Beyond"})" << 2 << "Beyond 2" << "Beyond";
        // The id holds two spaces: the name itself, which is one space, and the separator before
        // the 4.
        QTest::newRow("blank name") << R"({"name":" "})" << 4 << "  4" << "[Unknown]";
        QTest::newRow("empty name") << R"({"name":""})" << 0 << " 0" << "[Unknown]";
        QTest::newRow("no name") << R"({})" << 1 << "null 1" << "[Unknown]";
    }
    void artists()
    {
        QFETCH(QString, json);
        QFETCH(int, position);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const auto r = artistFromElement(parse(json), position);
        QVERIFY(r.ok());
        QCOMPARE(r->id, id);
        QCOMPARE(r->name, name);
        // The index is the same for each row, even for a name that starts with a letter.
        QCOMPARE(r->indexType, QStringLiteral("#"));
        QCOMPARE(r->albumCount, 0);
    }

    void playlists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("shared songs") << "__SYNO_AUDIO_SHARED_SONGS__" << "共享歌曲";
        QTest::newRow("other") << "Road trip" << "Road trip";
        // The reserved name is matched as a whole. A name that merely starts with it is the user's
        // own and stays unchanged.
        QTest::newRow("lookalike") << "__SYNO_AUDIO_SHARED_SONGS__ 2" << "__SYNO_AUDIO_SHARED_SONGS__ 2";
    }
    void playlists()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // The element names no owner; that comes from the user name passed to the mapper.
        QJsonObject element{{QStringLiteral("id"), QStringLiteral("playlist_personal_normal/1")},
                            {QStringLiteral("name"), name}};
        const auto r = songListFromElement(element, QStringLiteral("alice"), fixedNow);
        QVERIFY(r.ok());
        QCOMPARE(r->name, shown);
        QCOMPARE(r->owner, QStringLiteral("alice"));
        QCOMPARE(r->isPublic, true);
        QCOMPARE(r->songCount, 0);
        QCOMPARE(r->createTime, fixedNow);
        QCOMPARE(r->updateTime, fixedNow);
    }

    void lists()
    {
        // mapElements hands over an element and its position; the lambda adds the time that
        // albumFromElement also needs.
        const std::function<Result<Album>(const QJsonObject &, int)> map = [](const QJsonObject &o, int pos) {
            return albumFromElement(o, pos, fixedNow);
        };
        const QJsonObject data = parse(R"({"albums":[{"name":"A"},{"name":"A"}]})");
        // Mapping starts at position 500, so two albums both named A still get different ids, A
        // 500 and A 501.
        const auto r = mapElements<Album>(data.value(QStringLiteral("albums")), QStringLiteral("albums"), 500, map);
        QVERIFY(r.ok());
        QCOMPARE(r->at(0).id, QStringLiteral("A 500"));
        QCOMPARE(r->at(1).id, QStringLiteral("A 501"));
        // Null in place of the array is a failure, not an empty list, so a broken reply cannot
        // pass for an empty library.
        QVERIFY(!mapElements<Album>(QJsonValue(), QStringLiteral("albums"), 0, map).ok());
        // One element that is not an object fails the whole list, although the album before it
        // could be mapped.
        QVERIFY(!mapElements<Album>(parse(R"({"a":[{"name":"A"},"x"]})").value(QStringLiteral("a")),
                                    QStringLiteral("albums"), 0, map)
                     .ok());
    }
};

QTEST_GUILESS_MAIN(TestAudioStationMapping)
#include "tst_audiostationmapping.moc"
