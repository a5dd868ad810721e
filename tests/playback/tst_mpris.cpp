// The desktop's media controls end to end: a private session bus, playerctl,
// a real controller and libmpv (no audio output) playing generated tones from
// their cache files.
#include "PlaybackFixture.h"
#include "ToneFiles.h"
#include "core/Texts.h"
#include "server/http/HttpClient.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/controls/MediaControlsHandler.h"
#include "playback/controls/MprisBridge.h"
#include "playback/controls/SleepTimer.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// Starts a private dbus-daemon for the whole class and gives each test a fresh bridge on its own
// connection. Commands travel from a playerctl process over the bus to the bridge, the handler,
// the controller and libmpv; the resulting state comes back through the bridge and is read from
// playerctl's output. The bridge answers on the test's own thread, so waits must keep the event
// loop running. In init() the bridge is attached before the player starts, and the tones come last
// because their cache paths are asked of the controller.
class MprisTest : public QObject {
    Q_OBJECT

    QProcess m_daemon;
    // Printed by the daemon at start; used both for the bridge's connection and for the
    // environment of playerctl, so that the two meet on the same bus.
    QString m_address;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<PlaybackFakeApi> m_api;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<MprisBridge> m_bridge;
    std::unique_ptr<PlayerController> m_controller;
    std::unique_ptr<MediaControlsHandler> m_handler;
    std::unique_ptr<PlayActions> m_actions;
    // Filled in by silentMpvBackend() through the address passed to it, and set back to null in
    // cleanup() once the controller is gone.
    LocalPlayerBackend *m_backend = nullptr;
    QList<Song> m_songs;
    QString m_windowTitle;
    // Qt keeps bus connections by name, so a new number per test gives a new connection; cleanup()
    // builds the same name from it to disconnect.
    int m_connection = 0;

    SettingsStore &settings() { return m_world->settings.settings(); }

