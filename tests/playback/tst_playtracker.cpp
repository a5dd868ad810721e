// The play tracker, the long-audio observer and the volume applier over a real
// controller whose backend only records, with the server notices sent to a
// loopback origin.
#include "PlaybackFixture.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "playback/PlayTracker.h"
#include "playback/controls/ServerNotices.h"
#include "server/http/HttpClient.h"
#include "support/FakeClock.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Feeds hand-made player events to a tracker, an observer and a volume applier, and checks what
// comes out: scrobbles, announcement requests, seeks and volumes. init() builds a fresh world,
// clock, loopback origin and controller for each test, with a recording backend in place of a real
// player. A test queues its songs, constructs the object under test, and then emits through
// events(), so the object is listening before the first event. Scrobbles, seeks and volumes land
// in lists on the fakes, while announcements are read back from the origin's request log.
class TrackerApi : public PlaybackFakeApi {
public:
    QStringList scrobbled;
    QString streamUrl(const QString &songId, AudioQuality quality) const override
    {
        // Always transcoded, so every announcement is a request to the origin.
        return PlaybackFakeApi::streamUrl(songId, quality).remove(QStringLiteral("&format=raw"));
    }
    // A QCoro task starts running when it is called, so the id is in the list before the call
    // returns. The tests rely on this and check scrobbled straight after an emit, without waiting.
    QCoro::Task<Status> scrobble(QString songId, qint64, bool) override
    {
        scrobbled << songId;
        co_return Status();
    }
};

// Keeps each volume in order, so a test can check the number of changes as well as the value.
class VolumeBackend : public FakeBackend {
public:
    QList<double> volumes;
    void setVolume(double v) override { volumes << v; }
};

// The default duration of 200 s puts the quarter marks at 50, 100, 150 and 200 s, which the
// positions in the tests are chosen around.
PositionInfo at(qint64 seconds, qint64 durationSeconds = 200)
{
    PositionInfo p;
    p.position = std::chrono::milliseconds(seconds * 1000);
    p.duration = std::chrono::milliseconds(durationSeconds * 1000);
    return p;
}

} // namespace

class PlayTrackerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeHttpServer> m_origin;
    std::unique_ptr<TrackerApi> m_api;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<FakeBackendPlayer> m_player;
    std::unique_ptr<ServerNotices> m_notices;
    // Not owned here. The makeLocalBackend factory in init() fills it, so it is usable only after
    // m_player->start().
    VolumeBackend *m_backend = nullptr;

    PlayerEvents &events() { return m_player->controller->playerEvents(); }
    QStringList announced() const
    {
        QStringList ids;
        for (const FakeRequest &r : m_origin->requestsTo(QStringLiteral("/rest/stream")))
            ids << r.queryValue(QStringLiteral("id"));
        return ids;
    }

