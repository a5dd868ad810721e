// A full synchronisation through the Jellyfin and Emby backends fills a
// fresh store from their fake server: in large pages, or at the server's
// cap across several.
#include "core/db/Statement.h"
#include "server/sync/PagePolicy.h"
#include "server/emby/EmbyApi.h"
#include "server/jellyfin/JellyfinApi.h"
#include "support/LogCapture.h"
#include "support/MediaBrowserFakeServer.h"
#include "support/SyncRig.h"

#include <QTest>

using namespace lumora;
using namespace lumora::test;

// Runs four rows, each backend kind once uncapped and once capped, through one test function. The
// store must end up the same in all of them; only the song pages requested differ.
class TestMediaBrowserSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsAFreshStore_data()
    {
        QTest::addColumn<int>("kind");
        // A cap of 0 leaves the fake's pages uncut: the first request brings all 1203 songs, so
        // the next one starts at 1203. With a cap of 400 the second request starts at 400.
        QTest::addColumn<int>("cap");
        // The song pages asked, as StartIndex+Limit.
        QTest::addColumn<QStringList>("songPages");
        // The uncapped rows hold only while largePage is at least 1203, the number of songs
        // created below; a smaller value would split the first page and change the expected list.
        const QString big = QString::number(PagePolicy::largePage);
        // Capped, the songs fill the pages at 0, 400 and 800, and the page at 1200 holds the last
        // three. Those at 1600 and 2000 belong to the same group of four and come back empty.
        for (auto [kind, name] : {std::pair{MediaBrowserFakeServer::Kind::Jellyfin, "jellyfin"},
                                  std::pair{MediaBrowserFakeServer::Kind::Emby, "emby"}}) {
            // A short page may be the end or a cap: the next page tells.
            QTest::addRow("%s", name) << int(kind) << 0 << QStringList{"0+" + big, "1203+" + big};
            // Capped: paged at the cap, four at once to time against one alone.
            QTest::addRow("%s capped at 400", name) << int(kind) << 400
                                                    << QStringList{"0+" + big, "400+" + big, "800+400", "1200+400",
                                                                   "1600+400", "2000+400"};
        }
    }
    void fillsAFreshStore()
    {
        QFETCH(int, kind);
        QFETCH(int, cap);
        LogCapture log;
        MediaBrowserFakeServer fake{MediaBrowserFakeServer::Kind(kind)};
        fake.pageCap = cap;
        QVERIFY(fake.listen());
        // The remainders spread the songs over exactly the 40 albums and 7 artists listed below,
        // so the counts checked later stay exact: song 47 goes to al7 and ar5.
        for (int i = 0; i < 1203; ++i)
            fake.songs << MediaBrowserFakeServer::songItem(QStringLiteral("s%1").arg(i), QStringLiteral("Song %1").arg(i),
                                                           QStringLiteral("al%1").arg(i % 40), QStringLiteral("Album %1").arg(i % 40),
                                                           QStringLiteral("ar%1").arg(i % 7), QStringLiteral("Artist %1").arg(i % 7));
        for (int i = 0; i < 40; ++i)
            fake.albums << MediaBrowserFakeServer::albumItem(QStringLiteral("al%1").arg(i), QStringLiteral("Album %1").arg(i),
                                                            QStringLiteral("ar%1").arg(i % 7), QStringLiteral("Artist %1").arg(i % 7));
        for (int i = 0; i < 7; ++i)
            fake.artists << MediaBrowserFakeServer::artistItem(QStringLiteral("ar%1").arg(i), QStringLiteral("Artist %1").arg(i));
        fake.playlists = {{MediaBrowserFakeServer::playlistItem("pl1", "Evening"), {{"e1", "s5"}, {"e2", "s700"}}},
                          {MediaBrowserFakeServer::playlistItem("pl2", "Empty"), {}}};

        SyncRig rig;
        const bool emby = MediaBrowserFakeServer::Kind(kind) == MediaBrowserFakeServer::Kind::Emby;
        rig.settings.settings().serverConfig().apiType = emby ? ServerKind::emby : ServerKind::jellyfin;
        ServerApiContext context;
        context.network = &rig.network;
        // The empty map gives the backend no earlier login to take up, and whatever it saves is
        // dropped, so no row depends on another.
        context.loadLoginInfo = [] { return QVariantMap(); };
        context.saveLoginInfo = [](const QVariantMap &) {};
        std::unique_ptr<MediaBrowserApi> api;
        if (emby)
            api = std::make_unique<EmbyApi>(context);
        else
            api = std::make_unique<JellyfinApi>(context);
        api->configure(fake.address().toString(), fake.password, fake.username);
        rig.api = api.get();

        rig.syncAll(true);
        QVERIFY2(rig.sync->lastReport().ok, qPrintable(rig.sync->lastReport().failure));
        QCOMPARE(rig.count("song"), 1203);
        QCOMPARE(rig.count("album"), 40);
        QCOMPARE(rig.count("artist"), 7);
        QCOMPARE(rig.count("song_list"), 2);
        // Both links come from pl1; pl2 has no entries and must still get its song_list row.
        QCOMPARE(rig.count("song_list_relation"), 2);
        // remove_id must hold the id of the playlist entry, e1 for song s5, not the id of the
        // song.
        Statement st = rig.db.prepare(QStringLiteral("select remove_id from song_list_relation order by list_index"));
        QStringList removeIds;
        while (st.next())
            removeIds << st.text(0);
        QCOMPARE(removeIds, (QStringList{"e1", "e2"}));
        QVERIFY(rig.count("folder") > 0);
        QStringList songPages;
        // Song requests with a limit of 1 are not counted as pages. The order of the rest matters,
        // since the whole list is compared.
        for (const FakeRequest &r : fake.requestsTo(QStringLiteral("/Users/user-1/Items")))
            if (r.queryValue("IncludeItemTypes") == "Audio" && r.queryValue("Limit") != "1")
                songPages << r.queryValue("StartIndex") + "+" + r.queryValue("Limit");
        QTEST(songPages, "songPages");
        // The backend was created after the rig and is destroyed before it, so the rig lets go of
        // the pointer first.
        rig.api = nullptr;
    }
};

QTEST_GUILESS_MAIN(TestMediaBrowserSync)
#include "tst_jellyfinsync.moc"
