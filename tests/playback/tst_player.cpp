// The whole local playback path: controller, local backend, libmpv and the
// caching proxy in front of a loopback origin.
#include "PlaybackFixture.h"
#include "ToneFiles.h"
#include "core/Texts.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/cache/CachingAudioSource.h"
#include "support/FakeClock.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

#include "server/http/HttpClient.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

class PlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<FakeHttpServer> m_origin;
    std::unique_ptr<PlaybackFakeApi> m_api;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<PlayerController> m_controller;
    std::unique_ptr<PlayActions> m_actions;
    LocalPlayerBackend *m_backend = nullptr;
    QHash<QString, QByteArray> m_audio; // song id -> bytes the origin serves
    QStringList m_toasts;
    Clock *m_backendClock = nullptr;

    Song addTone(const QString &id, double frequency, double seconds)
    {
        m_audio[id] = wavBytes(toneSamples(frequency, seconds));
        Song s = makeSong(id, int(std::ceil(seconds)), QStringLiteral("wav"));
        s.size = m_audio[id].size();
        m_world->addSongs({s});
        return s;
    }
    void start(const MpvEngine::Options &options)
    {
        auto s = playerServices(
            *m_world, Clock::system(),
            [this, options](PlayerController &controller) {
                auto backend = std::make_unique<LocalPlayerBackend>(controller, LocalPlayerBackend::Services{
                    .clock = m_backendClock ? *m_backendClock : Clock::system(),
                    .http = *m_http,
                    .engineOptions = options,
                    .requestHeaders = [this] { return m_api->requestHeaders(); },
                    .initialVolume = [] { return 1.0; },
                    .showToast = [this](const QString &t) { m_toasts << t; },
                });
                m_backend = backend.get();
                return std::unique_ptr<PlayerBackend>(std::move(backend));
            },
            [this] { return static_cast<ServerApi *>(m_api.get()); });
        m_controller = std::make_unique<PlayerController>(s);
        auto restore = m_controller->restorePlayerAtStart();
        QVERIFY(restore.isReady());
        QVERIFY(m_backend && m_backend->engine() && m_backend->engine()->isValid());
        m_actions = std::make_unique<PlayActions>(playActionServices(*m_world, Clock::system(), *m_controller));
    }
    void playList(const QList<Song> &songs, int index = 0)
    {
        SongListPlayState state;
        state.listKey = QStringLiteral("all_music");
        state.shownSongs = songs;
        state.fullSongs = songs;
        auto task = m_actions->playSongList(state, index);
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }, 5000));
    }
    QString cacheFile(const QString &id) const
    {
        return QDir(m_world->dir.paths().audioCacheFolder).filePath(id + ".wav");
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int wholeFileRequests(const QString &id) const
    {
        int n = 0;
        for (const auto &r : m_origin->requests())
            n += r.queryValue("id") == id && r.header("range").isEmpty();
        return n;
    }
    MpvEngine::Options pcm(const QString &name) const
    {
        return {{"ao", "pcm"}, {"ao-pcm-file", m_world->dir.filePath(name).toUtf8()}, {"audio-samplerate", "44100"},
                {"audio-format", "s16"}, {"audio-channels", "stereo"}};
    }
    static MpvEngine::Options timed() { return {{"ao", "null"}}; }

private Q_SLOTS:
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_world = std::make_unique<PlaybackWorld>();
        m_origin = std::make_unique<FakeHttpServer>();
        QVERIFY(m_origin->listen());
        m_origin->route(QStringLiteral("/rest/stream"), [this](const FakeRequest &r) {
            const QString id = r.queryValue("id");
            if (!m_audio.contains(id))
                return FakeResponse::text(404, "no such song");
            return FakeResponse::ranged(r, m_audio.value(id), "audio/x-wav");
        });
        m_api = std::make_unique<PlaybackFakeApi>();
        m_api->origin = m_origin->baseUrl();
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<HttpClient>(m_nam.get());
        m_toasts.clear();
        m_audio.clear();
        m_backendClock = nullptr;
    }
    void cleanup()
    {
        m_actions.reset();
        m_controller.reset();
        // Coroutines of the proxy woken by the teardown resume on the next
        // turn of the loop and end there; left waiting, the last test's
        // would never be destroyed.
        QCoreApplication::sendPostedEvents();
        m_backend = nullptr;
        m_http.reset();
        m_nam.reset();
        m_api.reset();
        m_origin.reset();
        m_world.reset();
        m_log.reset();
    }

    // Two songs streamed through the proxy play back to back: the engine
    // hands over to the prepared second entry, the queue follows once, the
    // PCM output has no gap and no repeated part, and both songs end up in
    // the audio cache byte for byte.
    void queuePlaysGaplesslyThroughTheProxy()
    {
        const Song a = addTone("a", 441, 0.6), b = addTone("b", 882, 0.6);
        start(pcm("out.wav"));
        QSignalSpy tracks(m_controller.get(), &PlayerController::currentTrackChanged);
        QSignalSpy ended(m_backend->engine(), &MpvEngine::endOfPlaylist);
        playList({a, b});
        QVERIFY(ended.wait(10000) || !ended.isEmpty());
        QTest::qWait(50);
        QCOMPARE(*m_controller->queue()->currentIndex, 1);
        QCOMPARE(m_log->count(QStringLiteral("切换到下一首歌曲")), 1);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(cacheFile("b")); }, 5000));
        QVERIFY(fileBytes(cacheFile("a")) == m_audio["a"]);
        QVERIFY(fileBytes(cacheFile("b")) == m_audio["b"]);
        QVERIFY(!QFile::exists(cacheFile("a") + ".part"));
        QCOMPARE(wholeFileRequests("a"), 1);
        QCOMPARE(wholeFileRequests("b"), 1);
        // The server got the backend's headers, not the private ones.
        for (const auto &r : m_origin->requests()) {
            QCOMPARE(r.header("authorization"), QByteArray("Token abc"));
            QVERIFY(!r.headers.contains("x-request-url"));
        }
        // The log never holds the stream URL's credentials.
        QVERIFY(m_log->contains(QStringLiteral("音频访问地址：")));
        QVERIFY(!m_log->contains(QStringLiteral("secret-token")));
        m_actions.reset();
        m_controller.reset(); // closes the PCM file
        const QList<qint16> out = readPcmLeft(m_world->dir.filePath("out.wav"));
        QVERIFY2(std::abs(out.size() - int(1.2 * 44100)) <= 128, qPrintable(QString::number(out.size())));
        const int quiet = longestQuietRun(out, 100, out.size() - 100);
        QVERIFY2(quiet < 10, qPrintable(QString::number(quiet)));
    }

    // A one-song queue with the repeat-list flag keeps playing: each round
    // the engine hands over to the song's second entry and a new one is
    // prepared, from the one cache file.
    void oneSongWithRepeatKeepsRepeating()
    {
        m_world->settings.settings().playModeSettings().loopMode = true;
        const Song a = addTone("a", 441, 0.25);
        start(timed());
        QSignalSpy rounds(m_backend->engine(), &MpvEngine::currentIndexChanged);
        QSignalSpy ended(m_backend->engine(), &MpvEngine::endOfPlaylist);
        playList({a});
        // Every round starts the song's second entry.
        QVERIFY(QTest::qWaitFor([&] { return rounds.count(QList<QVariant>{1}) >= 3; }, 5000));
        QVERIFY(ended.isEmpty());
        QVERIFY(m_backend->isPlaying());
        QCOMPARE(*m_controller->queue()->currentIndex, 0);
        QCOMPARE(m_backend->sources().size(), 2);
        QCOMPARE(wholeFileRequests("a"), 1);
    }

    // A new next song replaces only the second entry: the song that plays
    // is neither reloaded nor restarted.
    void changedNextSongReplacesOnlyTheSecondEntry()
    {
        const Song a = addTone("a", 441, 3.0), b = addTone("b", 882, 1.0), c = addTone("c", 660, 1.0);
        start(timed());
        playList({a, b});
        QVERIFY(QTest::qWaitFor([&] { return m_backend->positionMs() > 300; }, 5000));
        QCOMPARE(m_backend->sources().size(), 2);
        CachingAudioSource *playing = m_backend->sources().first();
        const QUrl playingUrl = m_backend->engine()->entries().first();
        m_controller->insertIntoQueue(1, PlayableTrack::fromSong(c));
        QVERIFY(QTest::qWaitFor([&] {
            return m_backend->sources().size() == 2 && m_backend->sources()[1]->tag().id == "c";
        }, 3000));
        QCOMPARE(m_backend->sources().first(), playing);
        QCOMPARE(m_backend->engine()->entries().first(), playingUrl);
        QCOMPARE(m_backend->engine()->entries().size(), 2);
        const qint64 before = m_backend->positionMs();
        QTest::qWait(150);
        QVERIFY(m_backend->positionMs() >= before);
        QVERIFY(m_backend->positionMs() > 400);
        QVERIFY(m_backend->isPlaying());
    }

    void pausedPlayerStaysPausedWhenTheTrackChanges()
    {
        const Song a = addTone("a", 441, 2.0), b = addTone("b", 882, 2.0), c = addTone("c", 660, 2.0);
        start(timed());
        playList({a, b, c});
        QVERIFY(QTest::qWaitFor([&] { return m_backend->isPlaying() && m_backend->positionMs() > 100; }, 5000));
        auto paused = m_backend->pause();
        QVERIFY(QTest::qWaitFor([&] { return !m_backend->isPlaying(); }, 2000));
        auto jump = m_controller->jumpToIndex(2);
        QTest::qWait(300);
        QVERIFY(!m_backend->isPlaying());
        QCOMPARE(m_backend->loadedTrackId(), std::optional<QString>("a"));
        auto play = m_backend->play();
        QVERIFY(QTest::qWaitFor([&] { return m_backend->isPlaying(); }, 2000));
        QCOMPARE(m_backend->sources().first()->tag().id, QStringLiteral("c"));
    }

    // A server that answers the stream with an error document: nothing is
    // cached, the engine gets no audio, the user sees the server's message.
    void errorDocumentInsteadOfAudio()
    {
        const Song a = addTone("a", 441, 1.0);
        m_origin->route(QStringLiteral("/rest/stream"), [](const FakeRequest &) {
            return FakeResponse::xml("<?xml version=\"1.0\"?><subsonic-response status=\"failed\">"
                                     "<error code=\"0\" message=\"Transcoding failed\"/></subsonic-response>");
        });
        start(timed());
        QSignalSpy errors(m_backend->engine(), &MpvEngine::errorOccurred);
        playList({a});
        QVERIFY(errors.wait(5000) || !errors.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !m_toasts.isEmpty(); }, 2000));
        QCOMPARE(m_toasts.first(), QStringLiteral("播放失败：Transcoding failed"));
        QVERIFY(m_log->contains(QStringLiteral("服务器未返回音频：Transcoding failed")));
        QVERIFY(m_log->contains(QStringLiteral("播放异常：")));
        QVERIFY(!QFile::exists(cacheFile("a")));
        QVERIFY(!QFile::exists(cacheFile("a") + ".part"));
    }

    void fourthEngineErrorPauses_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("pauses");
        QTest::newRow("within a second each") << 300 << true;
        QTest::newRow("two seconds apart") << 2000 << false;
    }
    void fourthEngineErrorPauses()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, pauses);
        FakeClock clock;
        m_backendClock = &clock;
        const Song a = addTone("a", 441, 5.0);
        start(timed());
        playList({a});
        QVERIFY(QTest::qWaitFor([&] { return m_backend->isPlaying(); }, 5000));
        // The source preparation the queue asked for waits on this test's
        // clock: run it now, then wait for decoded audio, so the errors meet
        // a settled engine, not a load that the first step of the clock
        // would replace (and that may still be loading when looked at).
        clock.advance(std::chrono::milliseconds(250));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->positionMs() > 0 && m_backend->isPlaying(); }, 5000));
        for (int i = 0; i < 4; ++i) {
            m_backend->handleEngineError(QStringLiteral("boom"));
            clock.advance(std::chrono::milliseconds(gapMs));
            // Three errors are borne: nothing is given up before the fourth.
            if (i < 3)
                QVERIFY(!m_log->contains(QStringLiteral("重试失败，停止播放")));
        }
        QTest::qWait(50);
        QCOMPARE(!m_backend->isPlaying(), pauses);
        QCOMPARE(m_log->contains(QStringLiteral("重试失败，停止播放")), pauses);
        QCOMPARE(m_log->count(QStringLiteral("播放异常：boom")), 4);
        m_actions.reset();
        m_controller.reset();
    }

    // The next start resumes the saved queue at its saved position.
    void restartResumesTheSavedQueue()
    {
        const Song a = addTone("a", 441, 3.0), b = addTone("b", 882, 3.0);
        start(timed());
        playList({a, b}, 1);
        QVERIFY(QTest::qWaitFor([&] { return m_backend->positionMs() > 700; }, 5000));
        auto paused = m_backend->pause();
        QTest::qWait(50);
        m_controller->saveQueueState();
        const qint64 saved = m_controller->queue()->position;
        QVERIFY(saved > 700);
        m_actions.reset();
        m_controller.reset();

        m_world->settings.restart();
        start(timed());
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("b"));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->isReady(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return std::abs(m_backend->positionMs() - saved) < 100; }, 3000));
        QVERIFY(!m_backend->isPlaying()); // resumes only when asked
        QVERIFY(m_log->contains(QStringLiteral("恢复播放进度至: %1").arg(saved)));
    }
};

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
