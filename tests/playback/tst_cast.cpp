// The cast backend: registered beside the local one and never selected; with
// the null client it stays silent, with a scripted renderer it ticks, resyncs
// and moves on at the end.
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "playback/PlayerController.h"
#include "playback/cast/CastPlayerBackend.h"
#include "playback/cast/NullCastClient.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// A renderer that does what it is told and reports a position set by the test.
class ScriptedCastClient : public CastClient {
public:
    PlayerBackendState current = PlayerBackendState::noAudio;
    // Empty until a test sets it, so by default the renderer has no position to offer.
    std::optional<qint64> reported;
    QStringList steps;

    QList<PlaybackDevice> devices() const override { return {}; }
    PlayerBackendState state() const override { return current; }
    std::optional<qint64> positionMs() const override { return reported; }
    QCoro::Task<> cast(QString) override { steps << "cast"; co_return; }
    QCoro::Task<> play() override { steps << "play"; co_return; }
    QCoro::Task<> pause() override { steps << "pause"; co_return; }
    QCoro::Task<> seek(qint64 ms) override { steps << QStringLiteral("seek %1").arg(ms); co_return; }
    void volumeUp() override { steps << "up"; }
    void volumeDown() override { steps << "down"; }
    // Stores the state before emitting, so a slot that calls state() from the signal already reads
    // the new value.
    void become(PlayerBackendState s)
    {
        current = s;
        Q_EMIT stateChanged(s);
    }
};

} // namespace

class CastTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<FakeBackendPlayer> m_player;
    PlayerController *m_controller = nullptr;
    // Handed by dereference to the backend that start() builds, so it has to be in place before
    // the player starts and go after the player is gone.
    std::unique_ptr<CastClient> m_client;
    // A borrowed pointer, filled in when the factory in start() runs; the unique_ptr goes to the
    // caller of that factory.
    CastPlayerBackend *m_cast = nullptr;
    FakeBackend *m_local = nullptr;

    // Builds the player around the given client and queues three songs with the first one current.
    // The factory has to be set before m_player->start(), because the pointers taken afterwards
    // and the tests rely on both backends being there.
    void start(std::unique_ptr<CastClient> client, int songSeconds = 200)
    {
        m_client = std::move(client);
        m_player = std::make_unique<FakeBackendPlayer>(*m_world, m_clock.get());
        m_player->services.makeCastBackend = [this](PlayerController &controller) {
            auto b = std::make_unique<CastPlayerBackend>(controller, *m_client, *m_clock);
            m_cast = b.get();
            return std::unique_ptr<PlayerBackend>(std::move(b));
        };
        QVERIFY(m_player->start());
        m_controller = m_player->controller.get();
        m_local = m_player->backend;
        m_player->queueSongs(3, 0, PlayMode::all, songSeconds);
    }
    // Collects the events the cast backend emits while the callback runs. The connection is cut
    // before returning, since the lambda writes to a local list that ends with this call.
    QList<PlayerEvent> castEvents(const std::function<void()> &during)
    {
        QList<PlayerEvent> events;
        auto c = connect(m_cast, &PlayerBackend::playerEvent, this, [&](const PlayerEvent &e) { events << e; });
        during();
        disconnect(c);
        return events;
    }

