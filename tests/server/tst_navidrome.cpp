// NavidromeApi against a fake Navidrome: login, the native list API with its
// paging header, the Subsonic JSON endpoints and structured lyrics.
#include "FakeNavidrome.h"
#include "ServerTestSupport.h"

#include "server/ServerHelpers.h"
#include "server/navidrome/NavidromeApi.h"
#include "support/RecordIds.h"
#include "support/FakeClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// Each test gets a fresh server, fake, clock and client from init(), while env with its log and
// saved login information lives for the whole run. Time runs on two separate clocks: FakeClock is
// the client's and decides when it thinks its session has expired, nd->now is the server's and
// decides when a token is refused. Moving just one of them shows which side noticed the lapse.
class TestNavidrome : public QObject {
    Q_OBJECT

private:
    // Shared by all tests, so a setting changed on it, such as transcodeFormat, stays changed for
    // the tests after.
    std::unique_ptr<ServerTestEnvironment> env;
    std::unique_ptr<FakeHttpServer> http;
    std::unique_ptr<FakeNavidrome> nd;
    std::unique_ptr<FakeClock> clock;
    // Declared after the clock and server it uses, so it is destroyed before them; its context
    // holds a raw pointer to the clock.
    std::unique_ptr<NavidromeApi> api;
    // Strings that must not turn up in the log. init() fills the list for each test, a test that
    // creates more secrets appends them, and cleanup() does the search.
    QStringList secrets;

    // Builds a configured client that has not logged in. "stored" plays the login information of
    // an earlier run: empty means a new profile, env->savedLoginInfo continues the last saved one.
    // An empty password together with stored information gives a restored session that cannot
    // compute new Subsonic tokens.
    std::unique_ptr<NavidromeApi> makeApi(const QString &password, QVariantMap stored = {})
    {
        ServerApiContext c = env->context(std::move(stored));
        c.clock = clock.get();
        auto a = std::make_unique<NavidromeApi>(c);
        a->configure(http->baseUrl().toString(), password, nd->user);
        return a;
    }
    // Checks two things, because ok() says just that the exchange worked; refused credentials also
    // come back as ok, with LoginResult::failed as the value.
    void loggedIn()
    {
        auto r = await(api->login());
        QVERIFY(r.ok());
        QCOMPARE(r.value(), LoginResult::success);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<ServerTestEnvironment>(); }

    // The order matters: the server must be listening and the fake's routes installed before
    // makeApi() takes the base URL from it, and the clock must exist before its pointer goes into
    // the context.
    void init()
    {
        http = std::make_unique<FakeHttpServer>();
        QVERIFY(http->listen());
        nd = std::make_unique<FakeNavidrome>();
        nd->install(*http);
        clock = std::make_unique<FakeClock>();
        api = makeApi(nd->password);
        // The salt is searched for with its "s=" parameter name, the form it would have in a
        // logged URL.
        secrets = QStringList{nd->password, nd->bearer, nd->subsonicToken(), QStringLiteral("s=") + nd->salt};
    }
    // Runs after each test, a failed one included. The client goes first, while its server is
    // still there, and the log is searched last so that anything written during the teardown is
    // covered too.
    void cleanup()
    {
        api.reset();
        http.reset();
        QStringList leaked = env->leakedSecrets(secrets);
        QVERIFY2(leaked.isEmpty(), qPrintable(QStringLiteral("in the log: ") + leaked.join(", ")));
    }

    // Covers what one login leaves behind: the request sent, the Subsonic parameters kept for
    // later calls (user, token, salt, format, version, client), the headers for the native API and
    // the expiry. The same information must have reached env->savedLoginInfo, and none of its
    // values may be the password.
    void login()
    {
        loggedIn();
        const FakeRequest sent = http->requestsTo("/auth/login").last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        const QVariantMap info = api->loginInfo();
        QCOMPARE(info.value("u").toString(), nd->user);
        QCOMPARE(info.value("t").toString(), nd->subsonicToken());
        QCOMPARE(info.value("s").toString(), nd->salt);
        QCOMPARE(info.value("f").toString(), QStringLiteral("json"));
        QCOMPARE(info.value("v").toString(), QStringLiteral("1.8.0"));
        QCOMPARE(info.value("c").toString(), QStringLiteral("Lumora"));
        QCOMPARE(env->savedLoginInfo, info);
        QVERIFY(!info.values().contains(nd->password));
        // The native API is authorized by this bearer token, the Subsonic endpoints by the token
        // and salt above; the one login reply supplies both.
        QCOMPARE(api->requestHeaders().value("x-nd-authorization"), QStringLiteral("Bearer ") + nd->bearer);
        // The install's own id, not the user's: two installs of one user are two clients.
        const QString clientId = api->requestHeaders().value("x-nd-client-unique-id");
        QVERIFY(!clientId.isEmpty());
        QVERIFY(clientId != nd->clientId);
        QCOMPARE(info.value("clientUniqueId").toString(), clientId);
        // An exact comparison works because the fake clock stands still: the session is set to end
        // 30 minutes after the login.
        QCOMPARE(api->sessionExpiry(), clock->now().addSecs(30 * 60));
        // The header's name may be logged, its value must be masked.
        QVERIFY(env->logText().contains(QStringLiteral("x-nd-authorization: ***")));
    }

