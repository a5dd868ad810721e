// The MediaBrowser backends pick their item routes by server kind and
// version, against a fake that answers only the routes of the version it
// claims; the fields, artist parameters and authorization header the real
// servers read.
#include "MediaBrowserRig.h"

#include "server/mediabrowser/MediaBrowserRoutes.h"

#include <QCoreApplication>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {

using Kind = MediaBrowserFakeServer::Kind;

// The slash after the user id is part of the match, so "/Users/AuthenticateByName", where the
// login goes, doesn't count as a route with the user in its path.
bool isUserRoute(const FakeRequest &r, const QString &prefix)
{
    return r.path.startsWith(prefix + QStringLiteral("/Users/user-1/"));
}

// Tells whether a request took a route of the newer table. The two User...Items paths count by
// themselves, while "/Items" needs the userId query item too, because the path alone doesn't say
// where the user was named.
bool isQueryUserRoute(const FakeRequest &r, const QString &prefix)
{
    // Cuts off as many characters as the prefix is long without comparing them, so the caller must
    // pass the prefix of the fake that recorded the request.
    const QString path = r.path.mid(prefix.size());
    if (path.startsWith(QStringLiteral("/UserFavoriteItems/")) || path.startsWith(QStringLiteral("/UserPlayedItems/")))
        return true;
    // "/Items" and "/Items/{id}" with the user in the query; similar items
    // take the user there on every version.
    return path.startsWith(QStringLiteral("/Items")) && !path.endsWith(QStringLiteral("/Similar"))
           && r.query.hasQueryItem(QStringLiteral("userId"));
}

} // namespace

