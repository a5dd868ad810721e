// SubsonicApi requests against a scripted loopback server, and the registry.
#include "ServerTestSupport.h"

#include "core/settings/DateTimeText.h"
#include "server/ServerApiRegistry.h"
#include "server/ServerHelpers.h"
#include "server/subsonic/SubsonicApi.h"
#include "support/FakeHttpServer.h"

#include <QSet>
#include <QTest>
#include <QUrlQuery>

using namespace lumora;
using namespace lumora::test;

namespace {
// Wraps a payload in the envelope of a successful answer. With no payload it is the full answer to
// calls that return nothing, such as deletePlaylist. The payload goes in unescaped and has to be
// well-formed XML itself, unless broken input is what a test wants.
QByteArray ok(const QByteArray &inner = {})
{
    return "<subsonic-response xmlns=\"http://subsonic.org/restapi\" status=\"ok\" version=\"1.16.1\">" + inner
           + "</subsonic-response>";
}
// A failure as Subsonic reports it: inside the body, while the HTTP status usually stays 200. The
// message lands in an attribute unescaped, so it must not contain quotes, ampersands or angle
// brackets.
QByteArray error(int code, const QByteArray &message)
{
    return "<subsonic-response status=\"failed\" version=\"1.16.1\"><error code=\"" + QByteArray::number(code)
           + "\" message=\"" + message + "\"/></subsonic-response>";
}
} // namespace