    // One id per profile: kept across runs and across a forced new login,
    // another in another profile.
    void clientIdIsMadeOncePerProfile()
    {
        loggedIn();
        const QString first = api->requestHeaders().value("x-nd-client-unique-id");
        auto again = makeApi(nd->password, env->savedLoginInfo);
        QVERIFY(await(again->login()).ok());
        QCOMPARE(again->requestHeaders().value("x-nd-client-unique-id"), first);
        // Clearing the login information must drop the token "t" but spare the client id; the
        // login that follows fills in the token again under the same id.
        again->configure(http->baseUrl().toString(), nd->password, nd->user, ConfigureOptions{.clearLoginInfo = true, .oneTimeCode = {}});
        QVERIFY(!again->loginInfo().contains("t"));
        QVERIFY(await(again->login()).ok());
        QCOMPARE(again->requestHeaders().value("x-nd-client-unique-id"), first);
        QCOMPARE(again->loginInfo().value("t").toString(), nd->subsonicToken());
        // Built without stored information, so it has to make an id of its own, although server
        // and user are the same.
        auto other = makeApi(nd->password);
        QVERIFY(await(other->login()).ok());
        QVERIFY(other->requestHeaders().value("x-nd-client-unique-id") != first);
    }

    // A refused password is an answer, not a failed call: the result is ok and holds
    // LoginResult::failed. Compare the next test, where the reply cannot be used and the call
    // itself fails.
    void loginWithWrongPassword()
    {
        auto wrong = makeApi(QStringLiteral("nope"));
        auto r = await(wrong->login());
        QVERIFY(r.ok());
        QCOMPARE(r.value(), LoginResult::failed);
        // Nothing of a session is kept; only the install's own client id.
        QCOMPARE(wrong->loginInfo().keys(), QStringList{"clientUniqueId"});
    }