// Checks the route choice at two levels. The first test asks MediaBrowserRoutes for requests and
// compares their paths and queries with no server behind them; the others drive a whole backend
// through MediaBrowserRig and then read what its fake recorded. Each rig has its own fake, so
// recorded requests, favourites and login counts start afresh with each one.
class TestMediaBrowserRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In test mode QStandardPaths hands out separate locations, which keeps the rigs away from the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // "current" is the expected answer to whether the table with the user in the query is used.
    // The rows sit on both sides of Jellyfin 10.9, where the choice changes.
    void versionsChooseTheTable_data()
    {
        QTest::addColumn<int>("flavor");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("current");
        const int jellyfin = int(MediaBrowserFlavor::jellyfin);
        const int emby = int(MediaBrowserFlavor::emby);
        QTest::newRow("jellyfin 10.8") << jellyfin << "10.8.13" << false;
        QTest::newRow("jellyfin 10.9") << jellyfin << "10.9.0" << true;
        // Guards against comparing versions as text: "10.10.3" sorts before "10.9.0" as a string,
        // yet it must count as the later one.
        QTest::newRow("jellyfin 10.10") << jellyfin << "10.10.3" << true;
        // The minor number is 0 here, so a test for a minor of at least 9 that ignores the major
        // number would choose wrongly.
        QTest::newRow("jellyfin 11") << jellyfin << "11.0.0" << true;
        QTest::newRow("jellyfin 10.7") << jellyfin << "10.7.7" << false;
        // An empty or unreadable version falls back to the table with the user in the path. A
        // restored session without a stored version starts in this state.
        QTest::newRow("jellyfin unknown") << jellyfin << "" << false;
        QTest::newRow("jellyfin garbage") << jellyfin << "ten.nine" << false;
        QTest::newRow("emby 4.8") << emby << "4.8.10.0" << false;
        // The number alone would pass for a new Jellyfin; the flavor has to be looked at as well.
        QTest::newRow("emby with a high number") << emby << "10.9.1" << false;
    }
    void versionsChooseTheTable()
    {
        QFETCH(int, flavor);
        QFETCH(QString, version);
        QFETCH(bool, current);
        const MediaBrowserRoutes routes = MediaBrowserRoutes::forServer(MediaBrowserFlavor(flavor), version);
        QCOMPARE(routes.current(), current);
        // Passes one parameter of its own, to show that the table keeps the caller's query: the
        // newer form sends userId together with Limit, the older one Limit alone.
        const HttpRequest items = routes.items(QStringLiteral("u1"), {{QStringLiteral("Limit"), QStringLiteral("1")}});
        const HttpRequest item = routes.item(QStringLiteral("u1"), QStringLiteral("i9"));
        const HttpRequest favorite = routes.favorite("DELETE", QStringLiteral("u1"), QStringLiteral("i9"));
        const HttpRequest played = routes.played(QStringLiteral("u1"), QStringLiteral("i9"), {});
        const QueryItems user{{QStringLiteral("userId"), QStringLiteral("u1")}};
        if (current) {
            QCOMPARE(items.path, QStringLiteral("/Items"));
            QCOMPARE(items.query, (QueryItems{{"userId", "u1"}, {"Limit", "1"}}));
            QCOMPARE(item.path, QStringLiteral("/Items/i9"));
            QCOMPARE(item.query, user);
            QCOMPARE(favorite.path, QStringLiteral("/UserFavoriteItems/i9"));
            QCOMPARE(favorite.query, user);
            QCOMPARE(played.path, QStringLiteral("/UserPlayedItems/i9"));
        } else {
            // In the older table the user is part of the path, so the query must not name it a
            // second time; item() is left with an empty query.
            QCOMPARE(items.path, QStringLiteral("/Users/u1/Items"));
            QCOMPARE(items.query, (QueryItems{{"Limit", "1"}}));
            QCOMPARE(item.path, QStringLiteral("/Users/u1/Items/i9"));
            QVERIFY(item.query.isEmpty());
            QCOMPARE(favorite.path, QStringLiteral("/Users/u1/FavoriteItems/i9"));
            QCOMPARE(played.path, QStringLiteral("/Users/u1/PlayedItems/i9"));
        }
        // Only Emby's artist list knows "Recursive".
        QCOMPARE(routes.artistsTakeRecursive(), MediaBrowserFlavor(flavor) == MediaBrowserFlavor::emby);
        // favorite() takes its method from the caller, since one path serves both setting and
        // clearing the mark, whereas played() is given no method and comes out as POST.
        QCOMPARE(favorite.method, QByteArray("DELETE"));
        QCOMPARE(played.method, QByteArray("POST"));
    }

    // Every operation that names the user works against a server that
    // knows only the routes of its version.
    void everyOperationOnEveryVersion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("current");
        QTest::newRow("jellyfin 10.8") << int(Kind::Jellyfin) << "10.8.13" << false;
        QTest::newRow("jellyfin 10.9") << int(Kind::Jellyfin) << "10.9.11" << true;
        QTest::newRow("jellyfin 10.10") << int(Kind::Jellyfin) << "10.10.3" << true;
        QTest::newRow("emby") << int(Kind::Emby) << "4.8.10.0" << false;
    }
    // Runs one backend through its operations in a row against a single fake, then goes over all
    // recorded requests. The steps build on each other: the starred list has one song because s1
    // was starred just before, and the favourites are empty again after unstar. A new step must
    // leave that state as the following checks expect it.
    void everyOperationOnEveryVersion()
    {
        QFETCH(int, kind);
        QFETCH(QString, version);
        QFETCH(bool, current);
        MediaBrowserRig rig{Kind(kind)};
        // Has to be set before the login, because the routes are expected to match this version as
        // soon as loggedIn() returns.
        rig.fake.serverVersion = version;
        QVERIFY(rig.loggedIn());
        QCOMPARE(rig.api->routes().current(), current);

        auto songs = await(rig.api->getSongsPage(0, 10, AlbumListType::title));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 3);
        auto albums = await(rig.api->getAlbumsPage(0, 10, AlbumListType::title));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 2);
        auto song = await(rig.api->getSong(QStringLiteral("s2")));
        QVERIFY(song.ok());
        QVERIFY(song->has_value());
        QCOMPARE((*song)->title, QStringLiteral("Two"));
        QVERIFY(await(rig.api->star(QStringLiteral("s1"))).ok());
        QCOMPARE(rig.fake.favourites, QSet<QString>{"s1"});
        auto starred = await(rig.api->getStarredSongs());
        QVERIFY(starred.ok());
        QCOMPARE(starred->size(), 1);
        QVERIFY(await(rig.api->unstar(QStringLiteral("s1"))).ok());
        QVERIFY(rig.fake.favourites.isEmpty());
        QVERIFY(await(rig.api->scrobble(QStringLiteral("s3"), 1700000000000)).ok());
        QCOMPARE(rig.fake.played.size(), 1);
        QCOMPARE(rig.fake.played.first().first, QStringLiteral("s3"));
        auto lists = await(rig.api->getPlaylists());
        QVERIFY(lists.ok());
        QCOMPARE(lists->size(), 1);
        QVERIFY(await(rig.api->updatePlaylist(QStringLiteral("pl1"), PlaylistUpdate::rename(QStringLiteral("Night")))).ok());
        QCOMPARE(rig.fake.playlist("pl1")->item.value("Name").toString(), QStringLiteral("Night"));
        auto top = await(rig.api->getTopSongs(QStringLiteral("ar1"), 5));
        QVERIFY(top.ok());
        QCOMPARE(top->size(), 2);
        auto artists = await(rig.api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(artists->size(), 2);
        auto status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->scanStatus.count, 3);
        QCOMPARE(status->serverVersion, version);

        const QString prefix = rig.fake.prefix();
        // Looks at each request of the run, the login included, so an operation that took the
        // wrong table shows up even if its result was right. The failing path is printed.
        for (const FakeRequest &r : rig.fake.http().requests()) {
            // "/Users/user-1/Views" is let through for current servers: the list of views is asked
            // for with the user in the path there too.
            if (current)
                QVERIFY2(!isUserRoute(r, prefix) || r.path.endsWith("/Views"), qPrintable(r.path));
            else
                QVERIFY2(!isQueryUserRoute(r, prefix), qPrintable(r.path));
        }
        // The artist list asks for nothing the server does not know.
        const FakeRequest artistRequest = rig.fake.requestsTo("/Artists").last();
        // Ties the table's artistsTakeRecursive() to what is really sent: the parameter must be
        // present for Emby and absent for Jellyfin.
        QCOMPARE(artistRequest.query.hasQueryItem("Recursive"), rig.emby());
        QVERIFY2(rig.fake.unknownFields.isEmpty(), qPrintable(rig.fake.unknownFields.join(',')));
    }

    // A session kept from an earlier run knows no version yet: the first
    // request learns it, once.
    void restoredSessionLearnsTheVersion()
    {
        // Plays the earlier run: a real login supplies the token and login information that the
        // later rigs start from.
        MediaBrowserRig first{Kind::Jellyfin};
        first.fake.serverVersion = QStringLiteral("10.10.3");
        QVERIFY(first.loggedIn());
        QVariantMap stored = first.api->loginInfo();
        QCOMPARE(stored.value("ServerVersion").toString(), QStringLiteral("10.10.3"));
        // Leaves a session with a token but no version, which is the case under test.
        stored.remove("ServerVersion");

        MediaBrowserRig rig{Kind::Jellyfin, stored};
        rig.fake.serverVersion = QStringLiteral("10.10.3");
        // The second fake did not issue this token, so it must be told to accept it; otherwise the
        // restored session would be refused.
        rig.fake.acceptToken(stored.value("Token").toString());
        QVERIFY(!rig.api->routes().current());
        QVERIFY(await(rig.api->getSongsPage(0, 10, AlbumListType::title)).ok());
        QVERIFY(await(rig.api->getAlbumsPage(0, 10, AlbumListType::title)).ok());
        // Two operations but one version request: the answer is kept after the first. The login
        // count of 0 shows that the version was learned with the restored token, not through a new
        // login.
        QCOMPARE(rig.fake.requestsTo("/System/Info").size(), 1);
        QCOMPARE(rig.fake.logins, 0);
        QVERIFY(rig.api->routes().current());

        // Kept with the login information, the version needs no request.
        MediaBrowserRig again{Kind::Jellyfin, first.api->loginInfo()};
        again.fake.serverVersion = QStringLiteral("10.10.3");
        again.fake.acceptToken(stored.value("Token").toString());
        // Checked before any request is sent, so the choice can come from the stored ServerVersion
        // alone.
        QVERIFY(again.api->routes().current());
        QVERIFY(await(again.api->getSongsPage(0, 10, AlbumListType::title)).ok());
        QVERIFY(again.fake.requestsTo("/System/Info").isEmpty());
    }

    // Top songs name the artist by id: a server reads "artists" as names.
    void topSongsByArtistId_data() { addMediaBrowserKinds(); }
    void topSongsByArtistId()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto top = await(rig.api->getTopSongs(QStringLiteral("ar2"), 5));
        QVERIFY(top.ok());
        QCOMPARE(top->size(), 1);
        QCOMPARE(top->first().id, QStringLiteral("s3"));
        // Finds the request by its older path, so the test relies on the rig's default version
        // choosing that table for both kinds. last() needs at least one match.
        const FakeRequest r = rig.fake.requestsTo("/Users/user-1/Items").last();
        // The two backends spell the parameter differently: "ArtistIds" for Emby, "artistIds" for
        // Jellyfin.
        QCOMPARE(r.queryValue(rig.emby() ? "ArtistIds" : "artistIds"), QStringLiteral("ar2"));
        QVERIFY(!r.query.hasQueryItem("artists"));
    }

    // The header's values reach the server as they are, whatever they hold.
    void headerValuesSurviveQuotesAndCommas_data() { addMediaBrowserKinds(); }
    void headerValuesSurviveQuotesAndCommas()
    {
        QFETCH(int, kind);
        const QString before = QCoreApplication::applicationVersion();
        // Holds the characters that structure such a header, namely quotes, comma and equals sign,
        // plus a percent sign, which would show a missing or doubled escaping step.
        const QString odd = QStringLiteral("2.0 \"beta\", build=7%");
        // Set before the rig is built so that the login request carries the odd value too. It is
        // global to the process, hence the reset at the end.
        QCoreApplication::setApplicationVersion(odd);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        QVERIFY(await(rig.api->getSongsPage(0, 10, AlbumListType::title)).ok());
        for (const FakeRequest &r : rig.fake.http().requests()) {
            // Reads the header back into pairs as the fake does; a request without any is passed
            // over, as it has nothing to compare.
            const auto pairs = MediaBrowserFakeServer::authorizationOf(r);
            if (pairs.isEmpty())
                continue;
            QCOMPARE(pairs.value("Version"), odd);
            QCOMPARE(pairs.value("Client"), QStringLiteral("Lumora"));
            QCOMPARE(pairs.value("DeviceId").size(), 200);
        }
        // The token joins the header once there is one, and only then.
        QVERIFY(!MediaBrowserFakeServer::authorizationOf(rig.fake.requestsTo("/Users/AuthenticateByName").first())
                     .contains("Token"));
        // The last request is the song page, sent after the login, so it must carry the token the
        // fake issued last.
        QCOMPARE(MediaBrowserFakeServer::authorizationOf(rig.fake.http().requests().last()).value("Token"),
                 rig.fake.lastIssuedToken());
        QCoreApplication::setApplicationVersion(before);
    }
};

QTEST_GUILESS_MAIN(TestMediaBrowserRoutes)
#include "tst_mediabrowserroutes.moc"
