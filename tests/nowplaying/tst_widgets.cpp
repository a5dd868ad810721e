// A few player views offscreen over the real controller: the queue button,
// the volume popup's pointer sequence, the song menu and the queue panel's taps.
#include "NowPlayingFixture.h"

#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/PlayQueueModel.h"
#include "nowplaying/PlayQueuePanel.h"
#include "nowplaying/PlayerBar.h"
#include "nowplaying/PlayerBarCarousel.h"
#include "nowplaying/PlaySpeedDialog.h"
#include "nowplaying/SongHeader.h"
#include "nowplaying/SongMenuDialog.h"
#include "nowplaying/VolumePopup.h"
#include "nowplaying/VolumePopupState.h"
#include "playback/PlayActions.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

// Sends mouse clicks and direct calls to real widgets and checks what reaches the controller, the
// recording backend and the fake host. A slot wires its widgets to a rig of its own, acts as a
// user would, and reads signals, counters or the widget's text. Much of the effect arrives through
// the event loop, so the QTRY forms wait for it, while plain comparisons after a click check what
// must be true at once. Unlike the fake clock, the double-tap wait runs in real time.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // With an empty queue the click must raise no request, and the carousel shows its default
    // line. The same bar then has to pick up a queue set after it was built.
    void queueButtonOpensOnlyForAQueue()
    {
        PlayerRig rig;
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        PlayerBar bar({*rig.controller, nullptr, host, rig.settings(), rig.clock, actions});
        bar.resize(800, 76);
        QSignalSpy opened(&bar, &PlayerBar::queuePanelRequested);
        QTest::mouseClick(bar.queueButton(), Qt::LeftButton);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(bar.carousel()->firstLine(), QStringLiteral("Lumora"));
        rig.queue(3, 1);
        QTest::mouseClick(bar.queueButton(), Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        // The carousel follows the queue a little later, so both its text and its page are waited
        // for.
        QTRY_COMPARE(bar.carousel()->firstLine(), QStringLiteral("Title s1"));
        QTRY_COMPARE(bar.carousel()->page(), 1);
    }

    // Offering a double tap means that a single tap can act only after the wait for a second one
    // is over, and that two quick taps must not also count as a single one.
    void coverTapWaitsForADoubleTapWhenOffered()
    {
        PlayerRig rig;
        rig.queue(2, 0);
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        PlayerBar bar({*rig.controller, nullptr, host, rig.settings(), rig.clock, actions});
        // The setting changes after the bar exists, so the bar has to read it when the tap comes.
        rig.settings().gestureSettings().doubleTapBarCover = true;
        QWidget *cover = reinterpret_cast<QWidget *>(bar.coverButton());
        QTest::mouseClick(cover, Qt::LeftButton);
        QTest::mouseClick(cover, Qt::LeftButton);
        // This waits in real time so that a toggle still pending from the first tap would have
        // fired and shown up in the count.
        QTest::qWait(600);
        QCOMPARE(rig.backend->toggles, 0); // the double-tap starred, it did not toggle
        QCOMPARE(host.favouriteCalls.size(), 1);
        QTest::mouseClick(cover, Qt::LeftButton);
        // A lone tap toggles after the double-tap interval has run out, hence the waiting
        // comparison.
        QTRY_COMPARE(rig.backend->toggles, 1);
    }

    // Repeats the hover and press on the painted popup, where positions are whole pixels that must
    // first be mapped onto the track.
    void volumePopupPointerSequence()
    {
        FakeClock clock;
        FakePlayerViewsHost host;
        QList<double> volumes;
        QList<bool> drags;
        VolumePopup popup(host, clock, 0.6, [&](double v) { volumes << v; }, [&](bool d) { drags << d; });
        popup.show();
        // The panel is hidden: a press on it does nothing, the speaker shows it.
        QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.panelRect().center());
        QVERIFY(volumes.isEmpty());
        QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.buttonRect().center());
        QVERIFY(popup.state().shown());
        // int(43.2) is 43, and 43 / 144 is about 0.2986; rounded up, that still reads 30%. The
        // volume expected below uses the same cut value, not 0.3.
        const QPoint at30 = popup.panelRect().topLeft() + QPoint(int(0.3 * 144), 20);
        QTest::mouseMove(&popup, at30);
        QTRY_COMPARE(popup.state().percentText(), QStringLiteral("30%"));
        QTest::mousePress(&popup, Qt::LeftButton, {}, at30);
        QTest::mouseRelease(&popup, Qt::LeftButton, {}, at30);
        QCOMPARE(volumes.size(), 1);
        QCOMPARE(volumes.first(), double(int(0.3 * 144)) / 144);
        // A press and release on one spot reports the end of a drag but not a start.
        QCOMPARE(drags, QList<bool>{false});
    }

    // The header opens a menu once it has a track, and a click on a row must travel from the
    // dialog through the actions to the speed request.
    void songMenuEntries()
    {
        PlayerRig rig;
        rig.queue(1, 0);
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        SongHeader header(host, actions);
        header.openMenu();
        QVERIFY(host.dialogs.isEmpty()); // no track given yet
        header.setTrack(rig.controller->currentTrack());
        QCOMPARE(header.titleText(), QStringLiteral("Title s0"));
        header.openMenu();
        QCOMPARE(host.dialogs.size(), 1);
        auto *menu = qobject_cast<SongMenuDialog *>(host.dialogs.first());
        QVERIFY(menu);
        const QList<QPushButton *> rows = menu->findChildren<QPushButton *>(QStringLiteral("songMenuEntry"));
        QCOMPARE(rows.size(), 7);
        // Play speed opens the speed sheet through the actions.
        QSignalSpy speed(&actions, &NowPlayingActions::playSpeedRequested);
        // Row 5 is the play speed entry, so this index depends on the order of the menu's entries.
        rows[5]->click();
        QTRY_COMPARE(speed.count(), 1);
        // The test disposes of the menu itself, after the last use of the rows, which are the
        // menu's children.
        delete menu;
    }

    // The slider's lower end gives 0.1 and not 0, so playback cannot be set to a standstill from
    // here.
    void playSpeedClampsTheSlider()
    {
        PlayerRig rig;
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        PlaySpeedDialog dialog(host, actions);
        QCOMPARE(dialog.currentLine(), pickText("当前: 1.0x", "Current: 1.0x"));
        dialog.releaseSliderAt(0);
        QCOMPARE(dialog.currentLine(), pickText("当前: 0.1x", "Current: 0.1x"));
        dialog.choosePreset(1.5);
        QCOMPARE(dialog.speed(), 1.5);
    }

    // One call has two results: tapping another row jumps there and plays, tapping the current one
    // toggles. The order matters, since the second tap on row 3 has to wait until the first has
    // made it current.
    void queuePanelTaps()
    {
        PlayerRig rig;
        rig.queue(5, 0);
        FakePlayerViewsHost host;
        PlayActions actions(rig.playActionServices());
        PlayQueuePanel panel(*rig.controller, actions, host, rig.settings());
        panel.resize(400, 300);
        panel.show();
        rig.backend->playing = true;
        panel.tapRow(3);
        QTRY_COMPARE(rig.currentIndex(), 3);
        // At least one play is required, not an exact number, because the jump may start playback
        // more than once.
        QTRY_VERIFY(rig.backend->plays >= 1);
        QCOMPARE(panel.model().currentRow(), std::optional<int>(3));
        panel.tapRow(3); // the current row toggles
        QTRY_COMPARE(rig.backend->toggles, 1);
        // Row 4 lies behind the current row 3, so the removal takes five rows to four without
        // touching what is playing.
        panel.tapRemove(4);
        QTRY_COMPARE(panel.model().rowCount(), 4);
    }
};

QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