    // A login reply that isn't declared as JSON counts as malformed, whatever its body holds. No
    // session may come of it, and the stored information keeps just the client id.
    void loginReplyWithWrongContentType()
    {
        nd->loginContentType = "text/plain; charset=utf-8";
        auto r = await(api->login());
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().kind, FailureKind::Malformed);
        QVERIFY(r.failure().message.contains(QStringLiteral("CUU0001")));
        QVERIFY(!api->session().has_value());
        QCOMPARE(api->loginInfo().keys(), QStringList{"clientUniqueId"});
        QVERIFY(env->logText().contains(QStringLiteral("返回信息解析失败")));
    }

    // Counts logins and pings to see what ensureLoggedIn() did. Only the client's clock is moved
    // here; the server's stays put, so its tokens remain valid and each new login comes from the
    // client's own expiry time.
    void keepAliveLogsInAgainAfterExpiry()
    {
        QVERIFY(await(api->ensureLoggedIn()).ok()); // no session yet: logs in, then pings
        QCOMPARE(http->requestsTo("/auth/login").size(), 1);
        QCOMPARE(http->requestsTo("/api/keepalive/keepalive").size(), 1);
        QVERIFY(await(api->ensureLoggedIn()).ok());
        QCOMPARE(http->requestsTo("/auth/login").size(), 1);
        // One minute past the 30 that a login grants.
        clock->advance(31min);
        QVERIFY(await(api->ensureLoggedIn()).ok());
        QCOMPARE(http->requestsTo("/auth/login").size(), 2);
        // Check only: no login, even with an expired session.
        clock->advance(31min);
        // The second option turns the call into a mere check. It still succeeds because the server
        // hasn't let the token lapse, and the login count stays at 2.
        QVERIFY(await(api->ensureLoggedIn(PingOptions{{}, true})).ok());
        QCOMPARE(http->requestsTo("/auth/login").size(), 2);
        // The keepalive route wants the bearer token like every other.
        auto fresh = makeApi(nd->password);
        // With no session there is no token to send, and a mere check may not fetch one, so the
        // call has to fail.
        QVERIFY(!await(fresh->ensureLoggedIn(PingOptions{{}, true})).ok());
    }

    // Each answer carries a token with a later expiry; the newest one keeps a
    // short session alive, and a lapsed one leads to one new login.
    void sessionTokenIsRefreshed()
    {
        nd->sessionTimeout = 60;
        loggedIn();
        // With a 60 second time-out and steps of 40, the login's own token is good for the first
        // call but not for the second, at 80 seconds. Each call must therefore use the token from
        // the answer before it.
        for (int i = 0; i < 3; ++i) {
            nd->now += 40;
            QVERIFY2(await(api->getSongsPage(0, 1, AlbumListType::title)).ok(), "the refreshed token was not kept");
        }
        // The calls in the loop could also succeed by logging in again; the unchanged count shows
        // that the refreshed tokens carried them.
        QCOMPARE(http->requestsTo("/auth/login").size(), 1);
        QVERIFY(api->requestHeaders().value("x-nd-authorization").startsWith(QStringLiteral("Bearer ") + nd->bearer + "-r"));
        // Longer than the 60 second time-out, so even the newest token is refused. The page
        // request must then log in and be repeated, giving its two songs as if nothing had
        // happened.
        nd->now += 120; // idle past the time-out
        auto songs = await(api->getSongsPage(0, 2, AlbumListType::title));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 2);
        QCOMPARE(http->requestsTo("/auth/login").size(), 2);
        // Wrong credentials now: one login, then the failure stands.
        nd->now += 120;
        const QString rightPassword = nd->password;
        // Changes the password on the server's side while the client keeps the old one, so its
        // attempt to log in again is refused.
        nd->password = QStringLiteral("changed");
        auto refused = await(api->getSongsPage(0, 2, AlbumListType::title));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.failure().code, 401);
        // One more than before: a refused login isn't tried a second time, and the caller gets the
        // 401.
        QCOMPARE(http->requestsTo("/auth/login").size(), 3);

        // The server check renews a lapsed session the same way.
        nd->password = rightPassword;
        // With the right password back, the check logs in again after the refused attempt, which
        // makes four. The next lapse is then met with a session in place.
        QVERIFY(await(api->ensureLoggedIn()).ok());
        QCOMPARE(http->requestsTo("/auth/login").size(), 4);
        nd->now += 120;
        QVERIFY2(await(api->ensureLoggedIn()).ok(), "a lapsed token made the server look unreachable");
        QCOMPARE(http->requestsTo("/auth/login").size(), 5);
    }

    // The number of songs comes from the total in the paging header of a song list request, not
    // from the scan status. As just the header is wanted, the request asks for a single row, with
    // "_end" set to 1.
    void serverStatusTakesTheCountFromThePagingHeader()
    {
        loggedIn();
        auto status = await(api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->type, QStringLiteral("navidrome"));
        QCOMPARE(status->serverVersion, QStringLiteral("0.55.0"));
        QCOMPARE(status->scanStatus.folderCount, 4);
        // value_or(-1) turns a missing count into a number that cannot match, so the comparison
        // fails with a readable message.
        QCOMPARE(status->scanStatus.count.value_or(-1), int(nd->songs.size())); // X-Total-Count, not the 999 of the scan
        const FakeRequest songRequest = http->requestsTo("/api/song").last();
        QCOMPARE(songRequest.queryValue("_end"), QStringLiteral("1"));
    }

    // The two numbers are a start and an end, not an offset and a size: (2, 4) gives the third and
    // fourth songs. With five songs, (4, 6) reaches past the end and returns the one that is left,
    // without an error.
    void songsPaged()
    {
        loggedIn();
        auto first = await(api->getSongsPage(0, 2, AlbumListType::recentAdd));
        auto second = await(api->getSongsPage(2, 4, AlbumListType::recentAdd));
        auto third = await(api->getSongsPage(4, 6, AlbumListType::recentAdd));
        QVERIFY(first.ok() && second.ok() && third.ok());
        QCOMPARE(idsOf(first.value()) + idsOf(second.value()) + idsOf(third.value()),
                 (QStringList{"s1", "s2", "s3", "s4", "s5"}));
        const FakeRequest r = http->requestsTo("/api/song").last();
        QCOMPARE(r.queryValue("_start"), QStringLiteral("4"));
        QCOMPARE(r.queryValue("_end"), QStringLiteral("6"));
        // The order for recently added songs is ascending, whereas the album lists below ask for
        // descending.
        QCOMPARE(r.queryValue("_sort"), QStringLiteral("createdAt"));
        QCOMPARE(r.queryValue("_order"), QStringLiteral("ASC"));
        QVERIFY(!r.query.hasQueryItem("u")); // native requests carry no Subsonic parameters

        // Refers into the first page, which has to stay alive until the checks below are done.
        const Song &alpha = first->at(0);
        QCOMPARE(alpha.coverArtId, QStringLiteral("mf-s1"));
        // A song without a cover must give no id at all rather than a made-up one that would lead
        // to a useless request.
        QCOMPARE(first->at(1).coverArtId, std::nullopt);
        QCOMPARE(alpha.duration, 61);
        QCOMPARE(alpha.year, 2001);
        QVERIFY(!first->at(1).year); // none sent: unknown
        QCOMPARE(alpha.trackGain, -6.5);
        QCOMPARE(alpha.type, QStringLiteral("navidrome"));
        QCOMPARE(alpha.contentType, QStringLiteral("audio/flac")); // from the suffix; the server sends none
        // Compared in UTC so that the result doesn't depend on the time zone of the machine; the
        // milliseconds must survive as well.
        QCOMPARE(alpha.createTime->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::UTC));
        // Structured lyrics become timed text lines with minutes, seconds and three-digit
        // milliseconds, so a line at 61.5 seconds reads [01:01.500]. A line without a time is
        // kept, without a stamp.
        QCOMPARE(alpha.lyric, QStringLiteral("[01:01.500] first line\n[02:03.004] later\nno time\n"));
        // Lyrics that don't parse as JSON are passed on as they are instead of failing the song.
        QCOMPARE(second->at(0).lyric, QStringLiteral("plain lyric, not JSON"));
        QCOMPARE(second->at(0).artistAlpha, QStringLiteral("zjl"));
    }

    void malformedSongFailsTheWholePage()
    {
        loggedIn();
        // Breaks the fourth of five songs. The page must fail as a whole rather than come back one
        // song short, which a caller couldn't tell from a shorter list.
        nd->songs[3]["duration"] = QStringLiteral("long");
        auto page = await(api->getSongsPage(0, 10, AlbumListType::title));
        QVERIFY(!page.ok());
        QCOMPARE(page.failure().kind, FailureKind::Malformed);
        QVERIFY(env->logText().contains(QStringLiteral("歌曲列表获取失败：")));
    }

    // Every album list is asked for by a sort the server maps, so its pages
    // come in that order.
    void albumListsAreSortedByTheServer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("by name") << int(AlbumListType::title) << QStringList{"叶惠美", "Third", "First"};
        QTest::newRow("newest") << int(AlbumListType::recentAdd) << QStringList{"Third", "First", "叶惠美"};
        // An empty list means that the order isn't compared, since a random one cannot be
        // foretold; the number of albums and the accepted sort are still checked.
        QTest::newRow("random") << int(AlbumListType::random) << QStringList{};
    }
    // The fake notes each "_sort" it has no mapping for. Without that check a misspelt sort could
    // pass unseen wherever the server's default order happens to fit.
    void albumListsAreSortedByTheServer()
    {
        QFETCH(int, type);
        QFETCH(QStringList, titles);
        loggedIn();
        auto albums = await(api->getAlbumsPage(0, 10, AlbumListType(type)));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 3);
        QVERIFY2(nd->ignoredSorts.isEmpty(), qPrintable("the server ignored _sort=" + nd->ignoredSorts.join(',')));
        if (!titles.isEmpty()) {
            QStringList got;
            for (const Album &a : std::as_const(*albums))
                got << a.title;
            QCOMPARE(got, titles);
        }
        // Descending holds for every row, the list by name included, which is why "First" comes
        // after "Third" there.
        QCOMPARE(http->requestsTo("/api/album").last().queryValue("_order"), QStringLiteral("DESC"));
    }

    void albumsArtistsAndPlaylists()
    {
        loggedIn();
        auto albums = await(api->getAlbumsPage(0, 10, AlbumListType::title));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 3);
        // The list by name is descending, so "First" is the last of the three.
        const Album &first = albums->at(2);
        QCOMPARE(first.title, QStringLiteral("First"));
        QCOMPARE(first.duration, 182);
        QCOMPARE(first.year, 2001);
        QCOMPARE(first.coverArtId, QStringLiteral("al-First"));
        // A 0.55 album names only its album artist.
        QCOMPARE(first.artist, QStringLiteral("Art One"));
        QCOMPARE(first.artistId, QStringLiteral("ar-Art One"));
        QCOMPARE(first.albumArtist, QStringLiteral("Art One"));

        // Album artists and artists, each once; not those credited only as composers.
        auto artists = await(api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(idsOf(artists.value()), (QStringList{"ar-Art One", "ar-周杰伦", "ar-9"}));
        QCOMPARE(artists->at(0).indexType, QStringLiteral("A"));
        QCOMPARE(artists->at(0).size, 2468.0);
        QCOMPARE(artists->at(0).artistImageUrl, QStringLiteral("http://img/art-one-large"));
        // 周杰伦 is filed under Z, after the romanised reading of the name, and not under "#" with
        // those that have no letter.
        QCOMPARE(artists->at(1).indexType, QStringLiteral("Z"));
        QCOMPARE(artists->at(2).indexType, QStringLiteral("#"));
        QStringList roles;
        for (const FakeRequest &r : http->requestsTo("/api/artist"))
            roles << r.queryValue("role");
        QCOMPARE(roles, (QStringList{"albumartist", "artist"}));

        auto lists = await(api->getPlaylists());
        QVERIFY(lists.ok());
        QCOMPARE(lists->size(), 1);
        QCOMPARE(lists->first().owner, nd->user);
        QCOMPARE(lists->first().duration, 10);
        QCOMPARE(lists->first().songCount, 2);
        auto tracks = await(api->getPlaylistSongs(QStringLiteral("pl-0")));
        QVERIFY(tracks.ok());
        // The tracks come in the playlist's own order, s3 before s1, and carry the ids of the
        // songs.
        QCOMPARE(idsOf(tracks.value()), (QStringList{"s3", "s1"}));
        QCOMPARE(tracks->at(0).coverArtId, QStringLiteral("mf-s3"));
    }

    // Keeps three outcomes apart. An unknown song is ok with an empty optional, a song without
    // lyrics is ok with an empty list, and a lyrics request the server cannot answer is a failure
    // that is also logged.
    void oneSongAndLyrics()
    {
        loggedIn();
        auto song = await(api->getSong(QStringLiteral("s3")));
        QVERIFY(song.ok() && song->has_value());
        QCOMPARE(song->value().title, QStringLiteral("晴天"));
        auto missing = await(api->getSong(QStringLiteral("nope")));
        QVERIFY(missing.ok());
        QVERIFY(!missing->has_value());

        auto lyrics = await(api->getLyrics(LyricQuery{QStringLiteral("s1"), {}, {}, {}, 1}));
        QVERIFY(lyrics.ok());
        QCOMPARE(lyrics->size(), 1);
        QCOMPARE(lyrics->first().title, QStringLiteral("Alpha"));
        QCOMPARE(lyrics->first().artist, QStringLiteral("Art One"));
        QCOMPARE(lyrics->first().id, QStringLiteral("s1"));
        QVERIFY(lyrics->first().lyric.startsWith(QStringLiteral("[01:01.500] first line\n")));
        auto none = await(api->getLyrics(LyricQuery{QStringLiteral("s4"), {}, {}, {}, 1}));
        QVERIFY(none.ok());
        QVERIFY(none->isEmpty());
        auto failed = await(api->getLyrics(LyricQuery{QStringLiteral("gone"), {}, {}, {}, 1}));
        QVERIFY(!failed.ok());
        QVERIFY(env->logText().contains(QStringLiteral("获取歌词失败: ")));
    }

    // Goes through the empty list, one star and the star's removal, so the list must be asked for
    // anew each time and not kept by the client.
    void starredSongs()
    {
        loggedIn();
        auto none = await(api->getStarredSongs());
        QVERIFY(none.ok());
        QVERIFY(none->isEmpty());
        QVERIFY(await(api->star(QStringLiteral("s2"))).ok());
        auto starred = await(api->getStarredSongs());
        QVERIFY(starred.ok());
        QCOMPARE(idsOf(starred.value()), QStringList{"s2"});
        QVERIFY(starred->first().starred.has_value());
        const FakeRequest r = http->requestsTo("/api/song").last();
        QCOMPARE(r.queryValue("starred"), QStringLiteral("true"));
        // An "_end" of 0 sets no upper bound, so the starred songs come in one answer instead of
        // pages.
        QCOMPARE(r.queryValue("_end"), QStringLiteral("0"));
        QVERIFY(await(api->unstar(QStringLiteral("s2"))).ok());
        auto after = await(api->getStarredSongs());
        QVERIFY(after.ok());
        QVERIFY(after->isEmpty());
    }

    void playlistLifecycle()
    {
        loggedIn();
        auto id = await(api->createPlaylist(QStringLiteral("New list")));
        QVERIFY(id.ok());
        // The fake already holds pl-0, so the first playlist created here is pl-1.
        QCOMPARE(id.value(), QStringLiteral("pl-1"));
        QVERIFY(await(api->updatePlaylist(id.value(), PlaylistUpdate::add({"s1", "s2", "s3", "s4", "s5"}))).ok());
        QCOMPARE(nd->playlistById("pl-1")->tracks, (QStringList{"s1", "s2", "s3", "s4", "s5"}));
        QVERIFY(await(api->updatePlaylist(id.value(), PlaylistUpdate::rename(QStringLiteral("Renamed")))).ok());
        QCOMPARE(nd->playlistById("pl-1")->name, QStringLiteral("Renamed"));
        QVERIFY(!nd->playlistById("pl-1")->isPublic);
        // Adding the songs used the same tracks path; without this the count of removals below
        // would include that request.
        http->clearRequests();
        // The caller names entries by position, counted from 0, while the server counts from 1:
        // "0" and "4" are sent as 1 and 5, which takes out s1 and s5.
        QVERIFY(await(api->updatePlaylist(id.value(), PlaylistUpdate::remove({"0", "4"}))).ok());
        const auto removals = http->requestsTo("/api/playlist/pl-1/tracks");
        // Both entries must go in one request. Sent one at a time, removing entry 1 would move the
        // old entry 5 to place 4, and the second request would miss it.
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals.first().method, QByteArray("DELETE"));
        QCOMPARE(removals.first().query.allQueryItemValues("id"), (QStringList{"1", "5"}));
        QCOMPARE(nd->playlistById("pl-1")->tracks, (QStringList{"s2", "s3", "s4"}));
        QVERIFY(await(api->deletePlaylist(id.value())).ok());
        QVERIFY(!nd->playlistById("pl-1"));
        QVERIFY(env->logText().contains(QStringLiteral("歌单删除成功，id：pl-1")));
    }

    // A rename changes the name only; the server would write any other key
    // sent, null included. An update with nothing in it sends nothing.
    void renameKeepsCommentAndPublicFlag()
    {
        loggedIn();
        QVERIFY(await(api->updatePlaylist(QStringLiteral("pl-0"), PlaylistUpdate::rename(QStringLiteral("Holiday")))).ok());
        // Points into the fake's own record, so the checks see what the server holds after the
        // rename, not what the client believes.
        const FakeNavidrome::Playlist *p = nd->playlistById("pl-0");
        QCOMPARE(p->name, QStringLiteral("Holiday"));
        QCOMPARE(p->comment, QStringLiteral("road trip"));
        QVERIFY(p->isPublic);
        const FakeRequest put = http->requestsTo("/api/playlist/pl-0").last();
        // Compares the whole body, so any additional key makes this fail, even one holding an
        // unchanged value.
        QCOMPARE(QJsonDocument::fromJson(put.body).object(), (QJsonObject{{"name", "Holiday"}}));
        http->clearRequests();
        QVERIFY(await(api->updatePlaylist(QStringLiteral("pl-0"), PlaylistUpdate{})).ok());
        QVERIFY(http->requestsTo("/api/playlist/pl-0").isEmpty());
        QCOMPARE(nd->playlistById("pl-0")->name, QStringLiteral("Holiday"));
    }

    // Both halves of an update that adds and removes are made, and a failed
    // half fails the update.
    void addAndRemoveInOneUpdate()
    {
        loggedIn();
        PlaylistUpdate both = PlaylistUpdate::add({"s5"});
        both.entriesToRemove = {"0"};
        QVERIFY(await(api->updatePlaylist(QStringLiteral("pl-0"), both)).ok());
        QCOMPARE(nd->playlistById("pl-0")->tracks, (QStringList{"s1", "s5"}));
        // The update still asks for position 0 to be removed, so its second run has one half that
        // works and one that the server refuses.
        nd->failTrackRemoval = true;
        both.songIdsToAdd = {"s4"};
        auto failed = await(api->updatePlaylist(QStringLiteral("pl-0"), both));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.failure().kind, FailureKind::HttpStatus);
        // The addition stands although the update is reported as failed: s4 is in the list and s1
        // was not removed. Nothing is rolled back, so a caller that repeats the same update adds
        // s4 again.
        QCOMPARE(nd->playlistById("pl-0")->tracks, (QStringList{"s1", "s5", "s4"}));
        QVERIFY(env->logText().contains(QStringLiteral("从歌单中删除歌曲失败: ")));
    }

    // Covers the calls that go to the Subsonic endpoints under "/rest" and the fields they fill.
    // The biography keeps its markup, and a song without a disc number leaves that field empty
    // instead of 0.
    void subsonicEndpoints()
    {
        loggedIn();
        auto info = await(api->getArtistInfo(QStringLiteral("ar-Art One")));
        QVERIFY(info.ok() && info->has_value());
        QCOMPARE(info->value().artist.biography, QStringLiteral("A <b>band</b>."));
        QCOMPARE(info->value().similarArtists.size(), 1);
        QCOMPARE(info->value().similarArtists.first().name, QStringLiteral("9 Lives"));
        QCOMPARE(info->value().similarArtists.first().artistImageUrl, QStringLiteral("http://img/9"));

        // 3 similar and 30 top songs, whatever the caller asks for.
        auto similar = await(api->getSimilarSongs(QStringLiteral("s1"), 1));
        QVERIFY(similar.ok());
        QCOMPARE(http->requestsTo("/rest/getSimilarSongs").last().queryValue("count"), QStringLiteral("3"));
        // Two songs arrive though one was asked for: the client doesn't cut the answer down to the
        // caller's number.
        QCOMPARE(similar->size(), 2);
        QCOMPARE(similar->first().coverArtId, QStringLiteral("mf-x"));
        QCOMPARE(similar->first().discNumber, std::nullopt);
        QCOMPARE(similar->first().track, 1);
        QCOMPARE(similar->first().rating, 4); // "userRating"
        QCOMPARE(similar->first().contentType, QStringLiteral("audio/flac"));
        QVERIFY(similar->first().lastPlayTime.has_value());
        auto top = await(api->getTopSongs(QStringLiteral("Art One"), 5));
        QVERIFY(top.ok());
        QCOMPARE(top->size(), 2);
        QCOMPARE(http->requestsTo("/rest/getTopSongs").last().queryValue("count"), QStringLiteral("30"));
        QCOMPARE(http->requestsTo("/rest/getTopSongs").last().queryValue("artist"), QStringLiteral("Art One"));

        QVERIFY(await(api->scrobble(QStringLiteral("s1"), 1714557600000)).ok());
        // The fake writes down song id, time and flag, so the time must arrive unchanged, in
        // milliseconds.
        QCOMPARE(nd->scrobbled, QStringList{"s1@1714557600000/true"});
    }

    // The client signs with the old password, and the Subsonic side answers with its own error 40,
    // wrong user name or password. That must surface as ServerError with the Subsonic code, not as
    // an HTTP status as on the native API; the code appears in the message padded to four digits,
    // SUD0040.
    void subsonicErrorIsAFailure()
    {
        loggedIn();
        nd->password = QStringLiteral("changed"); // the tokens no longer match
        auto r = await(api->getTopSongs(QStringLiteral("x"), 3));
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().kind, FailureKind::ServerError);
        QCOMPARE(r.failure().code, 40);
        QVERIFY(r.failure().message.contains(QStringLiteral("SUD0040")));
    }

    void streamAndCoverUrls()
    {
        loggedIn();
        // The chosen format applies to the reduced qualities only: the original is still asked for
        // as raw with no bit rate limit, while "higher" becomes opus at 256.
        env->transcodeFormat = QStringLiteral("opus");
        const QString origin = api->streamUrl(QStringLiteral("s1"), AudioQuality::origin);
        // Stops right after "s=", because the salt that follows is new for each URL and cannot be
        // compared; the end of the URL is checked separately.
        const QString prefix = http->baseUrl().toString() + QStringLiteral("rest/stream?id=s1&format=raw&maxBitRate=0&v=1.8.0&c=Lumora&u=")
                               + nd->user + QStringLiteral("&s=");
        QVERIFY2(origin.startsWith(prefix), qPrintable(origin));
        QVERIFY(origin.endsWith(QStringLiteral("&f=json")));
        QVERIFY(api->streamUrl(QStringLiteral("s1"), AudioQuality::higher).contains(QStringLiteral("format=opus&maxBitRate=256&")));
        HttpClient client(&env->network());
        // Fetches the URL to show that the server accepts the signature, which comparing text
        // cannot do.
        auto bytes = await(client.get(origin));
        QVERIFY(bytes.ok());
        QCOMPARE(bytes->body, QByteArray("FLACDATA-s1-raw"));
        const QString cover = api->coverUrl(QStringLiteral("mf-s1"));
        QVERIFY2(cover.startsWith(http->baseUrl().toString() + QStringLiteral("rest/getCoverArt?id=mf-s1&size=600&v=1.8.0&c=Lumora&u=")),
                 qPrintable(cover));
        // The same file under a new salt is the same cache entry.
        QCOMPARE(stableUrlKey(cover, ServerKind::navidrome), stableUrlKey(api->coverUrl(QStringLiteral("mf-s1")), ServerKind::navidrome));
        // An image type this server has no URL for gives an empty string instead of the address of
        // some other picture.
        QCOMPARE(api->coverUrl(QStringLiteral("mf-s1"), {}, {}, QStringLiteral("banner")), QString());
    }

    // Every Subsonic call and every URL handed out is signed with its own new
    // salt, not the one pair the login reply hands out: a captured URL is
    // then good for its own request only. Without the password at hand (a
    // restored session) the stored pair is what there is.
    void everySubsonicCallIsSignedAfresh()
    {
        loggedIn();
        QVERIFY(await(api->star(QStringLiteral("s1"))).ok());
        QVERIFY(await(api->star(QStringLiteral("s2"))).ok());
        QVERIFY(await(api->getServerStatus()).ok());
        QVERIFY(await(api->scrobble(QStringLiteral("s1"), 1)).ok());
        QVERIFY(await(api->getTopSongs(QStringLiteral("Band"), 30)).ok());
        HttpClient client(&env->network());
        for (int i = 0; i < 2; ++i)
            QVERIFY(await(client.get(api->streamUrl(QStringLiteral("s1"), AudioQuality::origin))).ok());
        // Five calls, namely two stars, the status, the scrobble and the top songs, and two stream
        // fetches make seven. A method that starts to use another Subsonic call changes this
        // number.
        QCOMPARE(nd->restSalts.size(), 7);
        // The set drops duplicates, so equal sizes mean that no salt was used twice.
        QCOMPARE(QSet<QString>(nd->restSalts.cbegin(), nd->restSalts.cend()).size(), nd->restSalts.size());
        for (const QString &salt : std::as_const(nd->restSalts)) {
            QVERIFY2(salt.size() >= 6, qPrintable(salt));
            QVERIFY(salt != nd->salt);
        }
        QVERIFY(!nd->restTokens.contains(nd->subsonicToken()));
        // The tokens made here are secrets too; adding them lets cleanup() search the log for
        // them.
        secrets << nd->restTokens;

        nd->restSalts.clear();
        // Without a password no new token can be computed, so the call has to go out with the salt
        // and token kept from the login.
        auto restored = makeApi(QString(), env->savedLoginInfo);
        QVERIFY(await(restored->star(QStringLiteral("s3"))).ok());
        QCOMPARE(nd->restSalts, QStringList{nd->salt});
    }

    // The client has the right password but has not logged in. Unlike a lapsed session, a missing
    // one doesn't make an operation log in by itself: the server's 401 goes to the caller, who
    // must call login() or ensureLoggedIn() first.
    void operationsFailWhenNotLoggedIn()
    {
        auto songs = await(api->getSongsPage(0, 10, AlbumListType::title));
        QVERIFY(!songs.ok());
        QCOMPARE(songs.failure().kind, FailureKind::HttpStatus);
        QCOMPARE(songs.failure().code, 401);
    }

    // Runs after the last cleanup(), which still needs the log; by then the client built on this
    // environment is gone.
    void cleanupTestCase() { env.reset(); }
};

// Runs the private slots as tests on a QCoreApplication, so neither a display nor a GUI platform
// is needed.
QTEST_GUILESS_MAIN(TestNavidrome)
#include "tst_navidrome.moc"
