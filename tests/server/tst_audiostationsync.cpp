// A full synchronisation through the AudioStation backend fills a fresh
// store from its fake server: pages of songs and albums, unique album ids
// across pages, playlists read in pages of 500, favourites from a playlist.
#include "BackendSyncRig.h"
#include "core/db/Statement.h"
#include "server/audiostation/AudioStationApi.h"
#include "support/AudioStationFakeServer.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace lumora;
using namespace lumora::test;

// The one test fills the fake server, logs the backend in, runs a sync and then reads the
// resulting tables with plain SQL.
class TestAudioStationSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsAFreshStore()
    {
        LogCapture log;
        AudioStationFakeServer fake;
        QVERIFY(fake.listen());
        QStringList all;
        // Listing all 1203 songs in one playlist takes two full pages of 500 and a last one of
        // 203.
        for (int i = 0; i < 1203; ++i) {
            const QString id = QStringLiteral("music_%1").arg(i);
            fake.songs << AudioStationFakeServer::songItem(id, QStringLiteral("Song %1").arg(i),
                                                           QStringLiteral("Album %1").arg(i % 30),
                                                           QStringLiteral("Artist %1").arg(i % 9), i);
            all << id;
        }
        // The same album name on both sides of a page border must stay two albums.
        for (int i = 0; i < 700; ++i)
            fake.albums << AudioStationFakeServer::albumItem(i % 2 ? QStringLiteral("Twin") : QStringLiteral("Album %1").arg(i),
                                                            QStringLiteral("Artist %1").arg(i % 9));
        // Same names as the i % 9 used for songs and albums above, so each of them refers to a
        // listed artist.
        for (int i = 0; i < 9; ++i)
            fake.artists << AudioStationFakeServer::artistItem(QStringLiteral("Artist %1").arg(i));
        fake.playlists = {{"playlist_personal_normal/all", "All", all},
                          {"playlist_personal_normal/fav", "Favourites", {"music_3", "music_1"}},
                          {"playlist_shared_normal/s", "__SYNO_AUDIO_SHARED_SONGS__", {}}};

        SyncRig rig;
        ServerConfig &config = rig.settings.settings().serverConfig();
        config.apiType = ServerKind::audioStation;
        // Has to be set before the sync, which takes the starred songs from this playlist.
        config.favoriteSongListId = QStringLiteral("playlist_personal_normal/fav");
        const auto api = loggedInBackend<AudioStationApi>(rig, fake.address(), fake.account, fake.password);
        QVERIFY(api);

        rig.syncAll(true);
        QVERIFY2(rig.sync->lastReport().ok, qPrintable(rig.sync->lastReport().failure));
        QCOMPARE(rig.count("song"), 1203);
        // The 350 odd entries are all called Twin. Ids made from the name alone would leave 351
        // albums.
        QCOMPARE(rig.count("album"), 700);
        QCOMPARE(rig.count("artist"), 9);
        QCOMPARE(rig.count("song_list"), 3);
        // 1203 songs in the first list, 2 in the second and none in the shared one.
        QCOMPARE(rig.count("song_list_relation"), 1205);
        Statement names = rig.db.prepare(QStringLiteral("select name from song_list order by name"));
        QStringList listNames;
        while (names.next())
            listNames << names.text(0);
        QVERIFY(listNames.contains(QStringLiteral("共享歌曲")));
        // Sorted by star time the songs must follow the playlist, music_3 first, rather than the
        // song listing.
        Statement starred = rig.db.prepare(QStringLiteral("select _id from song where starred is not null order by starred"));
        QStringList favourites;
        while (starred.next())
            favourites << starred.text(0);
        QCOMPARE(favourites, (QStringList{"music_3", "music_1"}));
        // Only the first playlist holds this song, so one row is expected. Its remove_id is the
        // position in the whole list, 1202; counted within the third page it would be 202.
        Statement last = rig.db.prepare(
            QStringLiteral("select remove_id from song_list_relation where song_id = 'music_1202'"));
        QVERIFY(last.next());
        QCOMPARE(last.text(0), QStringLiteral("1202"));
        // api is declared after rig and so destroyed first; the rig's own api member is cleared
        // before that happens.
        rig.api = nullptr;
    }
};

QTEST_GUILESS_MAIN(TestAudioStationSync)
#include "tst_audiostationsync.moc"