    // playerctl against our player on the private bus, with the event loop
    // running so that the bridge can answer it.
    QString playerctl(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the inherited address, otherwise playerctl would look for players on the user's
        // own session bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=lumora")} + args);
        // QProcess::waitForFinished() would block this thread, and with it the bridge that
        // playerctl is waiting for.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
            p.kill();
            p.waitForFinished();
        }
        // Exit code and error output are not looked at: a failed or killed playerctl shows up as
        // an empty or partial string in the caller's comparison.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    Song tone(const QString &id, double frequency, double seconds)
    {
        // The song's length is cut to whole seconds while the samples keep the full time: a tone
        // of 2.5 seconds is listed as 2.
        Song s = makeSong(id, int(seconds), QStringLiteral("wav"));
        s.title = QStringLiteral("Tone ") + id;
        s.artist = QStringLiteral("Sine");
        s.album = QStringLiteral("Tones");
        const QByteArray bytes = wavBytes(toneSamples(frequency, seconds, 0.3, 8000), 8000);
        s.size = bytes.size();
        m_world->addSongs({s});
        // The path comes from the controller's stream context, so startPlayer() must have run. The
        // file is put where the player looks for a cached song, which lets it play without a
        // server.
        const QString path = PlayableTrack::fromSong(s).cachePath(m_controller->streamContext());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return s;
    }
    void startPlayer()
    {
        const auto api = [this] { return static_cast<ServerApi *>(m_api.get()); };
        auto s = playerServices(Clock::system(), settings(), *m_world->library, m_world->dir.paths(),
                                silentMpvBackend(m_http.get(), api, &m_backend), api);
        // The hook dereferences m_controller, which is assigned only after the constructor has
        // returned; it therefore has to run later, from the restore below.
        s.initMediaControls = [this] {
            m_handler = std::make_unique<MediaControlsHandler>(*m_controller, settings(),
                                                               [this](const QString &t) { m_windowTitle = t; });
            m_bridge->setHandler(*m_handler);
        };
        m_controller = std::make_unique<PlayerController>(s);
        auto restore = m_controller->restorePlayerAtStart();
        // The restore must be complete on return, without a turn of the event loop, because the
        // tests go straight on to use the player.
        QVERIFY(restore.isReady());
        QVERIFY(m_backend && m_backend->engine() && m_backend->engine()->isValid());
        m_actions = std::make_unique<PlayActions>(
            playActionServices(Clock::system(), settings(), *m_world->library, *m_controller));
    }
    void playAll(int index = 0)
    {
        SongListPlayState state;
        state.listKey = QStringLiteral("all_music");
        // Both lists are the same, so the index means the same song in either.
        state.shownSongs = m_songs;
        state.fullSongs = m_songs;
        auto task = m_actions->playSongList(state, index);
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }, 5000));
        // The finished task does not yet mean sound: the engine reports playing later, through the
        // event loop.
        QVERIFY(QTest::qWaitFor([&] { return m_backend->isPlaying(); }, 5000));
    }
    QString currentId() const
    {
        const auto t = m_controller->currentTrack();
        // An empty id stands for no current track, so a retried comparison can go on waiting while
        // there is none.
        return t ? t->id : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A missing playerctl fails the run instead of skipping it, so the tests cannot silently
        // drop out.
        if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
            QFAIL("playerctl is not installed (scripts/install-deps installs it)");
        // With --nofork the daemon stays our child process, so terminate() in cleanupTestCase()
        // reaches it; --print-address makes it write its address to standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(m_daemon.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_world = std::make_unique<PlaybackWorld>();
        m_api = std::make_unique<PlaybackFakeApi>();
        // Local port 1 normally has no listener, so a song that was not found in the cache would
        // fail instead of being streamed.
        m_api->origin = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<HttpClient>(m_nam.get());
        m_bridge = std::make_unique<MprisBridge>();
        const QString name = QStringLiteral("mpris-test-%1").arg(++m_connection);
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
        QVERIFY(bus.isConnected());
        QVERIFY(m_bridge->attach(bus));
        startPlayer();
        m_songs = {tone(QStringLiteral("a"), 440, 40), tone(QStringLiteral("b"), 550, 40),
                   tone(QStringLiteral("c"), 660, 40)};
    }
    void cleanup()
    {
        m_actions.reset();
        m_controller.reset();
        m_handler.reset();
        m_backend = nullptr;
        m_bridge.reset();
        // The bridge is already destroyed here, so nothing of ours still uses the connection when
        // it is closed.
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-test-%1").arg(m_connection));
        m_http.reset();
        m_nam.reset();
        m_api.reset();
        m_world.reset();
        m_log.reset();
    }

    void nothingShowsBeforeTheFirstSong()
    {
        QCOMPARE(playerctl({"status"}), QStringLiteral("Stopped"));
        QCOMPARE(playerctl({"metadata", "--format", "{{title}}"}), QString());
    }

    void desktopSeesAndDrivesPlayback()
    {
        playAll();
        QTRY_COMPARE(playerctl({"status"}), QStringLiteral("Playing"));
        // The length is in microseconds: 40 seconds give 40000000.
        QCOMPARE(playerctl({"metadata", "--format", "{{title}}|{{artist}}|{{album}}|{{mpris:length}}"}),
                 QStringLiteral("Tone a|Sine|Tones|40000000"));
        QCOMPARE(m_windowTitle, QStringLiteral("正在播放 - Tone a"));

        playerctl({"play-pause"});
        // playerctl may return before mpv has reported the change, so the backend is polled before
        // the status is compared.
        QTRY_VERIFY(!m_backend->isPlaying());
        QCOMPARE(playerctl({"status"}), QStringLiteral("Paused"));
        QCOMPARE(m_windowTitle, QStringLiteral("已暂停 - Tone a"));
        playerctl({"play-pause"});
        QTRY_VERIFY(m_backend->isPlaying());

        playerctl({"position", "30"});
        QTRY_VERIFY(m_backend->positionMs() >= 29500);
        const double position = playerctl({"position"}).toDouble();
        // The song plays on between the seek and the question, so the answer may lie somewhat
        // above 30; the lower bound allows for an inexact seek.
        QVERIFY2(position >= 29.5 && position < 35, qPrintable(QString::number(position)));

        playerctl({"next"});
        QTRY_COMPARE(currentId(), QStringLiteral("b"));
        QTRY_COMPARE(playerctl({"metadata", "--format", "{{title}}"}), QStringLiteral("Tone b"));
        playerctl({"previous"});
        QTRY_COMPARE(currentId(), QStringLiteral("a"));
        QVERIFY(m_log->contains(QStringLiteral("系统指令：暂停")));
        QVERIFY(m_log->contains(QStringLiteral("系统指令：播放")));
    }

    void loopAndShuffleFollowTheMode()
    {
        playAll(1);
        settings().playModeSettings().loopMode = false;
        // Setting and play mode are plain fields here and tell nobody of a change; each one is
        // followed by a broadcast to bring it to the bus.
        m_handler->broadcastState();
        QCOMPARE(playerctl({"loop"}), QStringLiteral("None"));
        QCOMPARE(playerctl({"shuffle"}), QStringLiteral("Off"));
        settings().playModeSettings().loopMode = true;
        m_handler->broadcastState();
        QCOMPARE(playerctl({"loop"}), QStringLiteral("Playlist"));
        m_controller->queue()->playMode = PlayMode::one;
        m_handler->broadcastState();
        QCOMPARE(playerctl({"loop"}), QStringLiteral("Track"));
        m_controller->queue()->playMode = PlayMode::shuffle;
        m_handler->broadcastState();
        QCOMPARE(playerctl({"shuffle"}), QStringLiteral("On"));
    }

    void lockLyricShowsTheLineAsTitle()
    {
        // Switched on before playback starts, so it already holds when the first line arrives.
        settings().playerSettings().enableLockLyric = true;
        playAll();
        m_handler->applyLyricLine(QStringLiteral("第一句歌词"));
        QTRY_COMPARE(playerctl({"metadata", "--format", "{{title}}|{{artist}}"}),
                     QStringLiteral("第一句歌词|Tone a - Sine"));
        m_handler->applyLyricLine(std::nullopt);
        QTRY_COMPARE(playerctl({"metadata", "--format", "{{title}}|{{artist}}"}), QStringLiteral("Tone a|Sine"));
    }

    // One-song repeat with "stop when the current song ends": the file
    // looping by itself is the song's end.
    void sleepTimerStopsWhenTheLoopedSongStartsOver()
    {
        settings().playerSettings().stopWhenSongFinished = true;
        // Short enough for the loop to come round within the wait below, and long enough to be
        // still in its first pass when the timer has run out.
        m_songs = {tone(QStringLiteral("short"), 500, 2.5)};
        playAll();
        m_controller->queue()->playMode = PlayMode::one;
        // Writing playMode does not reach the engine, so the loop is also switched on there
        // directly.
        m_backend->engine()->setLoopOne(true);
        // Only the timer uses the fake clock; the player keeps real time, so a quarter of an hour
        // passes for the timer while the tone hardly moves on.
        FakeClock timerClock;
        SleepTimer timer(timerClock, settings(), *m_controller);
        timer.start(15min);
        // 15 * 60 + 1 = 901 steps of one second, one more than the 900 that were set, so the timer
        // has surely expired.
        for (int i = 0; i < 15 * 60 + 1; ++i)
            timerClock.advance(1s);
        // Expiry alone must not stop the music: the timer now waits for the song's end, and the
        // tone still plays.
        QVERIFY(timer.waitingForSongEnd());
        QVERIFY(m_backend->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend->isPlaying(), 8000);
        QVERIFY(!timer.waitingForSongEnd());
        QCOMPARE(currentId(), QStringLiteral("short"));
    }
};

QTEST_GUILESS_MAIN(MprisTest)
#include "tst_mpris.moc"
