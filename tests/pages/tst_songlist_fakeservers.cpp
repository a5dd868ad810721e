// The song list actions against the loopback fakes of the servers that
// supysonic cannot stand in for: AudioStation's ranged playlist rewrite and
// deletion on Jellyfin and Emby, with failures midway.
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/LocalSongDeletion.h"
#include "pages/songlist/PlaylistActions.h"

#include "SongListFixture.h"
#include "server/MediaBrowserRig.h"
#include "server/audiostation/AudioStationApi.h"
#include "support/AudioStationFakeServer.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/SettingsFixture.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// Key shared by the fake server's playlist, the local row, its relations and the request under
// test. All four must agree, or the removal looks at a list that one side doesn't have.
const QString kList = QStringLiteral("playlist_personal_normal/2");

// A configured AudioStation client with its fake server behind it. Members are destroyed in
// reverse order, so the client goes before the server and the clock it points to. Login is left to
// each test.
struct AudioStationRig {
    AudioStationRig()
    {
        QVERIFY(fake.listen());
        // Ids music_0 to music_4 carry their own position, so an expected offset can be read off
        // the id: music_3 sits at position 3.
        for (int i = 0; i < 5; ++i)
            fake.songs << AudioStationFakeServer::songItem(QStringLiteral("music_%1").arg(i),
                                                           QStringLiteral("Song %1").arg(i), "Blue", "Beyond", i);
        fake.playlists = {{kList, "Mine", {"music_0", "music_1", "music_2", "music_3", "music_4"}}};
        ServerApiContext context = env.context();
        // The context gets the rig's own clock by address, so the clock has to stay alive as long
        // as the client.
        context.clock = &clock;
        api = std::make_unique<AudioStationApi>(context);
        // The address is only known after listen() has succeeded, which is why the client is
        // configured last.
        api->configure(fake.address().toString(), fake.password, fake.account);
    }
    ServerTestEnvironment env;
    FakeClock clock;
    AudioStationFakeServer fake;
    std::unique_ptr<AudioStationApi> api;
};

// The local copy as the sync stores it: positions as entry ids.
void storePlaylist(LocalLibraryQueries &library, const QStringList &songIds, const QStringList &removeIds)
{
    // Both lists are filled in one pass so that each relation repeats the title of the song it
    // names. removeIds is read with the same index as songIds and needs at least as many elements.
    QList<Song> songs;
    QList<SongListRelation> relations;
    for (int i = 0; i < songIds.size(); ++i) {
        songs.append(listSong(songIds[i], QStringLiteral("Song %1").arg(i)));
        // The fifth value is the row's position and the sixth its entry id. They are separate on
        // purpose: a test can keep position 1 and hand in "x" or "-1" as the entry id.
        relations.append({kList, "Mine", songIds[i], songs.last().title, i, removeIds[i]});
    }
    QVERIFY(library.saveSongs(songs));
    SongList list;
    list.id = kList;
    list.name = QStringLiteral("Mine");
    list.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    list.updateTime = list.createTime;
    QVERIFY(library.saveSongListRow(list));
    QVERIFY(library.insertSongListRelations(relations));
}

// What the actions are given: a real store, the notices to read, the backend under test.
struct ActionWorld {
    // Everything runs on the store's clock. The api is kept as a plain pointer, so the rig that
    // owns it must be declared before the world and outlive it.
    ActionWorld(StoreFixture &store, ServerApi *api) : settings(store.clock), notices(store.clock), dialogs(store.clock)
    {
        // Built in the body, once the members it refers to exist, and declared last so that it is
        // destroyed before them. The two callbacks return the backend under test and report the
        // server as always reachable.
        services = std::make_unique<SongServices>(SongServices{*store.library, settings.settings(), bus, notices,
                                                               dialogs, store.dir.paths(), [api] { return api; },
                                                               [] { return true; }});
    }
    SettingsFixture settings;
    EventBus bus;
    NoticeState notices;
    DialogHost dialogs;
    std::unique_ptr<SongServices> services;
};

