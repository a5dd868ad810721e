/*
 * Drives the lyric port, the line poster and the offset panel with a real PlayerController.
 * Position events posted by hand go through the controller's event stream to the poster, and a
 * change of line shows up as a signal of the port. The panel takes the way back and writes a lyric
 * offset into the queue's current track, where the next position event picks it up.
 */
#include "playback/PlaybackFixture.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricLinePoster.h"
#include "lyrics/LyricOffsetPanel.h"
#include "lyrics/PlayerLyricPort.h"
#include "playback/PlayerController.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

PlayableTrack track(const QString &id, const QString &lrc)
{
    PlayableTrack t;
    t.id = id;
    t.title = id;
    t.lyricText = lrc;
    // Filled from the same text as lyricText, so the raw and the parsed form belong together.
    t.parsedLyrics = splitLrcTranslation(lrc, true).toPair();
    return t;
}

PlayerEvent positionEvent(std::chrono::milliseconds at)
{
    PlayerEvent e;
    e.kind = PlayerEventKind::position;
    e.position.position = at;
    return e;
}

} // namespace

// The lyric side against the real controller and its value-held queue.
class TestPlayerLyricPort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesFollowThePlayerStreamAndTheQueue()
    {
        test::PlaybackWorld world;
        PlayerController controller(test::playerServices(world, Clock::system(), [](PlayerController &) {
            return std::unique_ptr<PlayerBackend>();
        }));
        controller.setQueue(PlayQueue({track(QStringLiteral("a"), QStringLiteral("[00:05.00]one\n[00:10.00]two")),
                                       track(QStringLiteral("b"), QStringLiteral("[00:01.00]x"))},
                                      0, {}, QStringLiteral("q"), PlayMode::all));
        int stops = 0;
        // The first function says yes for any track, and the second counts how often the port asks
        // to stop.
        PlayerLyricPort port(controller, {[](const PlayableTrack &) { return true; }, [&stops] { ++stops; }});
        LyricLinePoster poster(port, [] { return LyricLineOptions{}; });
        connectLyricLinePoster(controller, poster);
        QSignalSpy lines(&port, &PlayerLyricPort::lyricLineChanged);

        // 6 s and 7 s both lie between the lines at 5 s and 10 s, so the second event changes
        // nothing and one signal is expected.
        controller.playerEvents().post(positionEvent(6s));
        controller.playerEvents().post(positionEvent(7s));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.last().first().value<std::optional<CurrentLyricLine>>()->text,
                 std::optional<QString>(QStringLiteral("one")));

        // The offset panel writes the live offset into the queue's track.
        LyricOffsetPanel panel({&port, nullptr, {}});
        // Six steps add up to 3000 ms, so one raise() is 500 ms.
        for (int i = 0; i < 6; ++i)
            panel.raise();
        QCOMPARE(controller.currentTrack()->lyricOffset, qint64(3000));
        controller.playerEvents().post(positionEvent(7s)); // 7 s + 3 s: the second line
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.last().first().value<std::optional<CurrentLyricLine>>()->index, 1);

        // A change for a song that is not current does nothing.
        port.updateCurrentTrack(QStringLiteral("b"), [](PlayableTrack &t) { t.lyricOffset = 99; });
        QCOMPARE(controller.currentTrack()->lyricOffset, qint64(3000));

        // A new current track with the sleep timer set to stop after the song.
        Q_EMIT controller.currentTrackChanged(controller.queue()->itemAt(1) ? std::optional<PlayableTrack>(*controller.queue()->itemAt(1)) : std::nullopt);
        // The signal was emitted by hand with the second track, while the queue itself stays at
        // index 0; one change of track has to give one stop.
        QCOMPARE(stops, 1);
    }
};

QTEST_GUILESS_MAIN(TestPlayerLyricPort)
#include "tst_playerlyricport.moc"
