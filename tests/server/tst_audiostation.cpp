// The AudioStation backend against its stateful loopback fake: the API
// table, sessions and cookies, one-time codes, paging, every operation and
// what failures give.
#include "ServerTestSupport.h"

#include "server/ServerHelpers.h"
#include "server/audiostation/AudioStationApi.h"
#include "support/AudioStationFakeServer.h"
#include "support/FakeClock.h"

#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// One backend, one fake server and one fake clock for each test. The backend is configured but not
// logged in, so a test can still change the fake's password, flags or library before its first
// request.
struct Rig {
    explicit Rig(QVariantMap stored = {})
    {
        // The fake has to listen first, because its address is read for configure below.
        QVERIFY(fake.listen());
        // Each song's number is also its position in the list: music_3 is entry 3. The tests on
        // paging and creation times count on this.
        for (int i = 0; i < 5; ++i)
            fake.songs << AudioStationFakeServer::songItem(QStringLiteral("music_%1").arg(i),
                                                           QStringLiteral("Song %1").arg(i), QStringLiteral("Blue"),
                                                           QStringLiteral("Beyond"), i);
        fake.albums = {AudioStationFakeServer::albumItem("Blue", "Beyond"), AudioStationFakeServer::albumItem("Red", "周杰伦")};
        fake.artists = {AudioStationFakeServer::artistItem("Beyond"), AudioStationFakeServer::artistItem("周杰伦"),
                        AudioStationFakeServer::artistItem("")};
        // The first list carries the server's internal name for shared songs, which the backend
        // replaces with a display name; the second has an ordinary name that must pass through
        // unchanged.
        fake.playlists = {{"playlist_shared_normal/1", "__SYNO_AUDIO_SHARED_SONGS__", {"music_0"}},
                          {"playlist_personal_normal/2", "Mine", {"music_1", "music_2", "music_3"}}};
        ServerApiContext context = env.context(std::move(stored));
        // The clock has to be in the context before the backend is built from it. Tests then age a
        // session with advance() instead of waiting.
        context.clock = &clock;
        api = std::make_unique<AudioStationApi>(context);
        api->configure(fake.address().toString(), fake.password, fake.account);
    }

    // Checks both layers of the result: a refused password still gives an ok result, but with
    // LoginResult::failed inside, so ok() alone would not prove a login.
    bool loggedIn()
    {
        auto r = await(api->login());
        return r.ok() && *r == LoginResult::success;
    }

    // The backend is declared last and so destroyed first, while the clock, the network manager
    // and the callbacks it was given through the context still exist.
    ServerTestEnvironment env;
    FakeClock clock;
    AudioStationFakeServer fake;
    std::unique_ptr<AudioStationApi> api;
};