// Ids in ascending add order. The callers compare them with the server's list as they come, so a
// changed order fails just like a missing song.
QStringList localSongsOf(LocalLibraryQueries &library)
{
    return idsOf(library.loadSongListSongs(kList, SortType::addTimeAsc));
}

} // namespace

class TestSongListFakeServers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real folders. The locale is fixed
    // because the toasts and the log text are compared in Chinese.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setAppLocale(AppLocale::Zh);
    }

    // Rows for the slot of the same name without _data. An empty offset marks a removal that must
    // be refused before anything is sent.
    void audioStationRemovesThroughOneRange_data()
    {
        QTest::addColumn<QStringList>("removeIds"); // entry ids of the five local rows
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("serverAfter");
        QTest::addColumn<QString>("offset"); // of the one rewrite; empty: none sent
        const QStringList all{"music_0", "music_1", "music_2", "music_3", "music_4"};
        const QStringList positions{"0", "1", "2", "3", "4"};
        // Positions 1 and 3 go with one rewrite that starts at 1, the lowest of them. It has to
        // reach at least position 3 and put music_2 back.
        QTest::newRow("two apart") << positions << QStringList{"music_1", "music_3"} << true
                                   << QStringList{"music_0", "music_2", "music_4"} << "1";
        // The offset is the text "0", which isn't empty, so this row still takes the success
        // branch.
        QTest::newRow("the first") << positions << QStringList{"music_0"} << true
                                   << QStringList{"music_1", "music_2", "music_3", "music_4"} << "0";
        QTest::newRow("the last") << positions << QStringList{"music_4"} << true
                                  << QStringList{"music_0", "music_1", "music_2", "music_3"} << "4";
        // Only the entry id of the song to be removed is broken. The removal stops there and both
        // sides keep all five songs.
        QTest::newRow("an unparsable entry id") << QStringList{"0", "x", "2", "3", "4"} << QStringList{"music_1"}
                                                << false << all << "";
        // "-1" does parse as a number, yet it has to be refused with the same log text as "x".
        QTest::newRow("a negative entry id") << QStringList{"0", "-1", "2", "3", "4"} << QStringList{"music_1"}
                                             << false << all << "";
    }
    void audioStationRemovesThroughOneRange()
    {
        QFETCH(QStringList, removeIds);
        QFETCH(QStringList, removed);
        QFETCH(bool, ok);
        QFETCH(QStringList, serverAfter);
        QFETCH(QString, offset);
        // Declared before the store and the world, which use its client, so it is destroyed after
        // both.
        AudioStationRig rig;
        auto login = test::await(rig.api->login());
        QVERIFY(login.ok());
        StoreFixture store;
        QVERIFY(store.open());
        const QStringList all{"music_0", "music_1", "music_2", "music_3", "music_4"};
        storePlaylist(*store.library, all, removeIds);
        ActionWorld world(store, rig.api.get());
        NoticeState &notices = world.notices;
        // Has to exist before the removal runs, since the refusal rows look for its message
        // afterwards.
        LogCapture log;
        PlaylistActions actions(*world.services);
        // Drops the requests recorded so far, login among them, so that those read below come from
        // the removal.
        rig.fake.http().clearRequests();

        QCOMPARE(test::await(actions.removeConfirmedFromPlaylist(kList, removed)), ok);
        QCOMPARE(rig.fake.playlist(kList)->songIds, serverAfter);
        // Filtered by API and method, so other requests the removal may send don't count as
        // rewrites.
        const QList<FakeRequest> rewrites = rig.fake.requestsFor("SYNO.AudioStation.Playlist", "updatesongs");
        if (offset.isEmpty()) {
            QVERIFY(rewrites.isEmpty());
            QVERIFY(log.contains(QStringLiteral("无法解析条目编号")));
            QCOMPARE(localSongsOf(*store.library), all);
            QCOMPARE(notices.text(), QStringLiteral("移除失败"));
        } else {
            // One request even for two songs that are not neighbours. Removing them one by one
            // would shift the later positions after the first request.
            QCOMPARE(rewrites.size(), 1);
            const QUrlQuery f = AudioStationFakeServer::fields(rewrites.first());
            QCOMPARE(f.queryItemValue("offset"), offset);
            QVERIFY(f.queryItemValue("limit").toInt() >= 0);
            QCOMPARE(localSongsOf(*store.library), serverAfter);
            QCOMPARE(notices.text(), QStringLiteral("移除成功"));
        }
    }

    // The server refuses the rewrite: the local rows stay, one failure toast.
    void audioStationRefusalKeepsTheLocalRows()
    {
        AudioStationRig rig;
        QVERIFY(test::await(rig.api->login()).ok());
        const QString path = QStringLiteral("/webapi/") + rig.fake.pathOf("SYNO.AudioStation.Playlist");
        // Installed after the login and for the whole playlist path, so every later call to it
        // gets this answer. The refusal is in the JSON body, as success false.
        rig.fake.http().route(path, [](const FakeRequest &) {
            return FakeResponse::json(R"({"success":false,"error":{"code":101}})");
        });
        StoreFixture store;
        QVERIFY(store.open());
        const QStringList all{"music_0", "music_1", "music_2", "music_3", "music_4"};
        storePlaylist(*store.library, all, {"0", "1", "2", "3", "4"});
        ActionWorld world(store, rig.api.get());
        NoticeState &notices = world.notices;
        PlaylistActions actions(*world.services);
        // The entry id of music_2 is a valid "2", so the failure comes from the server's answer
        // and not from reading the id.
        QVERIFY(!test::await(actions.removeConfirmedFromPlaylist(kList, {"music_2"})));
        QCOMPARE(localSongsOf(*store.library), all);
        QCOMPARE(notices.text(), QStringLiteral("移除失败"));
    }

    // The kind travels as an int, which needs no metatype declaration, and is cast back in the
    // test.
    void serverDeletion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status"); // what DELETE /Items answers; 0: the fake's own answer
        QTest::newRow("jellyfin") << int(MediaBrowserFakeServer::Kind::Jellyfin) << 0;
        QTest::newRow("emby") << int(MediaBrowserFakeServer::Kind::Emby) << 0;
        QTest::newRow("jellyfin refuses") << int(MediaBrowserFakeServer::Kind::Jellyfin) << 403;
        QTest::newRow("jellyfin fails") << int(MediaBrowserFakeServer::Kind::Jellyfin) << 500;
    }
    void serverDeletion()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        MediaBrowserRig rig{MediaBrowserFakeServer::Kind(kind)};
        QVERIFY(rig.loggedIn());
        if (status != 0) {
            const QString path = rig.emby() ? QStringLiteral("/emby/Items") : QStringLiteral("/Items");
            // Replaces the answer for DELETE alone, leaving other methods on the path to the fake.
            // The status is captured by value because the handler runs later.
            rig.fake.http().route(path, [status](const FakeRequest &) { return FakeResponse::text(status, "no"); },
                                  "DELETE");
        }
        StoreFixture store;
        QVERIFY(store.open());
        // Only s1 is handed to the deletion. s2 is there to show that its neighbour is left alone.
        Song one = listSong("s1", "One"), two = listSong("s2", "Two");
        QVERIFY(store.library->saveSongs({one, two}));
        ActionWorld world(store, rig.api.get());
        NoticeState &notices = world.notices;
        LocalSongDeletion deletion(*world.services);
        const bool ok = test::await(deletion.deleteLocalSongs({one}, true));
        // Asks for both ids, so the result tells which rows survived: s2 alone after a success,
        // both after a refusal.
        const QStringList left = idsOf(store.library->querySongsByIds({"s1", "s2"}));
        if (status == 0) {
            QVERIFY(ok);
            QCOMPARE(rig.fake.deletedItems, QStringList{"s1"});
            QCOMPARE(left, QStringList{"s2"});
            QCOMPARE(notices.text(), QStringLiteral("删除成功"));
        } else {
            QVERIFY(!ok);
            // The replaced route answers without recording a deletion, and the local rows must not
            // run ahead of the server.
            QVERIFY(rig.fake.deletedItems.isEmpty());
            QCOMPARE(left.size(), 2);
            QCOMPARE(notices.text(), QStringLiteral("删除失败"));
        }
    }
};

QTEST_MAIN(TestSongListFakeServers)
#include "tst_songlist_fakeservers.moc"
