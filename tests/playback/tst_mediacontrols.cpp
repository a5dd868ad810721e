// The media controls handler over a real controller and store, and the bus
// bridge's view of what it publishes (without a bus).
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "playback/PlayerController.h"
#include "playback/controls/MediaControlsHandler.h"
#include "playback/controls/MprisBridge.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QDBusObjectPath>
#include <QImage>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

// Drives the media controls handler through a fake backend and reads the result in three places:
// the handler's state, the getters of the bus bridge and the window titles collected by a
// callback. A test first changes the settings it needs, then calls start(), whose
// initMediaControls hook builds the handler and hands it to the bridge, and then fills the queue.
// Queueing does not announce a track: the bridge stays at "Stopped" without metadata until
// makeCurrent() emits the controller's signal. Backend events are emitted by hand in the same way,
// so no test waits for real playback.
class MediaControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<FakeBackendPlayer> m_player;
    // Taken from m_player in start() and not cleared in cleanup(), so this pointer and m_backend
    // may be used only after start() in the same test.
    PlayerController *m_controller = nullptr;
    std::unique_ptr<MediaControlsHandler> m_handler;
    std::unique_ptr<MprisBridge> m_bridge;
    std::unique_ptr<LogCapture> m_log;
    FakeBackend *m_backend = nullptr;
    // Titles in the order the handler sent them; the tests look at the last one, since one step
    // may send several.
    QStringList m_titles;

    SettingsStore &settings() { return m_world->settings.settings(); }

    void start()
    {
        m_player = std::make_unique<FakeBackendPlayer>(*m_world, m_clock.get());
        // The hook has to be in place before m_player->start(), which runs it. It dereferences the
        // player's controller, so it can run only once that exists; the check of m_handler below
        // proves that it did run.
        m_player->services.initMediaControls = [this] {
            m_handler = std::make_unique<MediaControlsHandler>(*m_player->controller, settings(),
                                                               [this](const QString &t) { m_titles << t; });
            m_bridge->setHandler(*m_handler);
        };
        QVERIFY(m_player->start());
        m_controller = m_player->controller.get();
        m_backend = m_player->backend;
        QVERIFY(m_handler);
    }
    void queue(int n, int current, PlayMode mode = PlayMode::all) { m_player->queueSongs(n, current, mode); }
    void setPlaying(bool playing)
    {
        // The flag is set before the event goes out, so that code which asks the backend while
        // handling the event finds the same answer in both.
        m_backend->playing = playing;
        PlayerEvent e;
        e.kind = PlayerEventKind::playing;
        e.playing = playing;
        Q_EMIT m_backend->playerEvent(e);
    }
    // Emits the controller's own signal from outside, so listeners see a new current track while
    // the queue and the backend stay as they are.
    void makeCurrent(const PlayableTrack &track) { Q_EMIT m_controller->currentTrackChanged(track); }
    // Keeps the order of the controls, so a comparison with an expected list also checks the order
    // of the buttons.
    QList<MediaAction> actions() const
    {
        QList<MediaAction> out;
        for (const MediaControl &c : m_handler->state().controls)
            out << c.action;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Set again for each test because windowTitleFollowsPlayback() leaves the locale on
        // English, and the other tests expect the Chinese texts.
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_clock = std::make_unique<FakeClock>();
        m_world = std::make_unique<PlaybackWorld>();
        // The bridge is made here and not in start(), so that a test can press buttons while there
        // is no handler yet.
        m_bridge = std::make_unique<MprisBridge>();
        m_titles.clear();
    }
    void cleanup()
    {
        // Users go before what they use: the bridge was given the handler, the handler refers to
        // the controller and the settings, and the player was built on the world and the clock.
        m_bridge.reset();
        m_handler.reset();
        m_player.reset();
        m_world.reset();
        m_clock.reset();
        m_log.reset();
    }

    void emptyQueueOffersNothing()
    {
        start();
        m_handler->broadcastState();
        QVERIFY(m_handler->state().controls.isEmpty());
        QVERIFY(m_handler->state().compactActionIndices.isEmpty());
        QVERIFY(!m_bridge->canGoNext());
        QVERIFY(!m_bridge->canGoPrevious());
        // Without a current track the title shows the application's name in place of a song title.
        QCOMPARE(m_titles.last(), QStringLiteral("已暂停 - Lumora"));
    }

    void controlsFollowTheQueue_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("repeatList");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QList<MediaAction>>("expected");
        using A = MediaAction;
        // The queue holds three songs. At index 0 without repeat there is nothing before the song,
        // so skipToPrevious is left out; at index 2 skipToNext is missing for the same reason.
        // With list repeat the ends wrap, and index 0 offers both.
        QTest::newRow("first, no repeat") << 0 << false << false << QList<A>{A::play, A::skipToNext};
        QTest::newRow("middle, playing") << 1 << false << true << QList<A>{A::skipToPrevious, A::pause, A::skipToNext};
        QTest::newRow("last, no repeat") << 2 << false << true << QList<A>{A::skipToPrevious, A::pause};
        QTest::newRow("first, repeat list") << 0 << true << false
                                            << QList<A>{A::skipToPrevious, A::play, A::skipToNext};
    }
    void controlsFollowTheQueue()
    {
        QFETCH(int, current);
        QFETCH(bool, repeatList);
        QFETCH(bool, playing);
        QFETCH(QList<MediaAction>, expected);
        // Written before the queue is filled and the playing event sent, so that the controls are
        // worked out with this value.
        settings().playModeSettings().loopMode = repeatList;
        start();
        queue(3, current);
        setPlaying(playing);
        QCOMPARE(actions(), expected);
        // The compact view must show all the controls: three of them give the indices 0, 1, 2, and
        // two give 0, 1.
        QList<int> all;
        for (int i = 0; i < expected.size(); ++i)
            all << i;
        QCOMPARE(m_handler->state().compactActionIndices, all);
        QCOMPARE(m_handler->state().queueIndex, std::optional<int>(current));
        // This holds even for the rows whose state offers skipToPrevious, because makeCurrent() is
        // not called here.
        QCOMPARE(m_bridge->canGoPrevious(), false); // nothing published yet: the controls show nothing
    }

    // The desktop is told a list repeats only while it does.
    void repeatAndShuffleOnTheBus_data()
    {
        QTest::addColumn<PlayMode>("mode");
        QTest::addColumn<bool>("repeatList");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("one") << PlayMode::one << false << "Track" << false;
        // Repeating one song wins over the list setting, so the bus says "Track" whether or not
        // loopMode is set.
        QTest::newRow("one, repeat list") << PlayMode::one << true << "Track" << false;
        QTest::newRow("all, repeat list") << PlayMode::all << true << "Playlist" << false;
        QTest::newRow("all, stops at the end") << PlayMode::all << false << "None" << false;
        QTest::newRow("shuffle") << PlayMode::shuffle << false << "None" << true;
        // Shuffle and list repeat are independent on the bus: the same mode gives "None" or
        // "Playlist" by loopMode alone, while shuffle stays true.
        QTest::newRow("shuffle, repeat list") << PlayMode::shuffle << true << "Playlist" << true;
    }
    void repeatAndShuffleOnTheBus()
    {
        QFETCH(PlayMode, mode);
        QFETCH(bool, repeatList);
        QFETCH(QString, loop);
        QFETCH(bool, shuffle);
        settings().playModeSettings().loopMode = repeatList;
        start();
        queue(3, 1, mode);
        // Neither the changed setting nor the queue comes with a backend event here, so the state
        // is sent by hand before the bridge is read.
        m_handler->broadcastState();
        QCOMPARE(m_bridge->loopStatus(), loop);
        QCOMPARE(m_bridge->shuffle(), shuffle);
        QCOMPARE(m_handler->state().shuffleMode, shuffle ? MediaShuffleMode::all : MediaShuffleMode::none);
    }

    void windowTitleFollowsPlayback()
    {
        start();
        queue(2, 0);
        makeCurrent(m_controller->queue()->items[0]);
        QCOMPARE(m_titles.last(), QStringLiteral("已暂停 - Title s0"));
        setPlaying(true);
        QCOMPARE(m_titles.last(), QStringLiteral("正在播放 - Title s0"));
        // The switch needs no signal of its own: the title is put together anew at the next
        // playing event, which then uses the English words.
        setAppLocale(AppLocale::En);
        setPlaying(false);
        QCOMPARE(m_titles.last(), QStringLiteral("Paused - Title s0"));
        setPlaying(true);
        QCOMPARE(m_titles.last(), QStringLiteral("Playing - Title s0"));
    }

    void itemAndBusMetadata()
    {
        start();
        queue(2, 0);
        PlayableTrack track = m_controller->queue()->items[0];
        track.id = QStringLiteral("歌-1");
        track.starred = true;
        track.durationSeconds = 200;
        // Two songs are queued, yet none has been announced, so the bus still has nothing to show.
        QCOMPARE(m_bridge->playbackStatus(), QStringLiteral("Stopped"));
        QVERIFY(m_bridge->metadata().isEmpty());

        makeCurrent(track);
        QVERIFY(m_handler->currentItem());
        QCOMPARE(m_handler->currentItem()->extras.value("starred").toBool(), true);
        const QVariantMap m = m_bridge->metadata();
        QCOMPARE(m.value("xesam:title").toString(), track.title);
        QCOMPARE(m.value("xesam:artist").toStringList(), QStringList{track.artist});
        QCOMPARE(m.value("xesam:albumArtist").toStringList(), QStringList{track.artist});
        QCOMPARE(m.value("xesam:album").toString(), track.album);
        // MPRIS counts lengths in microseconds: 200 seconds become 200 * 1,000,000.
        QCOMPARE(m.value("mpris:length").toLongLong(), 200'000'000LL);
        // A D-Bus object path allows only ASCII letters, digits and underscores between its
        // slashes, so the id goes in as the hex of its UTF-8 bytes. Here the ending is e6ad8c2d31:
        // three bytes for the Chinese character, then 2d for the hyphen and 31 for the digit.
        QCOMPARE(m.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/Track/") + QString::fromLatin1(QByteArray("歌-1").toHex()));
        // The key has to be absent altogether, not present with an empty value.
        QVERIFY(!m.contains("mpris:artUrl"));
        QCOMPARE(m_bridge->playbackStatus(), QStringLiteral("Paused"));

        // A duration event updates the item.
        PlayerEvent duration;
        duration.kind = PlayerEventKind::duration;
        // The reported length replaces the track's 200 seconds: 123,456 ms * 1000 gives
        // 123,456,000 microseconds.
        duration.duration = std::chrono::milliseconds(123'456);
        Q_EMIT m_backend->playerEvent(duration);
        QCOMPARE(m_bridge->metadata().value("mpris:length").toLongLong(), 123'456'000LL);

        // Idle: the controls show nothing until the next item.
        PlayerEvent loading;
        // Ready goes first so that the idle event arrives as a change from an active state.
        loading.kind = PlayerEventKind::playState;
        loading.processingState = PlayerProcessingState::ready;
        Q_EMIT m_backend->playerEvent(loading);
        PlayerEvent idle;
        idle.kind = PlayerEventKind::playState;
        idle.processingState = PlayerProcessingState::idle;
        Q_EMIT m_backend->playerEvent(idle);
        QCOMPARE(m_bridge->playbackStatus(), QStringLiteral("Stopped"));
        QVERIFY(m_bridge->metadata().isEmpty());
        // Idle does not shut the bridge for good: the next announced track brings it back, as
        // "Paused" because nothing is playing.
        makeCurrent(m_controller->queue()->items[1]);
        QCOMPARE(m_bridge->playbackStatus(), QStringLiteral("Paused"));
    }

    // Only a cover file of our own reaches the desktop: the server's cover
    // address carries the login.
    void artIsALocalFileOnly()
    {
        PlayableTrack track = PlayableTrack::fromSong(makeSong(QStringLiteral("a")));
        track.coverReference = QStringLiteral("http://server/rest/getCoverArt?id=1&u=me&t=token&s=salt");
        QVERIFY(track.toMediaItem().artUri.isEmpty());
        const QString file = m_world->dir.filePath(QStringLiteral("cover.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The image is really written, so the second half tests a reference to an existing,
        // readable file.
        QVERIFY(image.save(file));
        track.coverReference = file;
        QCOMPARE(track.toMediaItem().artUri, QUrl::fromLocalFile(file).toString());
    }

    void lyricLines_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("statusBar");
        QTest::addColumn<std::optional<QString>>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("lyrics");
        const std::optional<QString> none;
        const std::optional<QString> l(QStringLiteral("L"));
        // On the lock screen the line takes the place of the title, and title and artist move
        // together into the artist field. When the lyric ends, both fields return to their own
        // values.
        QTest::newRow("lock, a line") << true << false << l << "L" << "T - A" << "";
        QTest::newRow("lock, lyric ended") << true << false << none << "T" << "A" << "";
        QTest::newRow("status bar, a line") << false << true << l << "T" << "A" << "L";
        // The status bar text does not go blank at the end of a lyric: it falls back to "T - A",
        // while title and artist are never touched in this mode.
        QTest::newRow("status bar, lyric ended") << false << true << none << "T" << "A" << "T - A";
        QTest::newRow("both off") << false << false << l << "T" << "A" << "";
    }
    void lyricLines()
    {
        QFETCH(bool, lock);
        QFETCH(bool, statusBar);
        QFETCH(std::optional<QString>, line);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, lyrics);
        settings().playerSettings().enableLockLyric = lock;
        settings().playerSettings().enableSystemStatusBarLyric = statusBar;
        start();
        queue(1, 0);
        // A reference, not a copy, so the queue's entry and the announced track both carry "T" and
        // "A".
        PlayableTrack &song = m_controller->queue()->items[0];
        song.title = QStringLiteral("T");
        song.artist = QStringLiteral("A");
        makeCurrent(song);
        m_handler->applyLyricLine(line);
        QCOMPARE(m_handler->currentItem()->title, title);
        QCOMPARE(m_handler->currentItem()->artist, artist);
        QCOMPARE(m_handler->currentItem()->extras.value("current_lyrics").toString(), lyrics);
        QCOMPARE(m_bridge->metadata().value("xesam:title").toString(), title);
        QCOMPARE(m_bridge->metadata().value("xesam:asText").toString(), lyrics);
    }

    void joinTitleArtistCases_data()
    {
        QTest::addColumn<std::optional<QString>>("first");
        QTest::addColumn<std::optional<QString>>("second");
        QTest::addColumn<QString>("joined");
        const std::optional<QString> none;
        QTest::newRow("both") << std::optional<QString>("T") << std::optional<QString>("A") << "T - A";
        QTest::newRow("empty first") << std::optional<QString>("") << std::optional<QString>("A") << "A";
        // The separator appears only if both parts hold more than blanks. A blank part is still
        // appended untrimmed, so "T" and two spaces give "T" followed by two spaces.
        QTest::newRow("blank second") << std::optional<QString>("T") << std::optional<QString>("  ") << "T  ";
        QTest::newRow("none and none") << none << none << "";
        QTest::newRow("none first") << none << std::optional<QString>("A") << "A";
    }
    void joinTitleArtistCases()
    {
        QFETCH(std::optional<QString>, first);
        QFETCH(std::optional<QString>, second);
        QFETCH(QString, joined);
        QCOMPARE(joinTitleArtist(first, second), joined);
    }

    // Buttons pressed before the handler exists wait for it; a position for
    // another track is ignored.
    void commandsWaitForTheHandler()
    {
        m_bridge->press(MediaAction::play);
        m_bridge->press(MediaAction::skipToNext);
        start();
        // Both waiting presses are handed over during start(), while the queue is still empty:
        // play reaches the backend once, and skipToNext adds no second start.
        QCOMPARE(m_backend->plays, 1);
        QVERIFY(m_log->contains(QStringLiteral("系统指令：播放")));

        queue(2, 0);
        PlayableTrack track = m_controller->queue()->items[0];
        makeCurrent(track);
        // Drops seeks made while the queue was set up, so that the checks below see only those
        // asked for by the bridge.
        m_backend->seeks.clear();
        m_bridge->setPosition(MprisBridge::trackIdOf(QStringLiteral("other")), 5'000'000);
        QVERIFY(m_backend->seeks.isEmpty());
        // The bus speaks microseconds and the backend milliseconds: 5,000,000 becomes 5000.
        m_bridge->setPosition(MprisBridge::trackIdOf(track.id), 5'000'000);
        QCOMPARE(m_backend->seeks, QList<qint64>{5000});
        m_backend->position = 5000;
        // Ten seconds back from 5000 ms would be -5000 ms; the target is held at 0.
        m_bridge->seekBy(-10'000'000);
        QCOMPARE(m_backend->seeks.last(), 0);
        // playPause() acts on the current state, so the player must count as playing for the call
        // to become a pause.
        setPlaying(true);
        const int pauses = m_backend->pauses;
        m_bridge->playPause();
        QCOMPARE(m_backend->pauses, pauses + 1);
        QVERIFY(m_log->contains(QStringLiteral("系统指令：暂停")));
    }
};

// Runs without a GUI application or a display; QImage works without either.
QTEST_GUILESS_MAIN(MediaControlsTest)
#include "tst_mediacontrols.moc"