// Reads one form field with percent escapes decoded, so tests compare plain text. A missing field
// also reads as empty, which is why tests for absence ask hasQueryItem instead.
QString fieldOf(const FakeRequest &r, const QString &key)
{
    return AudioStationFakeServer::fields(r).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

// Every test builds its own Rig, so no session, playlist or request count carries over from one
// test to the next, and tests can run alone or in any order.
class TestAudioStationBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode moves the standard paths to separate test locations, which keeps the user's own
    // settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loginAndTable()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        // One login reads the API table exactly once; the same count is checked again after later
        // calls to show that the table is kept.
        QCOMPARE(rig.fake.infoQueries, 1);
        const auto logins = rig.fake.http().requestsTo("/webapi/entry.cgi");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].method, QByteArray("POST"));
        QCOMPARE(fieldOf(logins[0], "account"), rig.fake.account);
        QCOMPARE(fieldOf(logins[0], "passwd"), rig.fake.password);
        QCOMPARE(fieldOf(logins[0], "session"), QStringLiteral("audiostation"));
        QCOMPARE(fieldOf(logins[0], "version"), QStringLiteral("6"));
        QCOMPARE(fieldOf(logins[0], "enable_device_token"), QStringLiteral("yes"));
        QVERIFY(!fieldOf(logins[0], "device_name").isEmpty());
        // Without a configured code the field must be absent altogether, not sent empty.
        QVERIFY(!AudioStationFakeServer::fields(logins[0]).hasQueryItem("otp_code"));
        QCOMPARE(fieldOf(logins[0], "format"), QStringLiteral("sid"));

        QCOMPARE(rig.api->sessionId(), rig.fake.sessionId());
        QCOMPARE(rig.api->deviceId(), rig.fake.deviceId);
        QCOMPARE(rig.api->cookieText(), QStringLiteral("id=") + rig.fake.sessionId() + QStringLiteral(";did=did-abc;"));
        // The session is counted as good for 600 seconds from the login, measured on the injected
        // clock. This is why the expiry tests advance 12 minutes (720 seconds).
        QCOMPARE(rig.api->sessionExpiry(), rig.clock.now().addSecs(600));
        // A login stores its result once, under the two keys that a later backend reads back at
        // construction (see storedLoginInfo).
        QCOMPARE(rig.env.saves, 1);
        QCOMPARE(rig.env.savedLoginInfo.value("deviceId").toString(), rig.fake.deviceId);
        QCOMPARE(rig.env.savedLoginInfo.value("cookies").toString(), *rig.api->cookieText());

        // Later requests use the table's paths without asking again, and carry
        // the session as "_sid" beside the cookie.
        QVERIFY(await(rig.api->getArtists()).ok());
        // A read and a change are both made here, because the session id travels in the URL query
        // for the first and among the form fields for the second.
        QVERIFY(await(rig.api->createPlaylist(QStringLiteral("New"))).ok());
        QCOMPARE(rig.fake.logins, 1);
        QCOMPARE(rig.fake.infoQueries, 1);
        const FakeRequest list = rig.fake.requestsFor("SYNO.AudioStation.Artist").last();
        QCOMPARE(list.path, QStringLiteral("/webapi/AudioStation/artist.cgi"));
        QVERIFY(list.header("cookie").contains("id=" + rig.fake.sessionId().toUtf8()));
        QCOMPARE(list.queryValue("_sid"), rig.fake.sessionId());
        QCOMPARE(fieldOf(rig.fake.requestsFor("SYNO.AudioStation.Playlist", "create").last(), "_sid"),
                 rig.fake.sessionId());
        // The log is searched for the raw texts, so a request or URL logged with its password or
        // session id in plain form fails the test.
        QVERIFY(rig.env.leakedSecrets({rig.fake.password, rig.fake.sessionId()}).isEmpty());
    }

    void loginRefusals()
    {
        Rig rig;
        // The backend was already configured with the former password, so changing the fake's copy
        // makes the two disagree.
        rig.fake.password = QStringLiteral("other");
        auto r = await(rig.api->login());
        // A refusal is an answer from the server, so the call itself succeeds and the value tells
        // the outcome. Failures are kept for requests that gave no usable answer.
        QVERIFY(r.ok());
        QCOMPARE(*r, LoginResult::failed);
        QVERIFY(!rig.api->sessionId());

        // A table that cannot be read fails the login as no AudioStation
        // (not as a refused password); the next call asks again.
        Rig down;
        // Replaces the table reply before anything has been read, so the login stops at its first
        // step.
        down.fake.http().route("/webapi/query.cgi", [](const FakeRequest &) { return FakeResponse::text(500, "x"); });
        r = await(down.api->login());
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().kind, FailureKind::HttpStatus);
        QVERIFY(down.env.logText().contains(QStringLiteral("获取请求路径失败: ")));
        // Puts a working table reply back, counted by hand because this route replaces the failing
        // one. The login after it succeeds only if the earlier failure was not remembered as the
        // table.
        down.fake.http().route("/webapi/query.cgi", [&down](const FakeRequest &) {
            ++down.fake.infoQueries;
            return FakeResponse::json(QJsonDocument(QJsonObject{{"success", true}, {"data", down.fake.apiTable()}}).toJson());
        });
        QVERIFY(down.loggedIn());
    }

    void cookieTexts()
    {
        // Of each cookie only the part before the first semicolon is kept, so path, expires and
        // HttpOnly are dropped. Every kept pair ends with its own semicolon.
        QCOMPARE(AudioStationApi::cookieTextOf({"id=abc; path=/; HttpOnly", "did=xyz; expires=x; path=/"}),
                 QStringLiteral("id=abc;did=xyz;"));
        // Qt joins repeated Set-Cookie headers into one value separated by line breaks, so a
        // single entry can hold several cookies and must be split before its attributes are cut
        // off.
        QCOMPARE(AudioStationApi::cookieTextOf({"id=abc\ndid=xyz; path=/"}), QStringLiteral("id=abc;did=xyz;"));
        QCOMPARE(AudioStationApi::cookieTextOf({"plain"}), QStringLiteral("plain;"));
    }

    void storedLoginInfo_data()
    {
        QTest::addColumn<QString>("cookies");
        QTest::addColumn<QString>("expected");
        // Cookies without a did get one made from the stored device id, placed in front. Cookies
        // that already have a did stay as they are, even when it differs from the stored id, as
        // dev-0 and dev-1 do in the second row.
        QTest::newRow("did added") << "id=old;" << "did=dev-1; id=old;";
        QTest::newRow("did kept") << "id=old;did=dev-0;" << "id=old;did=dev-0;";
    }
    void storedLoginInfo()
    {
        QFETCH(QString, cookies);
        QFETCH(QString, expected);
        Rig rig{QVariantMap{{"deviceId", "dev-1"}, {"cookies", cookies}}};
        QCOMPARE(rig.api->cookieText(), expected);
        // The login parameter follows the stored deviceId and not the cookie: in the second row
        // the cookie says dev-0, yet dev-1 is sent.
        QCOMPARE(rig.api->loginParameters().value("device_id"), QStringLiteral("dev-1"));
    }

    // Walks through three logins: one that is asked for a code, one that sends it, and one after
    // expiry that must manage without it.
    void oneTimeCode()
    {
        Rig rig;
        rig.fake.otpRequired = true;
        rig.fake.trustDevice = true;
        auto r = await(rig.api->login());
        QVERIFY(r.ok());
        // Being asked for a code is a normal outcome and not a failure, so the caller can prompt
        // the user and log in again.
        QCOMPARE(*r, LoginResult::needOTP);
        QVERIFY(rig.env.logText().contains(QStringLiteral("登录失败: 需要用户提供二次验证码")));
        // The token from the reply must not take the password's place yet; the next attempt starts
        // with the password.
        QCOMPARE(rig.api->loginParameters().value("passwd"), rig.fake.password);

        // The second step sends the password again, with the code.
        rig.api->configure(rig.fake.address().toString(), rig.fake.password, rig.fake.account,
                           {false, rig.fake.otpCode});
        r = await(rig.api->login());
        QVERIFY(r.ok());
        QCOMPARE(*r, LoginResult::success);
        // The fake counts attempts, not successes: the one that ended in needOTP is the first of
        // these two.
        QCOMPARE(rig.fake.logins, 2);
        const FakeRequest second = rig.fake.http().requestsTo("/webapi/entry.cgi").last();
        QCOMPARE(fieldOf(second, "otp_code"), rig.fake.otpCode);
        QCOMPARE(fieldOf(second, "passwd"), rig.fake.password);

        // Later logins (session expiry) go with the password and the device
        // the server now knows, not with the used code.
        rig.fake.expireSession();
        // Passes the 600 second limit on the backend's side too, so ensureLoggedIn logs in again
        // by itself.
        rig.clock.advance(12min);
        QVERIFY(await(rig.api->ensureLoggedIn()).ok());
        const FakeRequest third = rig.fake.http().requestsTo("/webapi/entry.cgi").last();
        // A one-time code is spent after its first use, so sending it again would have the
        // automatic login refused.
        QVERIFY(!AudioStationFakeServer::fields(third).hasQueryItem("otp_code"));
        QCOMPARE(fieldOf(third, "passwd"), rig.fake.password);
        QCOMPARE(fieldOf(third, "device_id"), rig.fake.deviceId);
        QVERIFY(rig.env.leakedSecrets({rig.fake.otpToken, rig.fake.password}).isEmpty());
    }

    // A server that refuses the password with the code gets the token of
    // the reply that asked for it, once.
    void oneTimeCodeWithTheToken()
    {
        Rig rig;
        rig.fake.otpRequired = true;
        // Makes the fake turn down the password in the second step, which forces the fallback to
        // the token.
        rig.fake.otpWantsToken = true;
        rig.fake.deviceKey = QStringLiteral("device_id"); // as login version 7 names it
        auto r = await(rig.api->login());
        QVERIFY(r.ok());
        QCOMPARE(*r, LoginResult::needOTP);
        rig.api->configure(rig.fake.address().toString(), rig.fake.password, rig.fake.account,
                           {false, rig.fake.otpCode});
        r = await(rig.api->login());
        QVERIFY(r.ok());
        QCOMPARE(*r, LoginResult::success);
        const auto steps = rig.fake.http().requestsTo("/webapi/entry.cgi");
        // The three requests are the login that is asked for a code, the code with the password,
        // which is refused, and the code with the token, which is accepted. The last two happen
        // inside one login() call.
        QCOMPARE(steps.size(), 3);
        QCOMPARE(fieldOf(steps[1], "passwd"), rig.fake.password);
        QCOMPARE(fieldOf(steps[2], "passwd"), rig.fake.otpToken);
        // The device id has to be found under this reply's key as well, and saved, or the next
        // login would not be recognised as coming from a known device.
        QCOMPARE(rig.api->deviceId(), rig.fake.deviceId);
        QCOMPARE(rig.env.savedLoginInfo.value("deviceId").toString(), rig.fake.deviceId);

        // A wrong code is not tried again with the token.
        Rig wrong;
        // otpWantsToken stays unset here, so the refusal is about the code itself. The count of
        // two below shows that no third request followed.
        wrong.fake.otpRequired = true;
        QCOMPARE(*await(wrong.api->login()), LoginResult::needOTP);
        wrong.api->configure(wrong.fake.address().toString(), wrong.fake.password, wrong.fake.account, {false, "000000"});
        QCOMPARE(*await(wrong.api->login()), LoginResult::failed);
        QCOMPARE(wrong.fake.logins, 2);
    }

    void ensureLoggedIn()
    {
        Rig rig;
        QVERIFY(await(rig.api->ensureLoggedIn()).ok()); // no session yet: logs in
        QCOMPARE(rig.fake.logins, 1);
        QVERIFY(await(rig.api->ensureLoggedIn()).ok());
        QCOMPARE(rig.fake.logins, 1);
        // Each call pings once, whether or not it had to log in, so two calls make two pings but
        // only one login.
        QCOMPARE(rig.fake.http().requestsTo("/webman/pingpong.cgi").size(), 2);
        QCOMPARE(rig.fake.http().requestsTo("/webman/pingpong.cgi").last().queryValue("quickconnect"),
                 QStringLiteral("true"));

        rig.clock.advance(12min);
        QVERIFY(await(rig.api->ensureLoggedIn()).ok());
        QCOMPARE(rig.fake.logins, 2);
        QVERIFY(rig.env.logText().contains(QStringLiteral("登录过期，重新登录")));

        // Check only: no login however old the session.
        rig.clock.advance(12min);
        // The clock was moved on again just before, so a login is due by age; that none happens is
        // owed to the flag alone.
        QVERIFY(await(rig.api->ensureLoggedIn({QString(), true})).ok());
        QCOMPARE(rig.fake.logins, 2);

        // A re-login that fails is no usable line, though the ping answers.
        rig.fake.loginBroken = true;
        QVERIFY(!await(rig.api->ensureLoggedIn()).ok());
        // With the check-only flag no login is tried, so the ping's status alone decides the
        // result.
        rig.fake.pingStatus = 503;
        QVERIFY(!await(rig.api->ensureLoggedIn({QString(), true})).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("ping error: ")));
    }

    void lostSessionDuringReads()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        // Only the server forgets the session; the clock stands still, so the backend believes it
        // is valid and learns otherwise from the refused read.
        rig.fake.expireSession();
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 5);
        // The second login is the one made in the middle of the read, after which the read was
        // repeated and gave all five songs.
        QCOMPARE(rig.fake.logins, 2);

        rig.fake.expireSession();
        // The read is refused again, but now the login that should rescue it fails too.
        rig.fake.loginBroken = true;
        songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(!songs.ok()); // not an empty library
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取歌曲失败: ")));
    }

    // The end is exclusive, so the limit is end minus start: 500 to 1000 asks for 500, and 0 to 2
    // asks for 2. An end of 0 means up to the end of the list, read in pages of 500.
    void songPages_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("limit");
        QTest::newRow("second page") << 500 << 1000 << "500" << "500";
        QTest::newRow("everything") << 0 << 0 << "0" << "500"; // in explicit pages
        QTest::newRow("first two") << 0 << 2 << "0" << "2";
    }
    void songPages()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, offset);
        QFETCH(QString, limit);
        Rig rig;
        QVERIFY(rig.loggedIn());
        // The fake holds only five songs, so the row starting at 500 gets an empty page. That is
        // still a success, and the request is checked all the same.
        auto songs = await(rig.api->getSongsPage(start, end, AlbumListType::recentAdd));
        QVERIFY(songs.ok());
        const FakeRequest r = rig.fake.requestsFor("SYNO.AudioStation.Song", "list").last();
        QCOMPARE(r.queryValue("offset"), offset);
        QCOMPARE(r.queryValue("limit"), limit);
        // "time" sorts albums only; the newest songs come in the server's order.
        QVERIFY(!r.query.hasQueryItem("sort_by"));
        QVERIFY(rig.fake.ignoredSorts.isEmpty());
        QCOMPARE(r.queryValue("additional"), QStringLiteral("song_tag,song_audio,song_rating"));
        if (start == 0 && !songs->isEmpty()) {
            QCOMPARE(songs->first().id, QStringLiteral("music_0"));
            // Creation times are made up from the position, one minute for each song after the
            // start of 1970, so song 1 is at 00:01. Sorting by time thus keeps the server's order.
            QCOMPARE(songs->at(1).createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 1)));
        }
    }

    // Lists asked for whole are read page by page up to the server's total;
    // its own page without "limit" is shorter than the list.
    void wholeListsArePaged()
    {
        Rig rig;
        // Adds 1198 songs to the rig's five, which makes 1203: two full pages of 500 and a last
        // one of 203.
        for (int i = 5; i < 1203; ++i)
            rig.fake.songs << AudioStationFakeServer::songItem(QStringLiteral("music_%1").arg(i), QStringLiteral("Song %1").arg(i),
                                                               QStringLiteral("Blue"), QStringLiteral("Beyond"), i);
        // With the rig's own entries this makes 253 artists and 252 albums.
        for (int i = 0; i < 250; ++i) {
            rig.fake.artists << AudioStationFakeServer::artistItem(QStringLiteral("Artist %1").arg(i));
            rig.fake.albums << AudioStationFakeServer::albumItem(QStringLiteral("Album %1").arg(i), QStringLiteral("A"));
        }
        QVERIFY(rig.loggedIn());
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 1203);
        QCOMPARE(songs->last().id, QStringLiteral("music_1202"));
        // Position 1202 gives 1202 minutes, so the count runs on over page borders instead of
        // starting again at each page.
        QCOMPARE(songs->last().createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0)).addSecs(1202 * 60));
        QStringList offsets;
        for (const FakeRequest &r : rig.fake.requestsFor("SYNO.AudioStation.Song", "list"))
            offsets << r.queryValue("offset") + '+' + r.queryValue("limit");
        // Reading stops once 1203 songs are in; no fourth request is spent on finding an empty
        // page.
        QCOMPARE(offsets, (QStringList{"0+500", "500+500", "1000+500"}));
        // A start with an end of 0 reads from there to the end: 1203 minus 1200 leaves 3.
        auto rest = await(rig.api->getSongsPage(1200, 0, AlbumListType::title));
        QVERIFY(rest.ok());
        QCOMPARE(rest->size(), 3);

        auto artists = await(rig.api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(artists->size(), 253);
        // The id is the name followed by the position in the list. The rig's three artists come
        // first, so Artist 249 is at 3 + 249 = 252.
        QCOMPARE(artists->last().id, QStringLiteral("Artist 249 252"));
        auto albums = await(rig.api->getAlbumsPage(0, 0, AlbumListType::recentAdd));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 252);
        QVERIFY(rig.fake.ignoredSorts.isEmpty());
    }

    void songPositionsAcrossPages()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto second = await(rig.api->getSongsPage(2, 4, AlbumListType::title));
        QVERIFY(second.ok());
        QCOMPARE(second->size(), 2);
        // The page starts at position 2, and so does its time: 00:02. Counting from the page's own
        // start would give the songs of each page the same times again.
        QCOMPARE(second->first().createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 2)));
    }

    void singleSong()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto song = await(rig.api->getSong(QStringLiteral("music_3")));
        QVERIFY(song.ok());
        // The value is an optional inside the result, so both layers are checked before it is
        // read.
        QVERIFY(song->has_value());
        QCOMPARE((*song)->title, QStringLiteral("Song 3"));
        QCOMPARE((*song)->bitRate, 320);
        // An unknown id is reported as a failure, not as a success with nothing in it.
        QVERIFY(!await(rig.api->getSong(QStringLiteral("none"))).ok());
    }

    void albumsUniqueAcrossPages()
    {
        Rig rig;
        // Two albums share a name, so the name alone cannot serve as an id. The position in the
        // whole list is added to it, and the second page must continue at 1 instead of giving Blue
        // 0 twice.
        rig.fake.albums = {AudioStationFakeServer::albumItem("Blue", "A"), AudioStationFakeServer::albumItem("Blue", "B")};
        QVERIFY(rig.loggedIn());
        auto first = await(rig.api->getAlbumsPage(0, 1, AlbumListType::recentAdd));
        auto second = await(rig.api->getAlbumsPage(1, 2, AlbumListType::recentAdd));
        QVERIFY(first.ok());
        QVERIFY(second.ok());
        QCOMPARE(first->first().id, QStringLiteral("Blue 0"));
        QCOMPARE(second->first().id, QStringLiteral("Blue 1"));
        const FakeRequest r = rig.fake.requestsFor("SYNO.AudioStation.Album").last();
        QCOMPARE(r.queryValue("offset"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("limit"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("sort_by"), QStringLiteral("time"));
        QVERIFY(!r.header("cookie").isEmpty());
        QVERIFY(r.header("content-type").isEmpty()); // the album list carries only the cookie

        auto all = await(rig.api->getAlbumsPage(0, 0, AlbumListType::recentAdd));
        QVERIFY(all.ok());
        QCOMPARE(all->size(), 2);
        // Reading the whole list uses the same page size of 500 as songs and artists.
        QCOMPARE(rig.fake.requestsFor("SYNO.AudioStation.Album").last().queryValue("limit"), QStringLiteral("500"));
    }

    void artists()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto artists = await(rig.api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(artists->size(), 3);
        QCOMPARE(artists->at(0).id, QStringLiteral("Beyond 0"));
        QCOMPARE(artists->at(0).indexType, QStringLiteral("B"));
        // The index letter comes from the Latin reading of the name: 周 is read Zhou, hence Z.
        QCOMPARE(artists->at(1).indexType, QStringLiteral("Z"));
        QCOMPARE(artists->at(2).name, QStringLiteral("[Unknown]"));
        // A name that begins with a bracket has no letter to be filed under, so it goes to the #
        // group.
        QCOMPARE(artists->at(2).indexType, QStringLiteral("#"));
        const FakeRequest r = rig.fake.requestsFor("SYNO.AudioStation.Artist").last();
        QCOMPARE(r.queryValue("offset"), QStringLiteral("0"));
        QCOMPARE(r.queryValue("limit"), QStringLiteral("500"));
        QCOMPARE(r.queryValue("sort_by"), QStringLiteral("name"));
    }

    void playlists()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto lists = await(rig.api->getPlaylists());
        QVERIFY(lists.ok());
        QCOMPARE(lists->size(), 2);
        // The server's internal marker name is shown as readable text, while the next list keeps
        // the name it was given.
        QCOMPARE(lists->at(0).name, QStringLiteral("共享歌曲"));
        QCOMPARE(lists->at(1).name, QStringLiteral("Mine"));
        QCOMPARE(lists->at(1).owner, rig.fake.account);
        // Playlists are asked for in one request with a very high limit instead of page by page.
        QCOMPARE(rig.fake.requestsFor("SYNO.AudioStation.Playlist", "list").last().queryValue("limit"),
                 QStringLiteral("100000"));
    }

    void playlistPaging()
    {
        Rig rig;
        QStringList ids;
        for (int i = 0; i < 1200; ++i) {
            const QString id = QStringLiteral("big_%1").arg(i);
            rig.fake.songs << AudioStationFakeServer::songItem(id, id, "Album", "Artist", i);
            ids << id;
        }
        rig.fake.playlists.append({"playlist_personal_normal/big", "Big", ids});
        QVERIFY(rig.loggedIn());
        auto songs = await(rig.api->getPlaylistSongs(QStringLiteral("playlist_personal_normal/big")));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 1200);
        const auto pages = rig.fake.requestsFor("SYNO.AudioStation.Playlist", "getinfo");
        // 1200 songs fill three pages of 500 (500, 500 and 200); the backend makes one request
        // more than that.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages[1].queryValue("offset"), QStringLiteral("500"));
        QCOMPARE(pages[1].queryValue("limit"), QStringLiteral("500"));
        // The remove id is the entry's position in the whole playlist, as text. Entry 503 is the
        // fourth on the second page (500 + 3), so an id counted within the page would remove the
        // wrong song.
        QCOMPARE(songs->at(503).removeId, QStringLiteral("503"));
        QCOMPARE(songs->at(503).id, QStringLiteral("big_503"));
        QCOMPARE(songs->at(1199).removeId, QStringLiteral("1199"));

        // A page that fails fails the list: no playlist cut short.
        rig.fake.failPlaylistPageAt = 500;
        // Clears the earlier requests, so that the count below covers only this read.
        rig.fake.http().clearRequests();
        songs = await(rig.api->getPlaylistSongs(QStringLiteral("playlist_personal_normal/big")));
        QVERIFY(!songs.ok());
        // Pages are read one after another: the one at 0 succeeds, the one at 500 fails, and no
        // further page is asked for.
        QCOMPARE(rig.fake.requestsFor("SYNO.AudioStation.Playlist", "getinfo").size(), 2);
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取歌单失败: ")));
    }

    // Runs one playlist through its whole life. Each step works on the content left by the one
    // before, so the order of the blocks matters.
    void playlistChanges()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto id = await(rig.api->createPlaylist(QStringLiteral("Fresh"), {QStringLiteral("music_4")}));
        QVERIFY(id.ok());
        auto *p = rig.fake.playlist(*id);
        QVERIFY(p);
        QCOMPARE(p->name, QStringLiteral("Fresh"));
        QCOMPARE(p->songIds, QStringList{"music_4"});
        const FakeRequest create = rig.fake.requestsFor("SYNO.AudioStation.Playlist", "create").last();
        QCOMPARE(create.method, QByteArray("POST"));
        QCOMPARE(fieldOf(create, "library"), QStringLiteral("personal"));

        PlaylistUpdate append;
        append.songIdsToAdd = {QStringLiteral("music_0"), QStringLiteral("music_1")};
        QVERIFY(await(rig.api->updatePlaylist(*id, append)).ok());
        // The playlist is looked up afresh after each change instead of reusing the earlier
        // pointer, so the check sees the fake's present content.
        QCOMPARE(rig.fake.playlist(*id)->songIds, (QStringList{"music_4", "music_0", "music_1"}));
        FakeRequest r = rig.fake.requestsFor("SYNO.AudioStation.Playlist", "updatesongs").last();
        // An offset of -1 with a limit of 0 means append: nothing is replaced, and the songs go
        // behind the last entry.
        QCOMPARE(fieldOf(r, "offset"), QStringLiteral("-1"));
        QCOMPARE(fieldOf(r, "limit"), QStringLiteral("0"));

        // Removing entry 1 by its range: replace positions 0..1 with the kept song.
        PlaylistUpdate range;
        // Positions 0 and 1 hold music_4 and music_0. Putting music_4 alone in their place drops
        // music_0 and leaves music_4, music_1.
        range.rangeOffset = QStringLiteral("0");
        range.rangeCount = QStringLiteral("2");
        range.songIdsToAdd = {QStringLiteral("music_4")};
        QVERIFY(await(rig.api->updatePlaylist(*id, range)).ok());
        QCOMPARE(rig.fake.playlist(*id)->songIds, (QStringList{"music_4", "music_1"}));

        // By positions (remove ids), with a rename in the same update.
        PlaylistUpdate remove;
        // The list is now music_4, music_1, so taking out position 0 leaves music_1. The new name
        // must arrive as well, which shows that one part of an update does not displace the other.
        remove.entriesToRemove = {QStringLiteral("0")};
        remove.newName = QStringLiteral("Renamed");
        QVERIFY(await(rig.api->updatePlaylist(*id, remove)).ok());
        QCOMPARE(rig.fake.playlist(*id)->songIds, QStringList{"music_1"});
        QCOMPARE(rig.fake.playlist(*id)->name, QStringLiteral("Renamed"));

        // A part that fails fails the update.
        PlaylistUpdate badName;
        // Setting an empty text still counts as asking for a rename, and its failure becomes the
        // result of the whole update.
        badName.newName = QString();
        QVERIFY(!await(rig.api->updatePlaylist(*id, badName)).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("更新歌单失败: ")));

        QVERIFY(await(rig.api->deletePlaylist(*id)).ok());
        QVERIFY(!rig.fake.playlist(*id));
        // Deleting a playlist that the server does not have is a failure, not a silent success.
        QVERIFY(!await(rig.api->deletePlaylist(QStringLiteral("gone"))).ok());
    }

    void lyrics()
    {
        Rig rig;
        // Only music_1 has lyrics of its own. Asking for music_2 finds none and falls through to
        // the search.
        rig.fake.lyrics.insert("music_1", "[00:01.00]la");
        // The first two hits share the id l1 and differ only in their text, which shows which of
        // them is kept.
        rig.fake.lyricSearchResults = QJsonArray{
            QJsonObject{{"id", "l1"}, {"title", "T"}, {"artist", "A"}, {"plugin", "p"},
                        {"additional", QJsonObject{{"full_lyrics", "one"}}}},
            QJsonObject{{"id", "l1"}, {"title", "T"}, {"artist", "A"}, {"plugin", "p"},
                        {"additional", QJsonObject{{"full_lyrics", "again"}}}},
            QJsonObject{{"id", "l2"}, {"title", "T2"}, {"artist", "A2"}, {"plugin", "p"},
                        {"additional", QJsonObject{{"full_lyrics", "two"}}}}};
        QVERIFY(rig.loggedIn());
        auto direct = await(rig.api->getLyrics({QStringLiteral("music_1"), QStringLiteral("Song 1"), QStringLiteral("Beyond"), {}, 3}));
        QVERIFY(direct.ok());
        QCOMPARE(direct->size(), 1);
        // Lyrics found directly carry the title and artist of the request, and the song's own id
        // serves as the lyric id.
        QCOMPARE(direct->first(), (LyricResult{"Song 1", "Beyond", "music_1", "[00:01.00]la"}));

        auto searched = await(rig.api->getLyrics({QStringLiteral("music_2"), QStringLiteral("Song 2"), QStringLiteral("Beyond"), {}, 3}));
        QVERIFY(searched.ok());
        // Three hits give two results, because a repeated id is dropped. The first one wins, so
        // the text is "one" and not "again".
        QCOMPARE(searched->size(), 2);
        QCOMPARE(searched->at(0).lyric, QStringLiteral("one"));
        QCOMPARE(searched->at(1).id, QStringLiteral("l2"));
        const FakeRequest s = rig.fake.requestsFor("SYNO.AudioStation.LyricsSearch").last();
        QCOMPARE(s.queryValue("title"), QStringLiteral("Song 2"));
        QCOMPARE(s.queryValue("limit"), QStringLiteral("3"));

        // This hit has no lyric text at all. The search then fails as a whole instead of passing
        // on an entry without lyrics.
        rig.fake.lyricSearchResults = QJsonArray{QJsonObject{{"id", "l3"}, {"title", "T"}}};
        QVERIFY(!await(rig.api->getLyrics({QStringLiteral("music_2"), {}, {}, {}, 1})).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("搜索歌词失败: ")));
    }

    void serverStatus()
    {
        Rig rig;
        QVERIFY(rig.loggedIn());
        auto status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->type, QStringLiteral("Audio Station"));
        QCOMPARE(status->serverVersion, QStringLiteral("7.0.2-5300"));
        // The count is the library's total. The fallback of -1 makes a missing count fail the
        // comparison.
        QCOMPARE(status->scanStatus.count.value_or(-1), 5);
        // Just one song is requested, so the count of 5 must come from the total in the reply and
        // not from counting entries.
        QCOMPARE(rig.fake.requestsFor("SYNO.AudioStation.Song", "list").last().queryValue("limit"), QStringLiteral("1"));
    }

    // All these bodies arrive as successful HTTP replies, so only the parsing can refuse them.
    // Each must fail the read, since a shortened or empty list would look like songs gone from the
    // library.
    void unreadableReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("no success") << QByteArray(R"({"data":{"songs":[]}})");
        QTest::newRow("songs not a list") << QByteArray(R"({"success":true,"data":{"songs":{"id":"x"}}})");
        // The total promises three songs but the list is missing, so this must not be taken for an
        // empty library.
        QTest::newRow("no songs key") << QByteArray(R"({"success":true,"data":{"total":3}})");
        // One entry without an id spoils the page, even though the entry before it is readable.
        QTest::newRow("one bad song") << QByteArray(R"({"success":true,"data":{"songs":[{"id":"a"},{"title":"no id"}]}})");
        QTest::newRow("data not an object") << QByteArray(R"({"success":true,"data":[1]})");
    }
    void unreadableReplies()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.loggedIn());
        // The route is replaced after the login, so the session and the table are good and the
        // song reply is the only thing wrong.
        rig.fake.http().route("/webapi/AudioStation/song.cgi", [body](const FakeRequest &) { return FakeResponse::json(body); });
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(!songs.ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取歌曲失败: ")));
    }

    void urls()
    {
        Rig rig;
        const QString base = rig.fake.address().toString() + QStringLiteral("webapi/");
        // Before the table is read the cover path is the usual one.
        QCOMPARE(rig.api->coverUrl("x", "Blue Sky", "A&B"),
                 base + QStringLiteral("AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getcover&version=1"
                                       "&library=all&album_name=Blue%20Sky&album_artist_name=A%26B&_sid="));
        QVERIFY(rig.loggedIn());
        const QString sid = *rig.api->sessionId();
        QCOMPARE(rig.api->streamUrl("music_1", AudioQuality::origin),
                 base + QStringLiteral("AudioStation/stream.cgi?api=SYNO.AudioStation.Stream&version=2&method=stream&id=music_1&_sid=") + sid);
        // Any conversion goes through another method and path, with the format named in both. It
        // is mp3 here because that is the test environment's transcodeFormat.
        QCOMPARE(rig.api->streamUrl("music_1", AudioQuality::high),
                 base + QStringLiteral("AudioStation/stream.cgi/0.mp3?api=SYNO.AudioStation.Stream&version=2&method=transcode"
                                       "&format=mp3&id=music_1&_sid=") + sid);
        // The artist cover puts the third argument into artist_name and leaves the album out,
        // although an album was passed.
        QCOMPARE(rig.api->coverUrl("x", "Blue", "A", "artist"),
                 base + QStringLiteral("AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getcover&version=1"
                                       "&library=all&artist_name=A&_sid=") + sid);
        // The song cover is the kind that uses the id; album and artist are not needed.
        QCOMPARE(rig.api->coverUrl("music_1", {}, {}, "getsongcover"),
                 base + QStringLiteral("AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getsongcover&version=1"
                                       "&library=all&id=music_1&_sid=") + sid);
        // An unknown kind gives no URL, so the caller has nothing to request.
        QCOMPARE(rig.api->coverUrl("x", {}, {}, "other"), QString());

        // A new session keeps the cache key.
        const QString before = rig.api->streamUrl("music_1", AudioQuality::origin);
        // Makes the next login hand out a new session id, and with it a different stream URL for
        // the same song.
        rig.fake.expireSession();
        QVERIFY(rig.loggedIn());
        const QString after = rig.api->streamUrl("music_1", AudioQuality::origin);
        QVERIFY(before != after);
        // The key has to leave out the session id; otherwise every new login would make cached
        // audio and covers impossible to find.
        QCOMPARE(stableUrlKey(before, ServerKind::audioStation), stableUrlKey(after, ServerKind::audioStation));
        // Cover requests need the session cookie too, so the headers must follow the current
        // login, not the first one.
        QCOMPARE(rig.api->coverHeaders().value("cookie"), *rig.api->cookieText());
        QCOMPARE(rig.api->coverHeaders().value("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    }

    // No login is made here. Starring is refused as unsupported, while reading the starred songs
    // gives an empty list, so a caller can show it without handling an error.
    void noServerFeatures()
    {
        Rig rig;
        QVERIFY(!await(rig.api->star(QStringLiteral("x"))).ok());
        auto starred = await(rig.api->getStarredSongs());
        QVERIFY(starred.ok());
        QVERIFY(starred->isEmpty());
    }
};

// Runs without a GUI application: the tests need an event loop for the network, but no display.
QTEST_GUILESS_MAIN(TestAudioStationBackend)
#include "tst_audiostation.moc"
