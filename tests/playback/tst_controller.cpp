// The player controller and the play actions over the real local store and
// settings, with a backend that records what it is asked.
#include "core/EventBus.h"
#include "core/library/LibraryEvents.h"
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "support/RecordIds.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {
// Ids run from "s0" to "s(n-1)" and depend on the index alone, so two calls give songs with
// matching ids. The tests use this to build the stored songs, the queue and the expected values
// separately.
QList<Song> songs(int n, int seconds = 200)
{
    QList<Song> out;
    for (int i = 0; i < n; ++i)
        out << makeSong(QStringLiteral("s%1").arg(i), seconds);
    return out;
}
} // namespace

// Each test gets a fresh clock, world and log, then calls start() to build a controller with a
// recording backend. A test that needs other settings or services changes them before start().
// Time passes just when the test advances the fake clock, so delayed saves and tap intervals can
// be checked exactly.
class ControllerTest : public QObject {
    Q_OBJECT

    EventBus m_bus;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<PlayerController> m_controller;
    // Borrowed: the factory in services() sets it and gives the ownership away. A second start()
    // makes a new backend, so counts and positions set on the old one do not carry over.
    FakeBackend *m_backend = nullptr;
    std::unique_ptr<LogCapture> m_log;

    PlayerController::Services services()
    {
        // The factory captures this and fills in m_backend when it runs, so the tests can reach
        // the backend after start().
        auto s = playerServices(*m_world, *m_clock, [this](PlayerController &) {
            auto b = std::make_unique<FakeBackend>();
            m_backend = b.get();
            return std::unique_ptr<PlayerBackend>(std::move(b));
        });
        s.bus = &m_bus;
        return s;
    }
    // Builds a controller and restores the last queue; the task must be finished on return, since
    // nothing here drives it further. On a second call the new controller is constructed first,
    // the old one is then destroyed by the assignment, and the restore runs after that, as at a
    // new start of the program.
    void start(PlayerController::Services s)
    {
        m_controller = std::make_unique<PlayerController>(std::move(s));
        auto task = m_controller->restorePlayerAtStart();
        QVERIFY(task.isReady());
    }
    void start() { start(services()); }
    // A queue of n songs (all in the store) made current at `current`.
    void queueSongs(int n, int current = 0, int seconds = 200)
    {
        // The records go into the store before the queue is set, because playing a queue item
        // whose id the store lacks loads nothing, as songMissingFromTheStore shows.
        m_world->addSongs(songs(n, seconds));
        QList<PlayableTrack> tracks;
        for (const Song &s : songs(n, seconds))
            tracks << PlayableTrack::fromSong(s);
        m_controller->setQueue(PlayQueue(tracks, current, {}, QStringLiteral("all_music"), PlayMode::all));
    }
    // Dereferences m_controller, so a controller must exist before this is called.
    PlayActions::Services actionServices() { return playActionServices(*m_world, *m_clock, *m_controller); }
    // Describes a list as a page would hand it over, with the shown and the full songs the same,
    // so a tapped index means the same song in both. Key and id end up in the queue's id: "album"
    // and "al1" give "album=al1", while an empty id leaves the key alone, as in "local_music".
    SongListPlayState listOf(const QList<Song> &list, const QString &key = QStringLiteral("album"),
                             const QString &id = QStringLiteral("al1"))
    {
        SongListPlayState state;
        state.listKey = key;
        state.listId = id;
        state.shownSongs = list;
        state.fullSongs = list;
        return state;
    }

private Q_SLOTS:
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_clock = std::make_unique<FakeClock>();
        m_world = std::make_unique<PlaybackWorld>();
        m_log = std::make_unique<LogCapture>();
    }
    void cleanup()
    {
        // The controller goes before the world and the clock its services were made from.
        // Destroying it during playback also writes the queue, which needs the store and the
        // settings to be still there.
        m_controller.reset();
        m_backend = nullptr;
        m_world.reset();
        m_log.reset();
        m_clock.reset();
    }

    // A queue saved by one run is the queue of the next.
    void savedQueueIsRestored()
    {
        start();
        queueSongs(4, 2);
        m_controller->queue()->playMode = PlayMode::shuffle;
        // The mode was set directly on the queue, so the shuffled order has to be built by hand
        // before it is copied for the comparison.
        m_controller->queue()->rebuildOrder();
        m_controller->queue()->pageInfo = PageInfo{"album", "T", "S", "al1"};
        // Comparing the exact order shows that it was saved with the queue: a fresh shuffle at the
        // restore could come out differently.
        const QList<int> order = m_controller->queue()->effectiveIndices;
        const QString current = m_controller->currentTrack()->id;
        m_backend->position = 61500;
        m_controller->requestQueueSave();
        // requestQueueSave() is delayed; advancing the fake clock by a second lets the save happen
        // before the restart.
        m_clock->advance(std::chrono::milliseconds(1000));

        m_world->settings.restart();
        start();
        QVERIFY(m_controller->queue());
        QCOMPARE(m_controller->queue()->effectiveIndices, order);
        QCOMPARE(m_controller->currentTrack()->id, current);
        QCOMPARE(m_controller->queue()->position, 61500);
        QCOMPARE(m_controller->queue()->playMode, PlayMode::shuffle);
        QCOMPARE(idsOf(m_controller->queue()->items), QStringList({"s0", "s1", "s2", "s3"}));
        QVERIFY(m_log->contains(QStringLiteral("上次播放队列歌曲数量：4")));
        QVERIFY(m_log->contains(QStringLiteral("播放列表恢复完成")));
    }

    // One missing song drops the whole queue instead of shortening it. Three songs are saved and
    // "s2" is then deleted, so the restore finds two, logs that count and ends without a queue.
    void savedQueueWithADeletedSongIsDropped()
    {
        start();
        queueSongs(3, 1);
        m_controller->saveQueueState();
        m_world->library->deleteSongsByIds({QStringLiteral("s2")});
        m_world->settings.restart();
        start();
        QVERIFY(!m_controller->queue());
        QVERIFY(m_log->contains(QStringLiteral("上次播放队列歌曲数量：2")));
        QVERIFY(!m_log->contains(QStringLiteral("播放列表恢复完成")));
    }

    // A song fetched again elsewhere reaches the queue through the bus.
    void songUpdatedEventRefreshesTheQueue()
    {
        start();
        queueSongs(3, 1);
        // The same id as the queue's third item, "s2", so the event can be matched to it; the
        // current song is "s1", which means that an item other than the current one is refreshed
        // too.
        Song changed = songs(3)[2];
        changed.title = QStringLiteral("New title");
        m_bus.post(SongUpdatedEvent{changed});
        // The handler may run later on the event loop, so the comparison is retried while events
        // are processed.
        QTRY_COMPARE(m_controller->queue()->items[2].title, QStringLiteral("New title"));
    }

    // Quitting while a song plays saves the queue and the position at once,
    // without waiting for the debounce.
    void quittingWhilePlayingSavesAtOnce()
    {
        start();
        queueSongs(3, 1);
        // Marks the backend as playing before the controller is destroyed; the position set next
        // is the one expected after the restart.
        m_backend->playing = true;
        m_backend->position = 42000;
        m_controller->requestQueueSave();
        m_controller.reset(); // before the debounce runs out
        m_world->settings.restart();
        start();
        QVERIFY(m_controller->queue());
        QCOMPARE(*m_controller->queue()->currentIndex, 1);
        QCOMPARE(m_controller->queue()->position, 42000);
    }

    // At most 2000 songs are saved with the queue; a longer queue is not.
    void queueSavedUpTo2000Songs_data()
    {
        QTest::addColumn<int>("songs");
        // The two rows sit on either side of the limit: 2000 songs are still saved, 2001 are not.
        QTest::addColumn<bool>("saved");
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
    }
    void queueSavedUpTo2000Songs()
    {
        QFETCH(int, songs);
        QFETCH(bool, saved);
        start();
        queueSongs(songs, 5, 100);
        m_controller->saveQueueState();
        // Above the limit no part of the queue is stored, so the count is 0 and not 2000, and the
        // next start has nothing to restore.
        QCOMPARE(m_world->library->loadLastQueueSongs().size(), saved ? songs : 0);
        m_world->settings.restart();
        start();
        QCOMPARE(m_controller->queue() != nullptr, saved);
        if (saved)
            QCOMPARE(m_controller->queue()->items.size(), songs);
    }

    // With repeat off and the last of three songs current, next seeks to 0 and pauses. The index
    // stays at 2, so pressing play starts the last song again and not the first.
    void skipNextAtTheEndStopsAtTheStart()
    {
        start();
        queueSongs(3, 2);
        m_backend->position = 5000;
        auto task = m_controller->skipToNext();
        QVERIFY(task.isReady());
        QCOMPARE(m_backend->seeks, QList<qint64>{0});
        QCOMPARE(m_backend->pauses, 1);
        QCOMPARE(*m_controller->queue()->currentIndex, 2);
    }

    // With repeat on and a single song, the next song is the current one. It is restarted by a
    // seek to 0; the missing pause tells this apart from stopping at the end of the list, and the
    // silent signal from a reload.
    void skipNextOnOneTrackWithRepeatRestarts()
    {
        m_world->settings.settings().playModeSettings().loopMode = true;
        start();
        queueSongs(1, 0);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        auto task = m_controller->skipToNext();
        QCOMPARE(m_backend->seeks, QList<qint64>{0});
        QCOMPARE(m_backend->pauses, 0);
        QCOMPARE(info.size(), 0); // not reloaded
    }

    // Both rows start from the middle song of three, so neither direction meets an end of the
    // queue.
    void skipMovesAndLoads_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("next") << true << 1 << 2;
        QTest::newRow("previous") << false << 1 << 0;
    }
    void skipMovesAndLoads()
    {
        QFETCH(bool, forward);
        QFETCH(int, from);
        QFETCH(int, to);
        start();
        queueSongs(3, from);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        auto task = forward ? m_controller->skipToNext() : m_controller->skipToPrevious();
        QVERIFY(task.isReady());
        QCOMPARE(*m_controller->queue()->currentIndex, to);
        QCOMPARE(info.size(), 2); // once with the record, once when cover and lyrics are in
        // The signal carries an optional track; the last emission must already hold the new song,
        // not the one that was left.
        QCOMPARE(info.last().at(0).value<std::optional<PlayableTrack>>()->id, QStringLiteral("s%1").arg(to));
        QCOMPARE(m_controller->lastLoadedTrack()->id, QStringLiteral("s%1").arg(to));
    }

    // Offline, next and previous skip the songs without a cache file.
    void offlineSkipsUncachedSongs()
    {
        auto s = services();
        // Has to be replaced before start(), which moves the services into the controller.
        s.isOffline = [] { return true; };
        start(std::move(s));
        queueSongs(5, 0);
        const QString folder = m_world->dir.paths().audioCacheFolder;
        QDir().mkpath(folder);
        // A cached song is found by its file name, the id plus extension. One byte is enough, so
        // the content plays no part in choosing what to skip to.
        for (const char *name : {"s0.mp3", "s3.mp3"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QVERIFY(!m_controller->isOnlineAvailable());
        // From s0 the songs s1 and s2 have no file, so next lands on index 3. After that just s4
        // is left, also without a file, so the second call pauses and stays. Going back passes
        // over s2 and s1 and returns to 0.
        auto next = m_controller->skipToNext();
        QCOMPARE(*m_controller->queue()->currentIndex, 3);
        auto end = m_controller->skipToNext(); // nothing cached after it, repeat off
        QCOMPARE(*m_controller->queue()->currentIndex, 3);
        QCOMPARE(m_backend->pauses, 1);
        auto back = m_controller->skipToPrevious();
        QCOMPARE(*m_controller->queue()->currentIndex, 0);
    }

    // In a queue of three the valid indexes are 0 to 2, so -1 and 3 are the nearest values outside
    // it on either side.
    void jumpOutsideTheQueueChangesNothing_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("-1") << -1;
        QTest::newRow("size") << 3;
    }
    void jumpOutsideTheQueueChangesNothing()
    {
        QFETCH(int, position);
        start();
        queueSongs(3, 1);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        auto task = m_controller->jumpToIndex(position);
        QCOMPARE(*m_controller->queue()->currentIndex, 1);
        QCOMPARE(info.size(), 0);
        // The request is logged even though it is refused, so this line in the log does not prove
        // that the song changed.
        QVERIFY(m_log->contains(QStringLiteral("切换到指定索引：%1").arg(position)));
    }

    void playQueuedSong()
    {
        start();
        queueSongs(3, 0);
        // An unknown id is logged and leaves the index alone, so the call for "s2" afterwards
        // still starts from index 0.
        auto missing = m_controller->playQueuedSong(QStringLiteral("nope"));
        QVERIFY(m_log->contains(QStringLiteral("歌曲不在播放队列中")));
        QCOMPARE(*m_controller->queue()->currentIndex, 0);
        auto found = m_controller->playQueuedSong(QStringLiteral("s2"));
        QCOMPARE(*m_controller->queue()->currentIndex, 2);
    }

    // Without an argument setPlayMode() goes one mode further: all, shuffle, one and back to all.
    // The current song has to stay the same through each change, even though shuffling gives a new
    // play order, and the index is 3 again at the end.
    void playModeChanges()
    {
        start();
        queueSongs(5, 3);
        QSignalSpy queueEvents(m_controller.get(), &PlayerController::queueItemsChanged);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        m_controller->setPlayMode(PlayMode::all); // the mode it has: nothing happens
        QCOMPARE(queueEvents.size(), 0);
        QCOMPARE(info.size(), 0);
        const QString current = m_controller->currentTrack()->id;
        QList<PlayMode> seen;
        for (int i = 0; i < 3; ++i) {
            m_controller->setPlayMode();
            seen << m_controller->queue()->playMode;
            QCOMPARE(m_controller->currentTrack()->id, current);
        }
        QCOMPARE(seen, QList<PlayMode>({PlayMode::shuffle, PlayMode::one, PlayMode::all}));
        QCOMPARE(queueEvents.size(), 3);
        // Three changes with two signals each, one with the record and one when cover and lyrics
        // are in.
        QCOMPARE(info.size(), 6); // each change reloads the current track
        QCOMPARE(*m_controller->queue()->currentIndex, 3);
    }

    void removeFromQueue()
    {
        start();
        queueSongs(4, 1);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        auto task = m_controller->removeFromQueue(1);
        // Removing the current song at index 1 lets the one behind it move up, so s2 becomes
        // current and is announced through the signal.
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s2"));
        QVERIFY(!info.isEmpty());
        QCOMPARE(info.last().at(0).value<std::optional<PlayableTrack>>()->id, QStringLiteral("s2"));
        // Out of range: refused, nothing removed.
        auto bad = m_controller->removeFromQueue(17);
        auto negative = m_controller->removeFromQueue(-1);
        // One of the four songs was removed above; 17 and -1 must leave the other three in place.
        QCOMPARE(m_controller->queue()->items.size(), 3);
    }

    void insertPostsTheQueue()
    {
        start();
        queueSongs(3, 0);
        QSignalSpy queueEvents(m_controller.get(), &PlayerController::queueItemsChanged);
        // Inserting at index 1 puts the song between s0 and s1. The signal carries the complete
        // new list, so a listener need not work out the change itself.
        m_controller->insertIntoQueue(1, PlayableTrack::fromSong(makeSong("x")));
        QCOMPARE(queueEvents.size(), 1);
        QCOMPARE(idsOf(queueEvents.first().at(0).value<QList<PlayableTrack>>()), QStringList({"s0", "x", "s1", "s2"}));
        QVERIFY(m_log->contains(QStringLiteral("插入歌曲「Title x」到播放队列: 1")));
    }

    // The id is changed in the queue alone, so the item points to a record that the store does not
    // have. The song is not loaded and no signal goes out; the log takes the title from the queue
    // item, which still reads "Title s0".
    void songMissingFromTheStore()
    {
        start();
        queueSongs(2, 0);
        m_controller->queue()->items[0].id = QStringLiteral("gone");
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        auto task = m_controller->playCurrentItem();
        QCOMPARE(info.size(), 0);
        QVERIFY(m_log->contains(QStringLiteral("数据库不存在此歌曲！id：gone， title：Title s0")));
    }

    // Each row but the middle one fails one condition for keeping a position: the setting is off,
    // the song is too short, too little was played, or it was almost over. 10999 ms still counts
    // as 10 whole seconds, hence that value.
    void longAudioProgress_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("duration");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("stored"); // -1: none
        QTest::newRow("off") << false << 600 << 100000LL << -1LL;
        QTest::newRow("short song") << true << 300 << 100000LL << -1LL;
        QTest::newRow("at most 10 s in") << true << 600 << 10999LL << -1LL;
        QTest::newRow("in the middle") << true << 600 << 100000LL << 100LL;
        QTest::newRow("nearly finished: dropped") << true << 600 << 560000LL << -1LL;
    }
    // Leaving a song with skipToNext() decides what happens to its stored progress. Three outcomes
    // have to be told apart: a new value, a cleared one and one left as it was.
    void longAudioProgress()
    {
        QFETCH(bool, enabled);
        QFETCH(int, duration);
        QFETCH(qint64, positionMs);
        QFETCH(qint64, stored);
        m_world->settings.settings().playerSettings().saveLongAudioProgress = enabled;
        start();
        queueSongs(2, 0, duration);
        LocalSongInfo before(QStringLiteral("s0"));
        // A value that no row expects to be written, so 42 afterwards means untouched, while -1
        // means cleared.
        before.lastPlayProgress = 42;
        m_world->library->saveLocalSongInfo(before);
        m_backend->position = positionMs;
        int changes = 0;
        // Declared after the counter it changes and so destroyed before it; the subscription is
        // tied to this object.
        QObject listener;
        m_bus.subscribe<LibraryDataChangedEvent>(&listener, [&](const LibraryDataChangedEvent &) { ++changes; });
        auto task = m_controller->skipToNext();
        const auto info = m_world->library->loadLocalSongInfo(QStringLiteral("s0"));
        QVERIFY(info);
        // The middle row stores 100000 ms as 100 seconds. For the rows with -1, the old 42 stays
        // unless the setting is on, the song is longer than 420 s and more than 10999 ms were
        // played. Just the 560 s of 600 row meets all three, and there the progress is cleared, so
        // that a nearly finished song starts from the beginning.
        const qint64 expected = stored >= 0 ? stored : (enabled && duration > 420 && positionMs > 10999 ? -1 : 42);
        QCOMPARE(info->lastPlayProgress.value_or(-1), expected);
        // A changed progress tells the list pages, later on the event loop.
        QCOMPARE(changes, 0);
        QCoreApplication::processEvents();
        QCOMPARE(changes, expected != 42 ? 1 : 0);
    }

    void coverAndLyricsOfTheLoadedSong()
    {
        const QString coverFile = m_world->dir.filePath("cover.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(coverFile));
        QStringList coverRequests;
        auto s = services();
        // Writes down the id of each request, which makes the order of the fetches visible below.
        // It returns both an address and a local file, since the track is checked for an image as
        // well as for the address.
        s.fetchCoverArt = [&](CoverArtRequest r) -> QCoro::Task<CoverArtResult> {
            coverRequests << r.id;
            co_return CoverArtResult{QStringLiteral("http://covers/1"), coverFile};
        };
        s.fetchSongLyrics = [](Song) -> QCoro::Task<QStringList> { co_return QStringList{"[00:01.00]line"}; };
        start(std::move(s));
        queueSongs(3, 0);
        auto task = m_controller->playCurrentItem();
        QVERIFY(task.isReady());
        const auto current = m_controller->currentTrack();
        QCOMPARE(coverRequests, QStringList({"s1", "s0"})); // the next one ahead, then its own
        QVERIFY(!current->coverImage.isNull());
        QCOMPARE(current->coverAddress, std::optional<QString>(QStringLiteral("http://covers/1")));
        QVERIFY(current->coverPalette && !current->coverPalette->isEmpty());
        QCOMPARE(current->lyricText, std::optional<QString>(QStringLiteral("[00:01.00]line")));
        QVERIFY(current->parsedLyrics);
        // Fetched lyrics are also written to the song's local row, not just to the track in
        // memory.
        QCOMPARE(m_world->library->loadLocalSongInfo("s0")->savedLyrics,
                 std::optional<QString>(QStringLiteral("[00:01.00]line")));
        // The next song starts with the cover carried over.
        auto next = m_controller->skipToNext();
        QVERIFY(!m_controller->lastLoadedTrack()->coverImage.isNull());
    }

    // Calls the handler directly, without the bus, and for the current song: besides the changed
    // title, the signal has to go out so that a display of the current track can follow.
    void songUpdatedReplacesTheItem()
    {
        start();
        queueSongs(3, 1);
        Song changed = makeSong("s1");
        changed.title = QStringLiteral("New title");
        m_world->library->saveSong(changed);
        QSignalSpy info(m_controller.get(), &PlayerController::currentTrackChanged);
        m_controller->onSongUpdated(changed);
        QCOMPARE(m_controller->currentTrack()->title, QStringLiteral("New title"));
        QVERIFY(!info.isEmpty());
    }

    void stoppedPlaybackSavesTheQueue()
    {
        start();
        queueSongs(2, 1);
        PlayerEvent stopped;
        // An event of kind playing with the flag false is how the backend tells that playback
        // stopped.
        stopped.kind = PlayerEventKind::playing;
        stopped.playing = false;
        Q_EMIT m_backend->playerEvent(stopped);
        Q_EMIT m_backend->playerEvent(stopped);
        // Stopping requests the delayed save, so right after the two events nothing has been
        // written. The second of clock time below lets it happen.
        QVERIFY(!m_world->settings.settings().lastPlaylist());
        m_clock->advance(std::chrono::milliseconds(1000));
        QVERIFY(m_world->settings.settings().lastPlaylist());
        QCOMPARE(m_world->library->loadLastQueueSongs().size(), 2);
    }

    // ---- play actions ----

    void startingBeforeThePlayerIsReady()
    {
        // The controller is built without the restore that start() runs, so it does not count as
        // ready. Playing a list then shows a toast and leaves the queue unset.
        m_controller = std::make_unique<PlayerController>(services());
        QStringList toasts;
        auto a = actionServices();
        a.showToast = [&](const QString &t) { toasts << t; };
        PlayActions actions(a);
        auto task = actions.playSongList(listOf(songs(3)), 1);
        QCOMPARE(toasts, QStringList{QStringLiteral("正在连接服务器")});
        QVERIFY(!m_controller->queue());
    }

    // The play order is turned so that it begins with the tapped song and wraps round: index 3 of
    // five gives s3, s4, s0, s1, s2. No song is lost, and the ones before the tapped song come
    // last.
    void tappedSongComesFirst()
    {
        start();
        m_world->addSongs(songs(5));
        PlayActions actions(actionServices());
        QSignalSpy nowPlaying(&actions, &PlayActions::nowPlayingRequested);
        auto task = actions.playSongList(listOf(songs(5)), 3);
        QVERIFY(task.isReady());
        QCOMPARE(idsOf(m_controller->queue()->itemsInPlayOrder()), QStringList({"s3", "s4", "s0", "s1", "s2"}));
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s3"));
        QCOMPARE(m_controller->queue()->id, QStringLiteral("album=al1"));
        QCOMPARE(m_backend->plays, 1);
        QCOMPARE(nowPlaying.size(), 1);
        // Every song of the queue has its local row now.
        QVERIFY(m_world->library->loadLocalSongInfo("s4"));
    }

    void sameSongOfTheSameListToggles()
    {
        start();
        m_world->addSongs(songs(3));
        PlayActions actions(actionServices());
        auto first = actions.playSongList(listOf(songs(3)), 1);
        // 600 ms is more than the 500 ms in which a second tap is ignored; without this step the
        // repeated tap would do nothing and not toggle.
        m_clock->advance(std::chrono::milliseconds(600));
        auto again = actions.playSongList(listOf(songs(3)), 1);
        QCOMPARE(m_backend->toggles, 1);
        QCOMPARE(m_backend->plays, 1);
        m_clock->advance(std::chrono::milliseconds(600));
        // The same list with another song is not a toggle: it starts playback anew, which makes
        // the second play.
        auto other = actions.playSongList(listOf(songs(3)), 2);
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s2"));
        QCOMPARE(m_backend->plays, 2);
    }

    void twoTapsWithin500msStartOneQueue()
    {
        start();
        m_world->addSongs(songs(3));
        PlayActions actions(actionServices());
        auto a = actions.playSongList(listOf(songs(3)), 0);
        m_clock->advance(std::chrono::milliseconds(100));
        // Comes 100 ms after the first tap and names a different song, yet is dropped altogether:
        // s0 stays current, with neither a second play nor a toggle.
        auto b = actions.playSongList(listOf(songs(3)), 2);
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s0"));
        QCOMPARE(m_backend->plays, 1);
        QCOMPARE(m_backend->toggles, 0);
    }

    // The list holds songs of 240, 1800, 420 and 3600 s. Tapping the first leaves 240 and 420, so
    // a song of exactly 420 s still counts as short. Tapping the one of 1800 s keeps all four, as
    // otherwise the tapped song itself would be left out.
    void longAudioFilter_data()
    {
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<int>("expectedSize");
        QTest::newRow("short song tapped: long ones left out") << true << 0 << 2;
        QTest::newRow("long song tapped: all") << true << 1 << 4;
        QTest::newRow("setting off: all") << false << 0 << 4;
    }
    void longAudioFilter()
    {
        QFETCH(bool, exclude);
        QFETCH(int, tapped);
        QFETCH(int, expectedSize);
        m_world->settings.settings().playerSettings().excludeLongAudio = exclude;
        start();
        const QList<Song> list{makeSong("a", 240), makeSong("b", 1800), makeSong("c", 420), makeSong("d", 3600)};
        m_world->addSongs(list);
        PlayActions actions(actionServices());
        auto task = actions.playSongList(listOf(list), tapped);
        QCOMPARE(m_controller->queue()->items.size(), expectedSize);
        // Compared by id, because leaving songs out can change the index of those behind them.
        QCOMPARE(m_controller->currentTrack()->id, list[tapped].id);
    }

    void mobileNetworkRefusal()
    {
        start();
        m_world->addSongs(songs(2));
        int asked = 0;
        auto a = actionServices();
        a.networkKind = [] { return NetworkKind::mobile; };
        // Answers no at once and counts the questions, so that the test can tell a refusal from a
        // question never asked.
        a.askMobileNetwork = [&]() -> QCoro::Task<bool> {
            ++asked;
            co_return false;
        };
        PlayActions actions(a);
        auto task = actions.playSongList(listOf(songs(2)), 0);
        QCOMPARE(asked, 1);
        QVERIFY(!m_controller->queue());
        // The clock has not moved since the refused start, and this one goes through all the same:
        // a refusal does not make the next tap count as a double tap.
        auto local = actions.playSongList(listOf(songs(2), QStringLiteral("local_music"), QString()), 0);
        QCOMPARE(asked, 1); // local music never asks
        QCOMPARE(m_controller->queue()->id, QStringLiteral("local_music"));
    }

    // The server never says the transcoded stream is ready: the wait ends
    // after 30 checks and the song plays as it is.
    void transcodeWaitIsBounded()
    {
        auto &transform = m_world->settings.settings().transformSettings();
        // A lower quality and the wait are both switched on before start(), so that playing a song
        // goes through the check for the transcoded stream.
        transform.wifiOnlineAudioQuality = AudioQuality::low;
        transform.waitForTranscode = true;
        start();
        m_world->addSongs(songs(2));
        int checks = 0;
        QStringList loading;
        int closed = 0;
        auto a = actionServices();
        a.notifyServerOfUpcomingSong = [&](PlayableTrack) -> QCoro::Task<bool> {
            ++checks;
            co_return false;
        };
        a.showLoading = [&](const QString &t) { loading << t; };
        a.closeLoading = [&] { ++closed; };
        PlayActions actions(a);
        auto task = actions.playSongList(listOf(songs(2)), 0);
        // Each round lets the waiting coroutine go on by 500 ms of fake time. 40 rounds are more
        // than the 30 checks need, and the limit keeps the test from looping for ever if the wait
        // does not end.
        for (int i = 0; i < 40 && !task.isReady(); ++i)
            m_clock->advance(std::chrono::milliseconds(500));
        QVERIFY(task.isReady());
        QCOMPARE(checks, PlayActions::transcodeWaitTries);
        QCOMPARE(loading, QStringList{QStringLiteral("正在转码")});
        // The loading message has to be closed even though the wait failed; closing it more than
        // once is allowed.
        QVERIFY(closed >= 1);
        QVERIFY(m_log->contains(QStringLiteral("等待转码超时")));
        QCOMPARE(m_backend->plays, 1);
    }

    // A song already in the queue is moved behind the current one and not added again. With s0
    // playing, s3 goes from fourth place to second, and the others keep their order. It then
    // becomes current and is played, the second play after the one that started the list.
    void playSongNowMovesTheSongNext()
    {
        start();
        m_world->addSongs(songs(5));
        PlayActions actions(actionServices());
        auto list = actions.playSongList(listOf(songs(5)), 0);
        auto now = actions.playSongNow(QStringLiteral("s3"));
        QVERIFY(now.isReady());
        const QStringList order = idsOf(m_controller->queue()->itemsInPlayOrder());
        QCOMPARE(order.count("s3"), 1);
        QCOMPARE(order, QStringList({"s0", "s3", "s1", "s2", "s4"}));
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s3"));
        QCOMPARE(m_backend->plays, 2);
        // A song that is not in the store does nothing.
        auto missing = actions.playSongNow(QStringLiteral("nope"));
        QCOMPARE(m_controller->queue()->items.size(), 5);
    }

    // With no queue yet, the song gets one of its own. It comes from no list, so its id is not
    // built from a list key but has a length of ten characters.
    void playSongNowWithoutAQueue()
    {
        start();
        m_world->addSongs(songs(1));
        PlayActions actions(actionServices());
        auto now = actions.playSongNow(QStringLiteral("s0"));
        QVERIFY(m_controller->queue());
        QCOMPARE(m_controller->queue()->id.size(), 10);
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s0"));
    }

    void queuePanelTaps()
    {
        start();
        m_world->addSongs(songs(3));
        PlayActions actions(actionServices());
        auto list = actions.playSongList(listOf(songs(3)), 0);
        // A tap on the song that is already current toggles playback and starts nothing, which is
        // why the tap on index 2 brings the number of plays to just two: one for the list and one
        // for that song.
        auto current = actions.playFromQueuePanel(0, m_backend, true);
        QCOMPARE(m_backend->toggles, 1);
        auto other = actions.playFromQueuePanel(2, m_backend, false);
        QCOMPARE(m_controller->currentTrack()->id, QStringLiteral("s2"));
        QCOMPARE(m_backend->plays, 2);
    }
};

// Runs with a QCoreApplication and without a window system; QImage, used for the cover, needs no
// more than that.
QTEST_GUILESS_MAIN(ControllerTest)
#include "tst_controller.moc"