private Q_SLOTS:
    void init()
    {
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_clock = std::make_unique<FakeClock>();
        m_world = std::make_unique<PlaybackWorld>();
        m_cast = nullptr;
    }
    void cleanup()
    {
        // The player goes first, as its backend was given the client and the clock, and the player
        // itself the world and the clock.
        m_player.reset();
        m_client.reset();
        m_world.reset();
        m_clock.reset();
        m_log.reset();
    }

    void nullClientIsRegisteredAndSilent()
    {
        start(std::make_unique<NullCastClient>());
        QVERIFY(m_cast);
        QCOMPARE(m_controller->playerOfType(PlayerBackendKind::dlna), static_cast<PlayerBackend *>(m_cast));
        QCOMPARE(m_controller->activeBackend(), static_cast<PlayerBackend *>(m_local));
        QVERIFY(m_cast->devices().isEmpty());
        QCOMPARE(m_cast->state(), PlayerBackendState::noAudio);
        QVERIFY(!m_cast->isReady());
        const QList<PlayerEvent> events = castEvents([&] {
            // The signal is emitted by hand to show that a track change alone does not stir the
            // idle cast backend either.
            Q_EMIT m_controller->currentTrackChanged(m_controller->queue()->items[1]);
            auto play = m_cast->play();
            QVERIFY(play.isReady());
            m_clock->advance(10s);
        });
        QVERIFY(events.isEmpty());
        // No sleeper on the fake clock means that no tick loop was started, so the silence is not
        // just a matter of too short a wait.
        QCOMPARE(m_clock->sleepers(), 0);
        QVERIFY(m_log->contains(QStringLiteral("没有已连接的投屏设备")));
    }

    void scriptedRendererTicksAndResyncs()
    {
        auto client = std::make_unique<ScriptedCastClient>();
        ScriptedCastClient *renderer = client.get();
        start(std::move(client));
        auto play = m_cast->play();
        // The scripted calls finish without suspending, so the whole play() has run by the time it
        // returns.
        QVERIFY(play.isReady());
        QCOMPARE(renderer->steps, QStringList{"cast"});
        renderer->reported = 0;
        renderer->become(PlayerBackendState::playing);
        QVERIFY(m_cast->isPlaying());

        // 200 ms steps between the renderer's reports.
        m_clock->advance(1000ms);
        // Five steps of 200 ms from the reported 0 make 1000, although the renderer still reports
        // 0.
        QCOMPARE(m_cast->positionMs(), 1000);
        // Every 2 s the renderer's own position wins.
        renderer->reported = 5000;
        // This completes the 2 s since playing began: counting on would give 2000, but the
        // renderer's 5000 replaces it.
        m_clock->advance(1000ms);
        QCOMPARE(m_cast->positionMs(), 5000);

        // Paused: nothing ticks.
        renderer->become(PlayerBackendState::buffering);
        const QList<PlayerEvent> events = castEvents([&] { m_clock->advance(5s); });
        QVERIFY(events.isEmpty());
        QCOMPARE(m_clock->sleepers(), 0);

        // The loaded track plays again through the play/pause/play nudge.
        renderer->steps.clear();
        // Back to playing first; the steps were cleared so that the list below holds just the
        // calls of the second play(), which sends no new "cast".
        renderer->become(PlayerBackendState::playing);
        auto again = m_cast->play();
        QVERIFY(again.isReady());
        QCOMPARE(renderer->steps, (QStringList{"play", "pause", "play"}));
    }

    // Past the end the backend asks for the next song at most once a second
    // (here the last song of a list that stops, so the position stays past it).
    void endSkipsAtMostOnceASecond()
    {
        auto client = std::make_unique<ScriptedCastClient>();
        ScriptedCastClient *renderer = client.get();
        start(std::move(client), 2);
        m_controller->queue()->currentIndex = 2;
        auto play = m_cast->play();
        QVERIFY(play.isReady());
        // The songs last 2 s, so one 200 ms step takes the position from 1900 to 2100, past the
        // end at 2000.
        renderer->reported = 1900;
        renderer->become(PlayerBackendState::playing);
        const QString skipLog = QStringLiteral("切换到下一首歌曲");
        m_clock->advance(200ms);
        QCOMPARE(m_log->count(skipLog), 1);
        // 800 ms after the start and 600 ms after the first skip: still within the second, so no
        // further skip is logged.
        m_clock->advance(600ms);
        QCOMPARE(m_log->count(skipLog), 1);
        // Now 1200 ms have passed, a full second after the skip at 200 ms, and the second one is
        // due.
        m_clock->advance(400ms);
        QCOMPARE(m_log->count(skipLog), 2);
    }
};

QTEST_GUILESS_MAIN(CastTest)
#include "tst_cast.moc"