private Q_SLOTS:
    // The origin is on loopback, so a proxy configured on the machine must not get between the
    // client and it.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_world = std::make_unique<PlaybackWorld>();
        m_clock = std::make_unique<FakeClock>();
        m_origin = std::make_unique<FakeHttpServer>();
        QVERIFY(m_origin->listen());
        m_origin->route(QStringLiteral("/rest/stream"), [](const FakeRequest &) {
            // The automatic length is switched off so that the one written by hand stands alone:
            // the answer declares 1000 bytes and is given no body.
            FakeResponse r;
            r.sendContentLength = false;
            r.header("Content-Length", "1000");
            return r;
        });
        m_api = std::make_unique<TrackerApi>();
        m_api->origin = m_origin->baseUrl();
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<HttpClient>(m_nam.get());
        m_player = std::make_unique<FakeBackendPlayer>(*m_world, m_clock.get());
        // The api and the factory are replaced before start(), because the tests use m_backend
        // right after it and only this factory sets it.
        m_player->services.currentApi = [this] { return static_cast<ServerApi *>(m_api.get()); };
        m_player->services.makeLocalBackend = [this](PlayerController &) {
            auto b = std::make_unique<VolumeBackend>();
            // Both raw pointers are taken before the move; afterwards b is null.
            m_backend = b.get();
            m_player->backend = b.get();
            return std::unique_ptr<PlayerBackend>(std::move(b));
        };
        QVERIFY(m_player->start());
        m_notices = std::make_unique<ServerNotices>(*m_http, *m_player->controller, *m_world->library,
                                                    [this] { return static_cast<ServerApi *>(m_api.get()); });
    }
    void cleanup()
    {
        // Users go before what they use: the notices hold the HTTP client, controller and library,
        // and the player was built on the world and the clock.
        m_notices.reset();
        m_player.reset();
        m_http.reset();
        m_nam.reset();
        m_api.reset();
        m_origin.reset();
        m_clock.reset();
        m_world.reset();
        m_log.reset();
    }

    void reportsOnceAndAnnouncesAtEachQuarter()
    {
        m_player->queueSongs(8, 0);
        int refreshes = 0;
        PlayTracker tracker(*m_player->controller, *m_notices, *m_clock, [&] { ++refreshes; });
        Q_EMIT events().playingChanged(true);
        QCOMPARE(tracker.songId(), std::optional<QString>("s0"));
        // The clock is not advanced in this test, so the start time can be compared for equality
        // further down.
        const QDateTime started = m_clock->now();

        // The first mark is 200 / 4 = 50 s: 49 s reports nothing and 51 s reports the song.
        Q_EMIT events().positionChanged(at(49));
        QVERIFY(m_api->scrobbled.isEmpty());
        Q_EMIT events().positionChanged(at(51));
        QCOMPARE(m_api->scrobbled, QStringList{"s0"});
        QCOMPARE(tracker.startTime(), std::optional<QDateTime>(started));
        // Seeking back below the first quarter counts nothing again.
        Q_EMIT events().positionChanged(at(10));
        // 60 s is past the first mark for the second time and short of the second at 100 s, so it
        // adds neither a scrobble nor an announcement.
        Q_EMIT events().positionChanged(at(60));
        Q_EMIT events().positionChanged(at(101));
        Q_EMIT events().positionChanged(at(151));
        Q_EMIT events().positionChanged(at(200)); // 4 x 50 s is not passed: no fourth mark
        QCOMPARE(m_api->scrobbled, QStringList{"s0"});
        // Three marks were passed, at 51, 101 and 151 s, and the callback ran once for each.
        QCOMPARE(refreshes, 3);
        // The quarter is the number of the mark still awaited. It starts at 1, and three passed
        // marks leave it at 4.
        QCOMPARE(tracker.quarter(), 4);
        // Announcements travel over HTTP and arrive later, unlike the scrobbles, so they have to
        // be waited for.
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 3; }, 5000));
        // The 2nd, 3rd and 4th song after the current one.
        QCOMPARE(announced(), (QStringList{"s2", "s3", "s4"}));
        // The play count is ours too.
        QCOMPARE(m_world->library->loadSongById("s0")->playCount, 1);
    }

    void aSongWithoutDurationIsNeverReported()
    {
        m_player->queueSongs(2, 0);
        PlayTracker tracker(*m_player->controller, *m_notices, *m_clock, {});
        Q_EMIT events().playingChanged(true);
        // With a duration of 0 a quarter would be 0 s and any position would lie past it; the
        // tracker must stay at its first mark instead.
        Q_EMIT events().positionChanged(at(100, 0));
        QVERIFY(m_api->scrobbled.isEmpty());
        QCOMPARE(tracker.quarter(), 1);
    }

    void aNewTrackWhilePlayingStartsAgain()
    {
        m_player->queueSongs(3, 0);
        PlayTracker tracker(*m_player->controller, *m_notices, *m_clock, {});
        Q_EMIT events().playingChanged(true);
        // 60 s passes the first mark, so the later check for quarter 1 proves a reset and not just
        // an untouched counter.
        Q_EMIT events().positionChanged(at(60));
        m_backend->playing = true;
        // Moves the clock so that the new start time differs from the old one; otherwise a stale
        // value would satisfy the last check.
        m_clock->advance(5s);
        const PlayableTrack next = PlayableTrack::fromSong(makeSong("s1"));
        Q_EMIT events().currentItemChanged(next);
        QCOMPARE(tracker.songId(), std::optional<QString>("s1"));
        QCOMPARE(tracker.quarter(), 1);
        QCOMPARE(tracker.startTime(), std::optional<QDateTime>(m_clock->now()));
    }

    void longAudioResumes_data()
    {
        QTest::addColumn<int>("durationSeconds");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("readyAt");
        QTest::addColumn<int>("seekTo"); // -1: no seek
        QTest::newRow("45-minute episode at 10:00") << 2700 << 600 << 0 << 600;
        // 420 s is the shortest duration in the table that resumes, and the 300 s row does not, so
        // the limit must include 420 itself.
        QTest::newRow("exactly 7 minutes") << 420 << 100 << 3 << 100;
        QTest::newRow("saved 8 s is not restored") << 2700 << 8 << 0 << -1;
        QTest::newRow("short song") << 300 << 100 << 0 << -1;
        QTest::newRow("already past 10 s") << 2700 << 600 << 12 << -1;
    }
    void longAudioResumes()
    {
        QFETCH(int, durationSeconds);
        QFETCH(int, saved);
        QFETCH(int, readyAt);
        QFETCH(int, seekTo);
        m_world->settings.settings().playerSettings().saveLongAudioProgress = true;
        m_player->queueSongs(1, 0, PlayMode::all, durationSeconds);
        LocalSongInfo info("s0");
        // Saved progress is in seconds while the backend seeks in milliseconds: 600 saved must
        // give a seek to 600000.
        info.lastPlayProgress = saved;
        m_world->library->saveLocalSongInfo(info);
        LongAudioObserver observer(*m_player->controller, m_world->settings.settings(), *m_world->library);
        Q_EMIT events().currentItemChanged(m_player->controller->currentTrack());
        m_backend->position = readyAt * 1000;
        // Drops seeks made while the queue was set up, so only the reaction to the ready state is
        // counted.
        m_backend->seeks.clear();
        Q_EMIT events().processingStateChanged(PlayerProcessingState::ready);
        if (seekTo < 0)
            QVERIFY(m_backend->seeks.isEmpty());
        else
            QCOMPARE(m_backend->seeks, QList<qint64>{qint64(seekTo) * 1000});
    }

    void replayGain_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<double>("albumGain");
        QTest::addColumn<double>("trackGain");
        QTest::addColumn<double>("volume");
        // The gain becomes a factor of 10^(dB/20): -6 dB gives 10^-0.3, about 0.501187, and -20 dB
        // gives 0.1. A gain of +3 dB would give about 1.41 and is held at 1.0.
        QTest::newRow("album -6 dB") << true << -6.0 << 0.0 << 0.501187;
        QTest::newRow("album +3 dB capped") << true << 3.0 << 0.0 << 1.0;
        QTest::newRow("track used when album is 0") << true << 0.0 << -20.0 << 0.1;
        QTest::newRow("both 0") << true << 0.0 << 0.0 << 1.0;
        QTest::newRow("off") << false << -6.0 << -6.0 << 1.0;
    }
    void replayGain()
    {
        QFETCH(bool, enable);
        QFETCH(double, albumGain);
        QFETCH(double, trackGain);
        QFETCH(double, volume);
        Song song = makeSong("g");
        song.albumGain = albumGain;
        song.trackGain = trackGain;
        m_world->addSongs({song});
        m_player->controller->setQueue(PlayQueue({PlayableTrack::fromSong(song)}, 0, {}, "all_music", PlayMode::all));
        auto &gain = m_world->settings.settings().replayGainSettings();
        gain.enable = enable;
        EventBus bus;
        VolumeApplier applier(*m_player->controller, m_world->settings.settings(), bus);
        // Forgets volumes set up to here, so that exactly one entry can be expected from the
        // posted event.
        m_backend->volumes.clear();
        bus.post(VolumeChangedEvent{});
        QVERIFY(QTest::qWaitFor([&] { return !m_backend->volumes.isEmpty(); }, 2000));
        QCOMPARE(m_backend->volumes.size(), 1);
        // The expected values are rounded to six places, hence a tolerance and no exact
        // comparison.
        QVERIFY(qAbs(m_backend->volumes.first() - volume) < 1e-4);
        // The log line appears only if a gain is really applied; with both gains at 0 the volume
        // is still set, but silently.
        QCOMPARE(m_log->contains(QStringLiteral("设置音量为：")), enable && (albumGain != 0 || trackGain != 0));
    }
};

QTEST_GUILESS_MAIN(PlayTrackerTest)
#include "tst_playtracker.moc"
