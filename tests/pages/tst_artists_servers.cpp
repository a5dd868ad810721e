// The artist page's server parts: the biography and the similar artists
// from a fake Navidrome that answers as its Subsonic API does, a real
// Subsonic server (supysonic, which has neither call) and offline.
#include "core/settings/SettingsStore.h"
#include "pages/artists/ArtistInfoPage.h"
#include "pages/artists/ArtistInfoState.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistTabs.h"
#include "pages/loaders/PageLoaders.h"
#include "server/navidrome/NavidromeApi.h"

#include "../server/FakeNavidrome.h"
#include "../server/ServerTestSupport.h"
#include "ArtistPagesFixture.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"
#include "support/SyncRig.h"

#include <QLabel>
#include <QListView>
#include <QtTest>
#include "core/Texts.h"
#include <QLabel>

using namespace lumora;
using namespace lumora::test;

// Each test gets its own FakeHttpServer and a NavidromeApi that is already logged in to it, so a
// check that no request was sent can look at the whole request list. The environment alone is
// shared between the tests.
class TestArtistsServers : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerTestEnvironment> env;
    std::unique_ptr<FakeHttpServer> http;
    std::unique_ptr<FakeNavidrome> nd;
    FakeClock clock;
    std::unique_ptr<NavidromeApi> navidrome;

    // The id, not the name, is the key under which the fake's `biographies` holds this artist, and
    // it is the value expected in the request's `id` parameter.
    Artist artOne() const
    {
        Artist a(QStringLiteral("Art One"));
        a.id = QStringLiteral("ar-Art One");
        return a;
    }