// One environment serves the whole run, while the server and the API object are made anew for each
// test and table row. What the API learns during a test, such as its salt or the form of the
// search query, therefore never reaches the next one.
class TestSubsonic : public QObject {
    Q_OBJECT

private:
    // Has to outlive api, which is built on its context. cleanup() drops api after each test and
    // cleanupTestCase() drops this last.
    std::unique_ptr<ServerTestEnvironment> env;
    std::unique_ptr<FakeHttpServer> http;
    std::unique_ptr<SubsonicApi> api;
    // The body for paths without a route of their own. The handler reads it when a request
    // arrives, so a test can change it between two calls.
    QByteArray nextBody;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<ServerTestEnvironment>(); }

    void init()
    {
        http = std::make_unique<FakeHttpServer>();
        QVERIFY(http->listen());
        nextBody = ok();
        // Catches the whole REST path. A test that registers a longer prefix takes over just that
        // method, and the others keep answering from nextBody.
        http->routePrefix("/rest/", [this](const FakeRequest &) { return FakeResponse::xml(nextBody); });
        env->toasts.clear();
        api = std::make_unique<SubsonicApi>(env->context());
        api->configure(http->baseUrl().toString(), QStringLiteral("pw"), QStringLiteral("me"));
    }
    // The client goes before the server it talks to. One test has already dropped the server by
    // then, and a second reset does nothing.
    void cleanup()
    {
        api.reset();
        http.reset();
    }

    // The token is the MD5 of password plus salt, and the salt travels in the same request, so the
    // test can work the token out again. Neither the password entry "p" nor the format entry "f"
    // may be sent; without "f" a Subsonic server answers in XML.
    void everyRequestCarriesTheLoginEntries()
    {
        QVERIFY(await(api->deletePlaylist(QStringLiteral("p1"))).ok());
        const FakeRequest r = http->requests().last();
        QCOMPARE(r.path, QStringLiteral("/rest/deletePlaylist"));
        QCOMPARE(r.queryValue("v"), QStringLiteral("1.15.0"));
        QCOMPARE(r.queryValue("c"), QStringLiteral("Lumora"));
        QCOMPARE(r.queryValue("u"), QStringLiteral("me"));
        QCOMPARE(r.queryValue("t"), md5Hex(QStringLiteral("pw") + r.queryValue("s")));
        QVERIFY(!r.query.hasQueryItem("f"));
        QVERIFY(!r.query.hasQueryItem("p"));
        QCOMPARE(r.queryValue("id"), QStringLiteral("p1"));
        QVERIFY(r.rawTarget.startsWith("/rest/deletePlaylist?v=1.15.0&c=Lumora&u=me&s="));
    }

    void configureRenewsSaltOnlyWhenNeeded()
    {
        // The stored login entries, salt and token included. The checks below compare the whole
        // map, so a renewed salt or token would show.
        const QVariantMap first = api->loginInfo();
        api->configure(http->baseUrl().toString(), QStringLiteral("other"), QStringLiteral("me"));
        QCOMPARE(api->loginInfo(), first); // has "s": kept
        // The flag forces a new salt, and the token then follows the new password. Without it, a
        // map that already has a salt stays as it is even when the password differs, as the call
        // before shows.
        api->configure(http->baseUrl().toString(), QStringLiteral("other"), QStringLiteral("me"), ConfigureOptions{true, {}});
        QVERIFY(api->loginInfo().value("s") != first.value("s"));
        QCOMPARE(api->loginInfo().value("t").toString(),
                 md5Hex(QStringLiteral("other") + api->loginInfo().value("s").toString()));

        // A stored map without a salt gets one at the next configure call.
        SubsonicApi stored(env->context({{"v", "1.15.0"}, {"c", "Lumora"}, {"u", "me"}}));
        QVERIFY(!stored.loginInfo().contains("s"));
        stored.configure(http->baseUrl().toString(), QStringLiteral("pw"), QStringLiteral("me"));
        QCOMPARE(stored.loginInfo().value("s").toString().size(), 6);
        // A stored map with one pings with the stored token, no password needed.
        SubsonicApi restored(env->context(first));
        // The empty password must not lead to a new token: the stored pair of salt and token has
        // to survive unchanged, since nothing else could replace it.
        restored.configure(http->baseUrl().toString(), QString(), QStringLiteral("me"));
        QCOMPARE(restored.loginInfo(), first);
    }

    void emptyStoredInfoStillSendsVersionAndClient()
    {
        SubsonicApi fresh(env->context());
        QCOMPARE(fresh.loginInfo().value("v").toString(), QStringLiteral("1.15.0"));
        QCOMPARE(fresh.loginInfo().value("c").toString(), QStringLiteral("Lumora"));
        // Sets only the address and skips configure(), which would add a user, a salt and a token.
        fresh.http().setBaseUrl(http->baseUrl());
        QVERIFY(!await(fresh.ensureLoggedIn()).ok()); // no user or token: no request
        QVERIFY(http->requests().isEmpty());
        // Unlike the login check, an ordinary call does go out without a user, and carries at
        // least the version.
        auto r = await(fresh.getPlaylists());
        QVERIFY(r.ok());
        QCOMPARE(http->requests().last().queryValue("v"), QStringLiteral("1.15.0"));
    }

    // The end is exclusive: 500 to 1000 asks for 500 songs from offset 500.
    void songsPageOffsets_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("first page") << 0 << 500;
        QTest::newRow("second page") << 500 << 1000;
    }
    void songsPageOffsets()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        // One song is enough to keep the API from repeating the search with an empty query. That
        // repeat would be the last request, and the query check below would see it instead.
        nextBody = ok("<searchResult2><song id=\"1\"/></searchResult2>");
        auto r = await(api->getSongsPage(start, end, AlbumListType::title));
        QVERIFY(r.ok());
        const FakeRequest q = http->requests().last();
        QCOMPARE(q.path, QStringLiteral("/rest/search2"));
        // The query is two quote characters, not an empty string.
        QCOMPARE(q.queryValue("query"), QStringLiteral("\"\""));
        QCOMPARE(q.queryValue("songCount"), QString::number(end - start));
        QCOMPARE(q.queryValue("songOffset"), QString::number(start));
        // Artists and albums are set to zero so that the page holds songs only.
        QCOMPARE(q.queryValue("artistCount"), QStringLiteral("0"));
        QCOMPARE(q.queryValue("albumCount"), QStringLiteral("0"));
    }

    // A server that reads the quoted empty phrase literally is asked again
    // with an empty query, and from then on only that way.
    void emptyQueryFallback()
    {
        http->routePrefix("/rest/search2", [](const FakeRequest &r) {
            return FakeResponse::xml(r.queryValue("query").isEmpty()
                                         ? ok("<searchResult2><song id=\"1\"/><song id=\"2\"/></searchResult2>")
                                         : ok("<searchResult2/>"));
        });
        auto r = await(api->getSongsPage(0, 10, AlbumListType::title));
        QVERIFY(r.ok());
        QCOMPARE(r->size(), 2);
        // The quoted query came first and found nothing, then the empty one brought two songs.
        QCOMPARE(http->requestsTo("/rest/search2").size(), 2);
        auto next = await(api->getSongsPage(10, 20, AlbumListType::title));
        QVERIFY(next.ok());
        // One more request, not two: the API object remembers which form worked. If it forgot,
        // each page of a long list would cost a wasted search.
        QCOMPARE(http->requestsTo("/rest/search2").size(), 3);
        QCOMPARE(http->requestsTo("/rest/search2").last().queryValue("query"), QString());
    }

    // At most 20 entries go into one request: 45 songs become 20, 20 and 5. The removals follow in
    // a request of their own.
    void playlistBatches()
    {
        QStringList add;
        for (int i = 0; i < 45; ++i)
            add << QStringLiteral("song%1").arg(i);
        PlaylistUpdate update = PlaylistUpdate::add(add);
        update.entriesToRemove = {"3", "10", "7"};
        QVERIFY(await(api->updatePlaylist(QStringLiteral("pl"), update)).ok());
        const auto sent = http->requestsTo("/rest/updatePlaylist");
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent[0].query.allQueryItemValues("songIdToAdd").size(), 20);
        QCOMPARE(sent[1].query.allQueryItemValues("songIdToAdd").size(), 20);
        QCOMPARE(sent[2].query.allQueryItemValues("songIdToAdd"), add.mid(40));
        // Sorted as numbers, highest first. Sorting as text would give 7, 3, 10, and removing in
        // that order would shift the entries behind and hit the wrong songs.
        QCOMPARE(sent[3].query.allQueryItemValues("songIndexToRemove"), (QStringList{"10", "7", "3"}));
        QVERIFY(!sent[3].query.hasQueryItem("songIdToAdd"));
        for (const FakeRequest &r : sent)
            QCOMPARE(r.queryValue("playlistId"), QStringLiteral("pl"));
    }

    // The order has to hold across requests too, because the server renumbers the list after each
    // one. Removing 24 down to 5 leaves positions 4 to 0 where they were, so the second batch
    // still means the same songs.
    void removalBatchesGoHighestFirst()
    {
        QStringList remove;
        for (int i = 0; i < 25; ++i)
            remove << QString::number(i);
        QVERIFY(await(api->updatePlaylist(QStringLiteral("pl"), PlaylistUpdate::remove(remove))).ok());
        const auto sent = http->requestsTo("/rest/updatePlaylist");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].query.allQueryItemValues("songIndexToRemove").first(), QStringLiteral("24"));
        QCOMPARE(sent[0].query.allQueryItemValues("songIndexToRemove").last(), QStringLiteral("5"));
        QCOMPARE(sent[1].query.allQueryItemValues("songIndexToRemove"), (QStringList{"4", "3", "2", "1", "0"}));
    }

    // 45 songs need three requests. The second is refused, and the count of 2 shows that the third
    // is not sent and that no further update tries to take back the first 20 songs. A caller that
    // sees this failure may be left with part of the change on the server.
    void failedBatchEndsTheUpdate()
    {
        int calls = 0;
        http->routePrefix("/rest/updatePlaylist", [&calls](const FakeRequest &) {
            return FakeResponse::xml(++calls == 2 ? error(70, "Playlist not found") : ok());
        });
        QStringList add;
        for (int i = 0; i < 45; ++i)
            add << QString::number(i);
        auto r = await(api->updatePlaylist(QStringLiteral("pl"), PlaylistUpdate::add(add)));
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().kind, FailureKind::ServerError);
        QCOMPARE(calls, 2);
    }

    // Error 30 is the protocol mismatch: besides failing the call it tells the user to upgrade the
    // server, once. The code shows up in the message filled to four digits, SUD0030. A wrong
    // password, code 40, fails without adding a toast, so the count stays at 1.
    void upgradeHintToast()
    {
        nextBody = error(30, "Incompatible Subsonic REST protocol version");
        auto r = await(api->getPlaylists());
        QVERIFY(!r.ok());
        QVERIFY(r.failure().message.contains(QStringLiteral("SUD0030")));
        QCOMPARE(env->toasts, QStringList{QStringLiteral("请升级 Subsonic API 版本到 1.15.0 或以上")});
        nextBody = error(40, "Wrong username or password");
        QVERIFY(!await(api->getPlaylists()).ok());
        QCOMPARE(env->toasts.size(), 1);
    }

    // Each row is an answer that could be mistaken for "no playlists". Taken that way, a sync
    // could treat all known playlists as gone, so each has to come back as a failure.
    void failureIsNotAnEmptyList_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("json instead of xml") << QByteArray("application/json") << QByteArray("{}") << 200;
        // The first 60 characters end in the middle of the word "status" in the root's opening
        // tag, so the parser does not even get to a playlist.
        QTest::newRow("cut xml") << QByteArray("text/xml") << ok("<playlists><playlist id=\"1\"").left(60) << 200;
        // An unreadable number fails the whole answer instead of turning into 0.
        QTest::newRow("bad number") << QByteArray("text/xml")
                                    << ok("<playlists><playlist id=\"1\" songCount=\"many\"/></playlists>") << 200;
        // The HTTP status is 200 here; only the body tells of the failure.
        QTest::newRow("server error") << QByteArray("text/xml") << error(0, "boom") << 200;
        QTest::newRow("http 500") << QByteArray("text/plain") << QByteArray("oops") << 500;
    }
    void failureIsNotAnEmptyList()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        http->routePrefix("/rest/getPlaylists", [=](const FakeRequest &) {
            return FakeResponse::text(status, body, contentType);
        });
        auto r = await(api->getPlaylists());
        QVERIFY(!r.ok());
        nextBody = ok("<playlists/>");
        // The same prefix registered again replaces the failing handler. Setting nextBody alone
        // would change nothing, because this path has a route of its own by now.
        http->routePrefix("/rest/getPlaylists", [this](const FakeRequest &) { return FakeResponse::xml(nextBody); });
        auto empty = await(api->getPlaylists());
        QVERIFY(empty.ok());
        // The counterpart to the failures: a proper answer without entries is a success with an
        // empty list.
        QVERIFY(empty->isEmpty());
    }

    void createPlaylistReadsTheId()
    {
        nextBody = ok("<playlist id=\"new-1\" name=\"N\"/>");
        auto r = await(api->createPlaylist(QStringLiteral("N"), {"a", "b"}));
        QVERIFY(r.ok());
        QCOMPARE(r.value(), QStringLiteral("new-1"));
        // The songs go along as repeated songId entries in the caller's order.
        QCOMPARE(http->requestsTo("/rest/createPlaylist").last().query.allQueryItemValues("songId"),
                 (QStringList{"a", "b"}));
    }

    // An absent id drops the entry altogether, which differs from sending an empty one.
    void starWithoutIdLeavesItOut()
    {
        QVERIFY(await(api->star(std::nullopt)).ok());
        QVERIFY(!http->requests().last().query.hasQueryItem("id"));
        QVERIFY(await(api->unstar(QStringLiteral("x"))).ok());
        QCOMPARE(http->requests().last().queryValue("id"), QStringLiteral("x"));
    }

    void serverStatusKeepsWhatWasRead()
    {
        // The status is put together from several requests. One that fails, here the ping, must
        // not throw away what the scan status already gave.
        http->routePrefix("/rest/getScanStatus", [](const FakeRequest &) {
            return FakeResponse::xml("<subsonic-response status=\"ok\" version=\"1.16.1\" type=\"navidrome\">"
                                     "<scanStatus scanning=\"true\" count=\"1234\" lastScan=\"2024-05-01T08:00:00Z\"/>"
                                     "</subsonic-response>");
        });
        http->routePrefix("/rest/ping", [](const FakeRequest &) { return FakeResponse::text(500, "down"); });
        auto status = await(api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->scanStatus.count.value_or(-1), 1234);
        QVERIFY(status->scanStatus.scanning);
        QVERIFY(!status->scanStatus.lastScan.isEmpty());
        // With the server gone no request can succeed, and only then is the whole status a
        // failure.
        http.reset();
        auto none = await(api->getServerStatus());
        QVERIFY(!none.ok());
    }

    void serverStatusOfANonAdminHasNoCount()
    {
        // The scan status is for admins; others get error 50, which says
        // nothing about how many songs there are.
        http->routePrefix("/rest/getScanStatus", [](const FakeRequest &) {
            return FakeResponse::xml("<subsonic-response status=\"failed\" version=\"1.16.1\">"
                                     "<error code=\"50\" message=\"User is not authorized for the given "
                                     "operation.\"/></subsonic-response>");
        });
        http->routePrefix("/rest/ping", [](const FakeRequest &) {
            return FakeResponse::xml("<subsonic-response status=\"ok\" version=\"1.16.1\"/>");
        });
        // Error 50 is no failure of the status as a whole. The count stays without a value instead
        // of becoming 0, which would read as an empty library.
        auto status = await(api->getServerStatus());
        QVERIFY(status.ok());
        QVERIFY(!status->scanStatus.count.has_value());
    }

    // What the scan status's count says, and the folder index's change
    // time as the server's last scan; the ping only when the index fails.
    void serverStatusCountAndScanTime_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("indexAnswers");
        QTest::addColumn<int>("count"); // -1: unknown
        QTest::addColumn<bool>("scanTime");
        QTest::addColumn<QStringList>("asked");
        const QStringList both{"getScanStatus", "getIndexes"};
        // A 0 while no scan runs is taken as unknown, but a 0 during a scan is a real count that
        // has only just begun. The -1 is the test's own mark for an absent value.
        QTest::newRow("idle count of 0") << "scanning=\"false\" count=\"0\"" << true << -1 << true << both;
        QTest::newRow("scanning, 0 so far") << "scanning=\"true\" count=\"0\"" << true << 0 << true << both;
        QTest::newRow("a count") << "scanning=\"false\" count=\"77\"" << true << 77 << true << both;
        // Without an index there is no scan time, and the ping comes third to show that the server
        // is alive.
        QTest::newRow("no index: the ping") << "scanning=\"false\" count=\"77\"" << false << 77 << false
                                           << QStringList{"getScanStatus", "getIndexes", "ping"};
    }
    void serverStatusCountAndScanTime()
    {
        QFETCH(QString, scan);
        QFETCH(bool, indexAnswers);
        http->routePrefix("/rest/getScanStatus", [scan](const FakeRequest &) {
            return FakeResponse::xml("<subsonic-response status=\"ok\" version=\"1.16.1\"><scanStatus " + scan.toUtf8()
                                     + "/></subsonic-response>");
        });
        http->routePrefix("/rest/getIndexes", [indexAnswers](const FakeRequest &r) {
            // Asked as of a time still to come: only the change time comes back.
            if (!indexAnswers || r.queryValue("ifModifiedSince").toLongLong() < QDateTime::currentMSecsSinceEpoch())
                return FakeResponse::text(404, "no");
            // The time is in milliseconds since 1970 and comes back as text in lastScan, which the
            // test parses to compare the same number. The index holds no artists, since only its
            // attribute matters.
            return FakeResponse::xml("<subsonic-response status=\"ok\" version=\"1.16.1\">"
                                     "<indexes lastModified=\"1714550400000\" ignoredArticles=\"\"/></subsonic-response>");
        });
        http->routePrefix("/rest/ping", [](const FakeRequest &) {
            return FakeResponse::xml("<subsonic-response status=\"ok\" version=\"1.16.1\"/>");
        });
        http->clearRequests();
        auto status = await(api->getServerStatus());
        QVERIFY(status.ok());
        QTEST(status->scanStatus.count.value_or(-1), "count");
        QFETCH(bool, scanTime);
        // lastScan is plain text, so "no scan time" means text that does not parse as a date.
        QCOMPARE(tryParseDateTime(status->scanStatus.lastScan).has_value(), scanTime);
        if (scanTime)
            QCOMPARE(tryParseDateTime(status->scanStatus.lastScan)->toMSecsSinceEpoch(), 1714550400000);
        QStringList asked;
        // The last part of each path in order of arrival, so "/rest/getIndexes" becomes
        // "getIndexes". This checks the order of the requests as well as their number.
        for (const auto &r : http->requests())
            asked << r.path.section('/', -1);
        QTEST(asked, "asked");
    }

    // The original quality asks for "raw" with a bit rate of 0, meaning no limit. The others use
    // the format from the settings, and an unknown quality is treated like standard, 192.
    void streamAndCoverUrls_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("rate");
        QTest::newRow("origin") << int(AudioQuality::origin) << "raw" << "0";
        QTest::newRow("high") << int(AudioQuality::high) << "aac" << "320";
        QTest::newRow("higher") << int(AudioQuality::higher) << "aac" << "256";
        QTest::newRow("standard") << int(AudioQuality::standard) << "aac" << "192";
        QTest::newRow("low") << int(AudioQuality::low) << "aac" << "128";
        QTest::newRow("unknown") << int(AudioQuality::unknown) << "aac" << "192";
    }
    void streamAndCoverUrls()
    {
        QFETCH(int, quality);
        QFETCH(QString, format);
        QFETCH(QString, rate);
        env->transcodeFormat = QStringLiteral("aac");
        // The id holds a space and an ampersand. Unescaped, the ampersand would end the entry and
        // the server would look for "id 1".
        const QString url = api->streamUrl(QStringLiteral("id 1&2"), AudioQuality(quality));
        const QString streamBase = http->baseUrl().toString() + QStringLiteral("rest/stream?id=id%201%262&format=")
                                   + format + QStringLiteral("&maxBitRate=") + rate
                                   + QStringLiteral("&v=1.15.0&c=Lumora&u=me&s=");
        // Only the start can be compared, because the salt and the token behind it differ in each
        // URL.
        QVERIFY2(url.startsWith(streamBase), qPrintable(url));
        const QString cover = api->coverUrl(QStringLiteral("al-1"));
        QVERIFY2(cover.startsWith(http->baseUrl().toString()
                                  + QStringLiteral("rest/getCoverArt?id=al-1&size=600&v=1.15.0&c=Lumora&u=me&s=")),
                 qPrintable(cover));
        // The configured user is "me"; with "other" as the last argument no URL is made and the
        // result is empty.
        QCOMPARE(api->coverUrl(QStringLiteral("al-1"), {}, {}, QStringLiteral("other")), QString());
        // The environment is shared by all tests, so the format must not stay set.
        env->transcodeFormat.clear();
    }

    // Every request and every URL handed out is signed with a salt of its
    // own: a captured one is good for nothing else.
    void newSaltForEveryRequestAndUrl()
    {
        QSet<QString> salts;
        // A failed check leaves only this lambda; the test goes on but is marked as failed.
        auto check = [&salts](const QUrlQuery &q) {
            const QString salt = q.queryItemValue("s");
            QVERIFY2(salt.size() >= 6, qPrintable(salt));
            // ASCII letters and digits need no escaping in a URL, so the salt that was hashed and
            // the salt that is sent stay the same text.
            for (const QChar c : salt)
                QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
            QCOMPARE(q.queryItemValue("t"), md5Hex(QStringLiteral("pw") + salt));
            QVERIFY2(!salts.contains(salt), qPrintable(salt));
            salts << salt;
        };
        // Three rounds with one request and two URLs each, plus the login below, make ten salts
        // that must all differ.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(await(api->deletePlaylist(QStringLiteral("p1"))).ok());
            check(http->requests().last().query);
            check(QUrlQuery(QUrl(api->streamUrl(QStringLiteral("1"), AudioQuality::origin))));
            check(QUrlQuery(QUrl(api->coverUrl(QStringLiteral("al-1")))));
        }
        QVERIFY(await(api->ensureLoggedIn()).ok());
        check(http->requests().last().query);
        // The cover cache still finds one file under one key.
        QCOMPARE(stableUrlKey(api->coverUrl(QStringLiteral("al-1")), ServerKind::subsonic),
                 stableUrlKey(api->coverUrl(QStringLiteral("al-1")), ServerKind::subsonic));
    }

    // Similar songs are always 3 and top songs 30, whatever the caller asks.
    void similarAndTopSongCounts()
    {
        nextBody = ok("<similarSongs><song id=\"1\"/></similarSongs>");
        QVERIFY(await(api->getSimilarSongs(QStringLiteral("s1"), 50)).ok());
        QCOMPARE(http->requests().last().path, QStringLiteral("/rest/getSimilarSongs"));
        QCOMPARE(http->requests().last().queryValue("count"), QStringLiteral("3"));
        nextBody = ok("<topSongs><song id=\"1\"/></topSongs>");
        QVERIFY(await(api->getTopSongs(QStringLiteral("Abba"), 5)).ok());
        QCOMPARE(http->requests().last().path, QStringLiteral("/rest/getTopSongs"));
        QCOMPARE(http->requests().last().queryValue("count"), QStringLiteral("30"));
        QCOMPARE(http->requests().last().queryValue("artist"), QStringLiteral("Abba"));
    }

    // Artists come from the tag index, whose ids songs and albums carry;
    // the folder index only serves a server without it.
    void artistsFromTheTagIndex()
    {
        // Both handlers write to this one list, so it shows which index was asked and in what
        // order.
        QStringList asked;
        http->routePrefix("/rest/getArtists", [&asked](const FakeRequest &r) {
            asked << r.path;
            return FakeResponse::xml(ok("<artists ignoredArticles=\"The\"><index name=\"A\">"
                                        "<artist id=\"ar-1\" name=\"Abba\" albumCount=\"3\"/></index>"
                                        "<index name=\"Z\"><artist id=\"ar-2\" name=\"周杰伦\" albumCount=\"1\"/>"
                                        "</index></artists>"));
        });
        http->routePrefix("/rest/getIndexes", [&asked](const FakeRequest &r) {
            asked << r.path;
            return FakeResponse::xml(ok("<indexes><index name=\"A\"><artist id=\"folder-9\" name=\"Abba\"/>"
                                        "</index></indexes>"));
        });
        auto artists = await(api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(asked, QStringList{"/rest/getArtists"});
        QCOMPARE(artists->size(), 2);
        QCOMPARE(artists->at(0).id, QStringLiteral("ar-1"));
        QCOMPARE(artists->at(0).albumCount, 3);
        // The letter is the name of the index element around the artist and is not worked out from
        // the artist's name: 周杰伦 stands under Z because the server put it there.
        QCOMPARE(artists->at(0).indexType, QStringLiteral("A"));
        QCOMPARE(artists->at(1).indexType, QStringLiteral("Z"));

        // An old server that does not know the method.
        asked.clear();
        http->routePrefix("/rest/getArtists", [&asked](const FakeRequest &r) {
            asked << r.path;
            // Error 0 is the generic failure, and here it leads to the folder index. The artist
            // then carries the folder's id, folder-9 instead of ar-1.
            return FakeResponse::xml(error(0, "Unknown method"));
        });
        auto old = await(api->getArtists());
        QVERIFY(old.ok());
        QCOMPARE(asked, (QStringList{"/rest/getArtists", "/rest/getIndexes"}));
        QCOMPARE(old->size(), 1);
        QCOMPARE(old->at(0).id, QStringLiteral("folder-9"));

        // A refused user is not a missing method: no second request.
        asked.clear();
        http->routePrefix("/rest/getArtists", [&asked](const FakeRequest &r) {
            asked << r.path;
            // With the login refused the folder index would be refused too, so the failure goes
            // straight to the caller.
            return FakeResponse::xml(error(40, "Wrong username or password"));
        });
        QVERIFY(!await(api->getArtists()).ok());
        QCOMPARE(asked, QStringList{"/rest/getArtists"});
    }

    void registry()
    {
        int currentKind = 9;
        // The registry gets a function instead of a number, so a change of currentKind takes
        // effect at the next call without a new registry.
        ServerApiRegistry registry(env->context(), [&currentKind] { return currentKind; });
        ServerApi &fallback = registry.serverApiFor();
        // 9 matches no known backend and -1 does not either; both end at the one Subsonic object.
        QCOMPARE(fallback.kind(), ServerKind::subsonic);
        QCOMPARE(&registry.serverApiFor(qint64(-1)), &fallback);
        currentKind = 1;
        ServerApi &navidrome = registry.serverApiFor();
        QCOMPARE(navidrome.kind(), ServerKind::navidrome);
        QCOMPARE(&registry.serverApiFor(ServerKind::navidrome), &navidrome); // created once
        // Switching to another backend keeps the earlier object. Comparing addresses shows this,
        // and it means that a reference taken before the switch still holds.
        QCOMPARE(&registry.serverApiFor(ServerKind::subsonic), &fallback);
    }

    // Runs once after the last test, so the search covers what the environment gathered over the
    // whole run. The last api is gone by then, and the environment can be dropped.
    void cleanupTestCase()
    {
        const QStringList leaked = env->leakedSecrets({QStringLiteral("t=") + md5Hex("pw"), QStringLiteral("u=me")});
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(", ")));
        env.reset();
    }
};

QTEST_GUILESS_MAIN(TestSubsonic)
#include "tst_subsonic.moc"
