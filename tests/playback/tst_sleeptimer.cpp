// The sleep timer on the fake clock, over a real controller with a backend
// that records what it is asked.
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "lyrics/LyricLinePoster.h"
#include "lyrics/PlayerLyricPort.h"
#include "playback/PlayerController.h"
#include "playback/controls/SleepTimer.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

class SleepTimerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<FakeBackendPlayer> m_player;
    // Borrowed from m_player, which owns the controller. It is valid from start() until cleanup()
    // releases the player; m_backend is borrowed in the same way.
    PlayerController *m_controller = nullptr;
    std::unique_ptr<SleepTimer> m_timer;
    std::unique_ptr<PlayerLyricPort> m_port;
    std::unique_ptr<LyricLinePoster> m_poster;
    std::unique_ptr<LogCapture> m_log;
    FakeBackend *m_backend = nullptr;

    SettingsStore &settings() { return m_world->settings.settings(); }

    // Builds the player, the timer and the path by which a song change can stop playback. Tests
    // call it themselves and init() does not, so a test can change the settings or the language
    // first.
    void start(int songs = 3, PlayMode mode = PlayMode::all)
    {
        m_player = std::make_unique<FakeBackendPlayer>(*m_world, m_clock.get());
        QVERIFY(m_player->start());
        m_controller = m_player->controller.get();
        m_backend = m_player->backend;
        m_timer = std::make_unique<SleepTimer>(*m_clock, settings(), *m_controller);
        PlayerLyricPort::SleepTimerHooks hooks;
        // The hooks are how a song change reaches the timer: the port can ask whether to stop for
        // the new song, and then have playback stopped.
        hooks.stopAfterCurrentSong = [this](const PlayableTrack &t) { return m_timer->shouldStopFor(t); };
        hooks.stopPlaybackNow = [this] { m_timer->stopPlaybackNow(); };
        m_port = std::make_unique<PlayerLyricPort>(*m_controller, hooks);
        m_poster = std::make_unique<LyricLinePoster>(*m_port, [] { return LyricLineOptions{}; });
        // Links the controller's signals to the poster, which works through the port and its
        // hooks. Without this link announce() would not get to those hooks.
        connectLyricLinePoster(*m_controller, *m_poster);
        m_player->queueSongs(songs, 0, mode);
        // The timer's choice at the end depends on this: a playing song may be allowed to finish,
        // a paused one is stopped at once.
        m_backend->playing = true;
    }
    // The controller announcing a newly loaded current item.
    void announce(int index) { Q_EMIT m_controller->currentTrackChanged(m_controller->queue()->items[index]); }
    // Goes in steps of one second so that each wait of the timer can end and the next one begin at
    // its proper time. A single jump of 900 seconds might not give the separate posts at 880, 860
    // and so on.
    void advanceSeconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            m_clock->advance(1s);
    }