private slots:
    void initTestCase()
    {
        // The page tests compare with English texts such as "No Data", so the locale must be set
        // before a page is built.
        setAppLocale(AppLocale::En);
        env = std::make_unique<ServerTestEnvironment>();
    }

    // The order matters: the server listens before baseUrl() is read, and the fake is installed
    // before login(), which it has to answer. If a QVERIFY fails here, Qt Test skips the test
    // function.
    void init()
    {
        http = std::make_unique<FakeHttpServer>();
        QVERIFY(http->listen());
        nd = std::make_unique<FakeNavidrome>();
        nd->install(*http);
        ServerApiContext c = env->context();
        // The context keeps a pointer, so the clock is a member and outlives the api made from it.
        c.clock = &clock;
        navidrome = std::make_unique<NavidromeApi>(c);
        navidrome->configure(http->baseUrl().toString(), nd->password, nd->user);
        auto login = test::await(navidrome->login());
        QVERIFY(login.ok());
    }
    // The api goes before the server it talks to. `nd` stays until the next init() replaces it, so
    // it outlives the server it was installed on.
    void cleanup()
    {
        navidrome.reset();
        http.reset();
    }

    void biographyAndSimilarFromNavidrome()
    {
        nd->biographies.insert("ar-Art One", "Art One plays. <a href=\"https://last.fm/x\">Read more on Last.fm</a>");
        const std::optional<QString> bio = test::await(loadArtistBiography(artOne(), navidrome.get()));
        QVERIFY(bio);
        // The link goes together with the text inside it, while the space in front of it stays:
        // "Art One plays. " ends in a blank.
        QCOMPARE(stripHtmlElements(bio), std::optional<QString>("Art One plays. "));
        // Read before loadSimilarArtists() runs, so last() is the request made for the biography.
        const FakeRequest asked = http->requestsTo("/rest/getArtistInfo").last();
        QCOMPARE(asked.queryValue("id"), QStringLiteral("ar-Art One"));
        const QList<Artist> similar = test::await(loadSimilarArtists(artOne(), navidrome.get()));
        // Nothing is set up for this list; "9 Lives" with the id "ar-9" is the fake's own answer.
        QCOMPARE(similar.size(), 1);
        QCOMPARE(similar.first().name, QStringLiteral("9 Lives"));
        QCOMPARE(similar.first().id, QStringLiteral("ar-9"));
    }

    void aGivenBiographyAsksNothing()
    {
        Artist a = artOne();
        a.biography = QStringLiteral("Stored.");
        QCOMPARE(test::await(loadArtistBiography(a, navidrome.get())), std::optional<QString>("Stored."));
        // The login in init() went to this server too, so the check names the path instead of
        // asking for no requests at all.
        QVERIFY(http->requestsTo("/rest/getArtistInfo").isEmpty());
    }

    // An id the server does not know: its error is no biography and no similar artists.
    void unknownArtistIsNoData()
    {
        Artist ghost(QStringLiteral("Ghost"));
        ghost.id = QStringLiteral("ar-ghost");
        QCOMPARE(test::await(loadArtistBiography(ghost, navidrome.get())), std::nullopt);
        QVERIFY(test::await(loadSimilarArtists(ghost, navidrome.get())).isEmpty());
    }

    // The page over the fake: online it fills the Info and Similar tabs;
    // offline both show "No Data" and nothing is sent.
    void pageOnlineAndOffline_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void pageOnlineAndOffline()
    {
        QFETCH(bool, online);
        ArtistPagesFixture f;
        QVERIFY(f.open());
        // The api is logged in and the server listens in both rows, so this flag alone makes the
        // difference between them.
        f.online = online;
        f.api = navidrome.get();
        f.settings().serverConfig().apiType = ServerKind::navidrome;
        f.make();
        auto *page = f.open<ArtistInfoPage>(artistInfoLocation(artOne(), std::nullopt));
        QVERIFY(page);
        QCOMPARE(page->tabBar().count(), 4);
        // Both loads end later, in the event loop. The offline row has to pass these two waits as
        // well, so having no data must still count as loaded.
        QTRY_VERIFY(page->descriptionTab()->loaded());
        QTRY_VERIFY(!page->similarTab()->loading());
        if (online) {
            QCOMPARE(page->descriptionTab()->shownText(), QStringLiteral("A ."));
            QCOMPARE(page->similarTab()->artists().size(), 1);
            // isVisibleTo() asks about the list relative to its tab, so the check holds even while
            // another tab is in front.
            QVERIFY(page->similarTab()->list().isVisibleTo(page->similarTab()));
            page->similarTab()->openArtistInfoFromList(0);
            QCOMPARE(f.context().router.current().param("name"), std::optional<QString>("9 Lives"));
            page->similarTab()->openArtistInfoFromList(1); // no such row
            // The list has one artist, so row 1 is out of range and must leave the stack as the
            // click on row 0 left it.
            QCOMPARE(f.context().router.stack().size(), 3);
        } else {
            QCOMPARE(page->descriptionTab()->shownText(), QStringLiteral("No Data"));
            QCOMPARE(page->similarTab()->status().text(), QStringLiteral("No Data"));
            QVERIFY(http->requestsTo("/rest/getArtistInfo").isEmpty());
        }
    }

    // supysonic answers neither getArtistInfo nor getTopSongs: the page shows
    // "No Data" for them and the songs come from the store.
    void supysonic()
    {
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        SupysonicServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        SyncRig rig;
        rig.connect(server.url(), server.userName(), server.password());
        rig.syncAll(true);
        std::optional<Artist> artist;
        // The artist is looked up by name because the server chooses the id, which is known only
        // after the sync.
        for (const Artist &a : rig.library->queryAllArtists())
            if (a.name == QStringLiteral("Art One"))
                artist = a;
        QVERIFY(artist);
        QCOMPARE(test::await(loadArtistBiography(*artist, rig.api)), std::nullopt);
        QVERIFY(test::await(loadSimilarArtists(*artist, rig.api)).isEmpty());
        const QList<Song> stored = rig.library->querySongsOfArtist(artist->id);
        // Without this check two empty lists would compare equal below and the test would prove
        // nothing.
        QVERIFY(!stored.isEmpty());
        const QList<Song> top = test::await(loadArtistSongs(*rig.library, rig.api, artist->id, artist->name, true));
        QCOMPARE(idsOf(top), idsOf(stored));
    }
};

QTEST_MAIN(TestArtistsServers)
#include "tst_artists_servers.moc"
