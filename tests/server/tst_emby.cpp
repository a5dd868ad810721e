// What only the Emby backend does: lyrics through the subtitle stream, the
// playlists views, cover headers.
#include "MediaBrowserRig.h"

#include "server/ServerApiRegistry.h"

#include <QTest>

using namespace lumora;
using namespace lumora::test;

// Runs the backend against a fake media server that plays Emby or, for contrast, Jellyfin. Tests
// with a rig log in first, because the calls need the token issued there; the registry test needs
// no server.
class TestEmbyBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void lyrics()
    {
        MediaBrowserRig rig{MediaBrowserFakeServer::Kind::Emby};
        // Ticks are 100 ns, so 10,000 make a millisecond. 12345670000 is 1234.567 s, written
        // [20:34.567]. 37234560000 is 3723.456 s, written [62:03.456]: minutes run on past 59
        // instead of turning into hours.
        rig.fake.lyricEvents.insert("s1", QJsonArray{QJsonObject{{"StartPositionTicks", 12345670000LL}, {"Text", "first"}},
                                                     QJsonObject{{"StartPositionTicks", 37234560000LL}, {"Text", "late"}}});
        QVERIFY(rig.loggedIn());
        LyricQuery q{QStringLiteral("s1"), QStringLiteral("One"), QStringLiteral("Beyond"), QStringLiteral("ms-s1"), 1};
        auto r = await(rig.api->getLyrics(q));
        QVERIFY(r.ok());
        // The events become one result, its lines joined by a newline, under the title, artist and
        // id taken from the query.
        QCOMPARE(r->size(), 1);
        QCOMPARE(r->first(), (LyricResult{QStringLiteral("One"), QStringLiteral("Beyond"), QStringLiteral("s1"),
                                          QStringLiteral("[20:34.567] first\n[62:03.456] late")}));
        // The address is built from the song id and the media source id, so both have to be right
        // in the query.
        const FakeRequest req = rig.fake.requestsTo("/Items/s1/ms-s1/Subtitles/2/Stream.js").last();
        // The token alone travels in the query as "api_key": nothing else of
        // the authorization header, and no header.
        QVERIFY(req.header("authorization").isEmpty());
        QCOMPARE(req.query.queryItems().size(), 1);
        QCOMPARE(req.queryValue("api_key"), rig.fake.lastIssuedToken());
        // Client and DeviceId are fields of the authorization header. Searching the raw target
        // finds them anywhere in the address, encoded or not as a parameter of their own.
        QVERIFY(!req.rawTarget.contains("Client"));
        QVERIFY(!req.rawTarget.contains("DeviceId"));
        // No log line names the token, not even the request log of the address.
        QVERIFY(!rig.env.logText().contains(rig.fake.lastIssuedToken()));
        QVERIFY(rig.env.leakedSecrets({rig.fake.lastIssuedToken()}).isEmpty());

        // A song without a lyric stream has no lyric; a broken reply fails.
        q.songId = QStringLiteral("s2");
        q.mediaSourceId = QStringLiteral("ms-s2");
        r = await(rig.api->getLyrics(q));
        QVERIFY(r.ok());
        // An empty list with ok() means "no lyric", which callers can tell apart from a failed
        // request.
        QVERIFY(r->isEmpty());
        // TrackEvents is a string here where a list belongs. The JSON itself is valid, so the
        // failure has to come from checking its shape.
        rig.fake.http().route("/emby/Items/s2/ms-s2/Subtitles/2/Stream.js",
                              [](const FakeRequest &) { return FakeResponse::json(R"({"TrackEvents":"x"})"); });
        r = await(rig.api->getLyrics(q));
        QVERIFY(!r.ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取歌词失败: ")));
    }

    void jellyfinHasNoServerLyrics()
    {
        MediaBrowserRig rig{MediaBrowserFakeServer::Kind::Jellyfin};
        QVERIFY(rig.loggedIn());
        auto r = await(rig.api->getLyrics({QStringLiteral("s1"), {}, {}, QStringLiteral("ms-s1"), 1}));
        QVERIFY(r.ok());
        // Asking is no error on Jellyfin: the answer is a success with nothing in it.
        QVERIFY(r->isEmpty());
        QVERIFY(rig.api->coverHeaders().isEmpty());
    }

    void viewIds()
    {
        MediaBrowserRig rig{MediaBrowserFakeServer::Kind::Emby};
        // Besides the normal view the fake offers one with no playlists and one it refuses to
        // list.
        rig.fake.emptyViewIds = {QStringLiteral("view-2")};
        rig.fake.refusedViewIds = {QStringLiteral("view-refused")};
        QVERIFY(rig.loggedIn());
        // The cast holds because the rig was built with Kind::Emby.
        auto *emby = static_cast<EmbyApi *>(rig.api.get());
        auto ids = await(emby->getPlaylistViewIds());
        QVERIFY(ids.ok());
        // The ids come back in server order and unfiltered, since emptiness and refusal only show
        // when a view is listed.
        QCOMPARE(*ids, (QStringList{"view-playlists", "view-2", "view-refused"}));
        // A view the server will not list is skipped; the others still count.
        auto lists = await(emby->getPlaylists());
        QVERIFY(lists.ok());
        QCOMPARE(lists->size(), 1);
        // One request per view. The last one names the refused view, which proves that it was
        // asked for and that its failure did not spoil the result.
        QCOMPARE(rig.fake.requestsTo("/Users/user-1/Items").size(), 3);
        QCOMPARE(rig.fake.requestsTo("/Users/user-1/Items").last().queryValue("ParentId"), QStringLiteral("view-refused"));
    }

    void registeredKinds()
    {
        ServerTestEnvironment env;
        // The callback supplies the kind used when serverApiFor() gets no argument: 3 here, which
        // is Emby.
        ServerApiRegistry registry(env.context(), [] { return qint64(3); });
        QCOMPARE(registry.serverApiFor().kind(), ServerKind::emby);
        QCOMPARE(registry.serverApiFor(2).kind(), ServerKind::jellyfin);
        QCOMPARE(registry.serverApiFor(4).kind(), ServerKind::audioStation);
        // Checks the real type of the object, as kind() alone would not show which class was
        // built.
        QVERIFY(dynamic_cast<EmbyApi *>(&registry.serverApiFor(ServerKind::emby)));
        QCOMPARE(&registry.serverApiFor(3), &registry.serverApiFor(ServerKind::emby)); // one object per kind
    }

    void coverHeaders()
    {
        MediaBrowserRig rig{MediaBrowserFakeServer::Kind::Emby};
        QVERIFY(rig.loggedIn());
        const auto headers = rig.api->coverHeaders();
        QCOMPARE(headers.size(), 1);
        // Covers are requested with the very header the API calls use, and with nothing besides.
        QCOMPARE(headers.value(QStringLiteral("authorization")), rig.api->authorizationHeader());
    }
};

QTEST_GUILESS_MAIN(TestEmbyBackend)
#include "tst_emby.moc"