private Q_SLOTS:
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_clock = std::make_unique<FakeClock>();
        m_world = std::make_unique<PlaybackWorld>();
    }
    // Users go before what they use: the poster works on the port, the port's hooks call the
    // timer, the timer refers to the controller inside m_player, and the clock outlives them.
    void cleanup()
    {
        m_poster.reset();
        m_port.reset();
        m_timer.reset();
        m_player.reset();
        m_world.reset();
        m_clock.reset();
        m_log.reset();
    }

    void labelsAndRemainingText()
    {
        QCOMPARE(SleepTimer::durationMinutes(), (QList<int>{15, 30, 60, 120, 180, 240, 300, 360, 480}));
        // Below an hour the label counts minutes, from 60 on it counts hours, so 120 reads as 2
        // hours.
        QCOMPARE(SleepTimer::durationLabel(15), QStringLiteral("15 分钟"));
        QCOMPARE(SleepTimer::durationLabel(120), QStringLiteral("2 小时"));
        setAppLocale(AppLocale::En);
        QCOMPARE(SleepTimer::durationLabel(60), QStringLiteral("1 hr"));
        QCOMPARE(SleepTimer::durationLabel(30), QStringLiteral("30 min"));

        start();
        // The text is empty while no countdown runs.
        QCOMPARE(m_timer->remainingText(), QString());
        m_timer->start(15min);
        QCOMPARE(m_timer->remainingText(), QStringLiteral("Remaining 15 minutes"));
        m_clock->advance(1s); // whole minutes, truncated
        QCOMPARE(m_timer->remainingText(), QStringLiteral("Remaining 14 minutes"));
        // With the second before, 870 of 900 seconds have passed. The 30 left make no whole
        // minute, so the text changes to its closing form.
        m_clock->advance(std::chrono::seconds(14 * 60 + 29));
        QCOMPARE(m_timer->remainingText(), QStringLiteral("About to stop"));
        setAppLocale(AppLocale::Zh);
        QCOMPARE(m_timer->remainingText(), QStringLiteral("即将停止"));
    }

    // Posts every 20 s, then every second of the last minute; pauses at the
    // first tick past the end.
    void countsDownAndPauses()
    {
        start();
        QSignalSpy changed(m_timer.get(), &SleepTimer::changed);
        m_timer->start(15min);
        // Starting posts once by itself, before any time has passed.
        QCOMPARE(changed.count(), 1);
        QList<qint64> postedAt;
        // Connected after start(), so the list holds ticks only, each as the seconds left at that
        // moment.
        connect(m_timer.get(), &SleepTimer::changed, this,
                [&] { postedAt << m_clock->now().secsTo(*m_timer->endTime()); });
        // Runs 840 of the 900 seconds, up to the point where 60 are left and the posts become more
        // frequent.
        advanceSeconds(15 * 60 - 60);
        QCOMPARE(postedAt.mid(0, 3), (QList<qint64>{880, 860, 840}));
        QCOMPARE(postedAt.size(), (880 - 60) / 20 + 1); // 880, 860 ... 60
        QCOMPARE(m_backend->pauses, 0);
        postedAt.clear();
        advanceSeconds(59);
        // From 59 seconds left down to 1 there is one post for each second.
        QCOMPARE(postedAt.size(), 59);
        QCOMPARE(m_backend->pauses, 0);
        advanceSeconds(1); // exactly at the end: not yet past it
        QCOMPARE(m_backend->pauses, 0);
        // Second 901 is the first one past the end, and there the pause comes.
        advanceSeconds(1);
        QCOMPARE(m_backend->pauses, 1);
        QVERIFY(m_log->contains(QStringLiteral("到达预设定时停止时间")));
        QVERIFY(m_log->contains(QStringLiteral("自动停止播放")));
        QVERIFY(!m_timer->isRunning());
        QCOMPARE(m_timer->remainingText(), QString());
        advanceSeconds(5);
        QCOMPARE(m_backend->pauses, 1);
        // No wait is left on the clock, so the countdown has ended and is not just silent.
        QCOMPARE(m_clock->sleepers(), 0);
    }

    void cancelStopsTheTicks()
    {
        start();
        m_timer->start(15min);
        advanceSeconds(3);
        m_timer->cancel();
        // Twenty minutes is well past the cancelled end at fifteen, so a countdown still alive
        // would have paused by now.
        advanceSeconds(20 * 60);
        QCOMPARE(m_backend->pauses, 0);
        QCOMPARE(m_clock->sleepers(), 0);
        // A new start replaces the old countdown: one stop, at the new end.
        m_timer->start(15min);
        advanceSeconds(60);
        m_timer->start(15min);
        // The first countdown would have ended 900 seconds after its start, which is 840 seconds
        // after the second start and inside this stretch. Had it survived, there would be two
        // pauses.
        advanceSeconds(15 * 60 + 1);
        QCOMPARE(m_backend->pauses, 1);
    }

    // "Stop when current song ends": the song playing at the end plays on; the
    // next current song, by its end or a skip, stops playback.
    void stopAfterTheSong_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("pausedAtOnce");
        QTest::newRow("playing") << true << false;
        QTest::newRow("paused") << false << true;
    }
    void stopAfterTheSong()
    {
        QFETCH(bool, playing);
        QFETCH(bool, pausedAtOnce);
        // Set before the countdown ends, as this setting decides whether the timer pauses at once
        // or waits for the song.
        settings().playerSettings().stopWhenSongFinished = true;
        start();
        announce(0);
        // Has to follow start(), which sets playing to true.
        m_backend->playing = playing;
        m_timer->start(15min);
        advanceSeconds(15 * 60 + 1);
        QCOMPARE(m_backend->pauses, pausedAtOnce ? 1 : 0);
        QCOMPARE(m_timer->waitingForSongEnd(), !pausedAtOnce);
        if (pausedAtOnce)
            return;
        // The same song reloaded (a mode change, an update) is not its end.
        announce(0);
        QCOMPARE(m_backend->pauses, 0);
        announce(1);
        QCOMPARE(m_backend->pauses, 1);
        // The wait ends with the stop, so the next song change below does not pause a second time.
        QVERIFY(!m_timer->waitingForSongEnd());
        announce(2);
        QCOMPARE(m_backend->pauses, 1);
    }

    // One-song repeat: the song starting over is its end.
    void stopAfterTheSongInModeOne()
    {
        settings().playerSettings().stopWhenSongFinished = true;
        start(3, PlayMode::one);
        announce(0);
        m_timer->start(15min);
        advanceSeconds(15 * 60 + 1);
        QVERIFY(m_timer->waitingForSongEnd());
        QCOMPARE(m_backend->pauses, 0);
        // In this mode the skip starts the same song again. A plain repeat of the current song
        // does not count as its end elsewhere, so here the skip itself has to be noticed.
        auto skip = m_controller->skipToNext();
        // The skip finished without suspending, so the pause can be checked right away.
        QVERIFY(skip.isReady());
        QCOMPARE(m_backend->pauses, 1);
    }

    void newStartClearsTheWait()
    {
        settings().playerSettings().stopWhenSongFinished = true;
        start();
        announce(0);
        m_timer->start(15min);
        advanceSeconds(15 * 60 + 1);
        QVERIFY(m_timer->waitingForSongEnd());
        // A new countdown drops the wait left by the old one. Otherwise the song change below
        // would stop playback with 30 minutes still to run.
        m_timer->start(30min);
        QVERIFY(!m_timer->waitingForSongEnd());
        announce(1);
        QCOMPARE(m_backend->pauses, 0);
    }
};

QTEST_GUILESS_MAIN(SleepTimerTest)
#include "tst_sleeptimer.moc"
