// Downloads from a real Subsonic server (supysonic), then the server goes:
// the connection check finds it offline and the downloaded songs play from
// their files while the one that was not downloaded is skipped.
#include "DownloadRig.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/downloads/DownloadQueue.h"
#include "server/connection/ConnectionState.h"
#include "support/LoginWiring.h"
#include "server/subsonic/SubsonicApi.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"

#include <QCoroTask>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using namespace lumora;
using namespace lumora::test;

// A single scenario whose steps build on each other: download, lose the server, then play from the
// stored rows and files.
class SupysonicDownloadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setAppLocale(AppLocale::Zh);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
    }

    void downloadThenPlayOffline()
    {
        // Declared first and so destroyed last, because the API, the queue and the player below
        // use its network manager, bus and world.
        DownloadRig rig;
        SupysonicServer server;
        QList<SupysonicTrack> tracks;
        // Index i ties a track to its song for the rest of the test. The tones are 440, 550 and
        // 660 Hz, so the files differ and a mix-up would show in the byte comparison.
        for (int i = 0; i < 3; ++i) {
            SupysonicTrack t;
            t.path = QStringLiteral("Artist/Album/0%1 Tone.mp3").arg(i + 1);
            t.title = QStringLiteral("Tone %1").arg(i + 1);
            t.artist = QStringLiteral("Artist");
            t.album = QStringLiteral("Album");
            t.track = i + 1;
            t.seconds = 1.2;
            t.frequency = 440 + 110 * i;
            tracks << t;
        }
        server.setTracks(tracks);
        QVERIFY2(server.start(), qPrintable(server.errorText()));

        ServerApiContext context;
        context.network = &rig.nam;
        context.loadLoginInfo = [] { return QVariantMap(); };
        context.saveLoginInfo = [](const QVariantMap &) {};
        context.transcodeFormat = [] { return QStringLiteral("mp3"); };
        SubsonicApi api(context);
        api.configure(server.url().toString(), server.password(), server.userName());
        auto page = await(api.getSongsPage(0, 100, AlbumListType::title));
        QVERIFY2(page.ok(), qPrintable(page.ok() ? QString() : page.failure().describe()));
        QList<Song> songs = page.value();
        QCOMPARE(songs.size(), 3);
        // Puts the songs in the order of tracks, so that songs[i] and tracks[i] are the same
        // recording whatever order the server returned.
        std::sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) { return a.title < b.title; });
        rig.world.addSongs(songs);

        SettingsStore &settings = rig.world.settings.settings();
        // A reference into the settings, so these assignments change the very store that is given
        // to the connection check.
        ServerConfig &config = settings.serverConfig();
        config.apiType = ServerKind::subsonic;
        config.mainHost = server.url().toString();
        config.username = server.userName();
        config.password = server.password();

        ConnectionState connection(
            quietConnectionServices(Clock::system(), rig.bus, settings, [&api]() -> ServerApi & { return api; }));
        // The returned task is polled by QTRY, which keeps the event loop running so that the
        // network request can finish.
        auto first = connection.checkConnection(true);
        QTRY_VERIFY_WITH_TIMEOUT(first.isReady(), 10000);
        QVERIFY(!connection.isOffline());

        DownloadQueue::Services ds = rig.services();
        ds.currentApi = [&api]() -> ServerApi * { return &api; };
        // The queue asks for the state each time it calls this, so it follows later changes of the
        // connection.
        ds.isOnline = [&connection] { return !connection.isOffline(); };
        ds.networkKind = [] { return NetworkKind::wifi; };
        DownloadQueue queue(std::move(ds));
        // The first and the third; the second stays on the server only.
        QList<Song> wanted{songs[0], songs[2]};
        QCOMPARE(await(queue.enqueueDownloads(wanted, AudioQuality::origin)), 2);
        // Both conditions are needed: the task table can already be empty while the worker is
        // still finishing.
        QTRY_VERIFY_WITH_TIMEOUT(queue.store().countDownloadTasks() == 0 && !queue.workerRunning(), 30000);

        // Byte for byte the server's files, in the music folder.
        for (int i : {0, 2}) {
            const std::optional<Song> stored = rig.world.library->loadSongById(songs[i].id);
            QVERIFY(stored && stored->localInfo && stored->localInfo->cachedFilePath);
            // filePath joins a relative name to the music folder and returns an absolute one
            // unchanged, so either stored form works.
            const QString path = QDir(rig.musicFolder()).filePath(*stored->localInfo->cachedFilePath);
            QFile downloaded(path), original(server.absolutePath(tracks[i].path));
            QVERIFY2(downloaded.open(QIODevice::ReadOnly), qPrintable(path));
            QVERIFY(original.open(QIODevice::ReadOnly));
            QVERIFY(downloaded.readAll() == original.readAll());
        }
        // Nothing may be left among the partial files once both downloads are done.
        QVERIFY(QDir(rig.partialFolder()).entryList(QDir::Files).isEmpty());
        // The library knows this song from addSongs, but it must have no file path; that is what
        // makes it unplayable offline.
        const std::optional<Song> middle = rig.world.library->loadSongById(songs[1].id);
        QVERIFY(!middle->localInfo || !middle->localInfo->cachedFilePath);

        // The server goes; the next check puts the app offline.
        server.stop();
        auto second = connection.checkConnection(true);
        // Allows twice the time of the first check, as failing to reach a server can take longer
        // than an answer.
        QTRY_VERIFY_WITH_TIMEOUT(second.isReady(), 20000);
        QVERIFY(connection.isOffline());

        LocalPlayerBackend *backend = nullptr;
        const auto currentApi = [&api] { return static_cast<ServerApi *>(&api); };
        auto ps = playerServices(rig.world, Clock::system(), silentMpvBackend(&rig.http, currentApi, &backend),
                                 currentApi);
        // Lets the player see the offline state found above, on which skipping the second song
        // depends.
        ps.isOffline = [&connection] { return connection.isOffline(); };
        PlayerController controller(ps);
        auto restore = controller.restorePlayerAtStart();
        // Stops here if no backend was created, since the spies below dereference it.
        QVERIFY(backend);
        PlayActions actions(playActionServices(rig.world, Clock::system(), controller));
        // The tracks that became current, and each start of decoded audio.
        QStringList current;
        // A repeated signal for the same track is recorded once, so the list shows changes of
        // track and not the number of signals.
        connect(&controller, &PlayerController::currentTrackChanged, this,
                [&](const std::optional<PlayableTrack> &track) {
                    if (track && (current.isEmpty() || current.last() != track->id))
                        current << track->id;
                });
        QSignalSpy starts(backend, &LocalPlayerBackend::audioStarted);
        QSignalSpy errors(backend->engine(), &MpvEngine::errorOccurred);
        QSignalSpy ended(backend->engine(), &MpvEngine::endOfPlaylist);
        // The highest position over both songs, not the position of the last one.
        qint64 lastPosition = 0;
        connect(backend->engine(), &MpvEngine::positionChanged, this,
                [&](qint64 ms) { lastPosition = std::max(lastPosition, ms); });

        SongListPlayState list;
        list.listKey = QStringLiteral("all_music");
        // Reloaded from the library because the songs fetched from the server predate the
        // downloads and lack the stored file paths.
        for (const Song &s : songs)
            list.fullSongs << *rig.world.library->loadSongById(s.id);
        list.shownSongs = list.fullSongs;
        // Starts at the first song and keeps the task in a variable while the wait below runs the
        // event loop.
        auto play = actions.playSongList(list, 0);
        // The first plays to its end, the second is passed over, the third plays to the end.
        if (!QTest::qWaitFor([&] { return !ended.isEmpty() && current.size() >= 2; }, 30000)) {
            // The captured log goes to stderr before QFAIL leaves the function; the message itself
            // names only the tracks reached.
            std::fprintf(stderr, "%s\n", qPrintable(rig.log.text()));
            QFAIL(qPrintable(QStringLiteral("current: ") + current.join(u',')));
        }
        // The middle song must not even become current for a moment, as that would add its id
        // here.
        QCOMPARE(current, (QStringList{songs[0].id, songs[2].id}));
        // One start of audio for each downloaded song, so both were really decoded and not just
        // selected.
        QCOMPARE(starts.count(), 2);
        // At least one 1.2 s song got to within 300 ms of its end; the tolerance allows for
        // position updates arriving in steps.
        QVERIFY2(lastPosition >= 900, qPrintable(QString::number(lastPosition)));
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().at(0).toString()));
    }
};

QTEST_GUILESS_MAIN(SupysonicDownloadsTest)
#include "tst_supysonic_downloads.moc"
