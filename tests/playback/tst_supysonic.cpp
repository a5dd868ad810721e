// A song of a real Subsonic server (supysonic) plays from start to end
// through the caching proxy and ends up in the audio cache.
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "server/subsonic/SubsonicApi.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include "server/http/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

// One server, one login and one fetched song serve the whole class: initTestCase builds them and
// the playback test only reads them.
class SupysonicPlaybackTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<SupysonicServer> m_server;
    // Passed as a raw pointer to both the HTTP client and the API, so it has to outlive them.
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<SubsonicApi> m_api;
    QList<Song> m_songs;

private Q_SLOTS:
    void initTestCase()
    {
        setAppLocale(AppLocale::Zh);
        // Requests go straight to the local server, even on a machine with a proxy configured.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        const QString reason = SupysonicServer::unavailableReason();
        // A skip in initTestCase skips the tests of the class. cleanupTestCase then resets
        // pointers that are still null, which does nothing.
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        // Capturing starts before the server and the API exist, so the log checks at the end of
        // the test also cover the login made here.
        m_log = std::make_unique<LogCapture>();
        m_server = std::make_unique<SupysonicServer>();
        SupysonicTrack flac;
        flac.path = QStringLiteral("Artist/Album/01 Tone.flac");
        flac.title = QStringLiteral("Tone");
        flac.artist = QStringLiteral("Artist");
        flac.album = QStringLiteral("Album");
        flac.track = 1;
        // The length behind the limits below: at least 1300 ms of playing and a duration of 15
        // tenths of a second.
        flac.seconds = 1.5;
        flac.frequency = 523;
        m_server->setTracks({flac});
        QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<HttpClient>(m_nam.get());
        ServerApiContext context;
        context.network = m_nam.get();
        // No stored login is offered and none is kept, so the credentials come from configure()
        // alone.
        context.loadLoginInfo = [] { return QVariantMap(); };
        context.saveLoginInfo = [](const QVariantMap &) {};
        context.transcodeFormat = [] { return QStringLiteral("mp3"); };
        m_api = std::make_unique<SubsonicApi>(context);
        m_api->configure(m_server->url().toString(), m_server->password(), m_server->userName());
        auto songs = await(m_api->getSongsPage(0, 100, AlbumListType::title));
        QVERIFY2(songs.ok(), qPrintable(songs.ok() ? QString() : songs.failure().describe()));
        m_songs = songs.value();
        QCOMPARE(m_songs.size(), 1);
    }
    void cleanupTestCase()
    {
        m_api.reset();
        m_http.reset();
        m_nam.reset();
        m_server.reset();
        m_log.reset();
    }

    void songPlaysToTheEndAndIsCached()
    {
        PlaybackWorld world;
        world.addSongs(m_songs);
        // Set through the pointer handed to silentMpvBackend. It has to be filled before the spies
        // below use it.
        LocalPlayerBackend *backend = nullptr;
        const auto api = [this] { return static_cast<ServerApi *>(m_api.get()); };
        auto s = playerServices(world, Clock::system(), silentMpvBackend(m_http.get(), api, &backend), api);
        PlayerController controller(s);
        // The task is kept in a variable and not awaited; the event loop carries it on during the
        // waits below.
        auto restore = controller.restorePlayerAtStart();
        PlayActions actions(playActionServices(world, Clock::system(), controller));
        // The spies are attached before playback starts, so an early error or end cannot be
        // missed.
        QSignalSpy ended(backend->engine(), &MpvEngine::endOfPlaylist);
        QSignalSpy errors(backend->engine(), &MpvEngine::errorOccurred);
        qint64 lastPosition = 0;
        connect(backend->engine(), &MpvEngine::positionChanged, this, [&](qint64 ms) { lastPosition = std::max(lastPosition, ms); });

        SongListPlayState list;
        list.listKey = QStringLiteral("all_music");
        list.shownSongs = m_songs;
        list.fullSongs = m_songs;
        QElapsedTimer wall;
        // Only the first start of audio starts the clock; a later one must not reset the measured
        // time.
        connect(backend, &LocalPlayerBackend::audioStarted, this, [&] {
            if (!wall.isValid())
                wall.start();
        });
        auto play = actions.playSongList(list, 0);
        // wait() reports only a signal that arrives while it waits, so the second half accepts an
        // end that came earlier.
        QVERIFY(ended.wait(15000) || !ended.isEmpty());
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors.first().at(0).toString()));
        // From the first decoded audio to the end: the whole song, in real time.
        QVERIFY(wall.isValid());
        // The 1.5 s song must take at least 1300 ms, which leaves 200 ms for output that runs
        // slightly ahead. A stream that breaks off early would end sooner.
        const qint64 played = wall.elapsed();
        QVERIFY2(played >= 1300, qPrintable(QStringLiteral("%1 ms, last position %2 ms").arg(played).arg(lastPosition)));
        // Whole tenths are compared, so 1500 to 1599 ms pass. A missing duration counts as 0 and
        // fails.
        QCOMPARE(backend->engine()->durationMs().value_or(0) / 100, 15);

        const QString cacheFile = QDir(world.dir.paths().audioCacheFolder).filePath(m_songs.first().id + ".flac");
        // The end of playback does not imply that the cache file already has its final name, so
        // the test polls for it.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(cacheFile); }, 5000));
        QFile cached(cacheFile), original(m_server->absolutePath(QStringLiteral("Artist/Album/01 Tone.flac")));
        QVERIFY(cached.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        // Equal bytes show that the proxy stored the original file, not a transcoded one, although
        // the context names mp3 as its transcode format.
        QVERIFY(cached.readAll() == original.readAll());
        QVERIFY(!QFile::exists(cacheFile + ".part"));
        // The .mime file stays beside the finished audio file, while the .part file must be gone.
        QCOMPARE(QFile(cacheFile + ".mime").exists(), true);
        // The login travels in the stream URL's query: never into the log.
        const QVariantMap login = m_api->loginInfo();
        // There must be a value to look for, or the log check after it would prove nothing.
        QVERIFY(!login.value("t").toString().isEmpty());
        QVERIFY(!m_log->contains(login.value("t").toString()));
        QVERIFY(!m_log->contains(m_server->password()));
    }
};

QTEST_GUILESS_MAIN(SupysonicPlaybackTest)
#include "tst_supysonic.moc"
