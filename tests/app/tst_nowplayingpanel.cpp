// The now-playing panel: its rules over drags, flings and the open flag
// without a window, and a drag on the bar of a real panel offscreen.
#include "app/AppState.h"
#include "app/NowPlayingPanel.h"
#include "app/NowPlayingPanelState.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;

namespace {
constexpr double kFull = 800, kCollapsed = 76;

// Runs the animations to their end in 16 ms frames; the frames it took.
int settle(NowPlayingPanelState &state)
{
    int frames = 0;
    while (state.animating() && frames < 1000) {
        state.advance(16);
        ++frames;
    }
    return frames;
}

// The drag (pixels, down positive) that moves the open fraction by `fraction`.
double dragFor(double fraction)
{
    return -fraction * kFull / 1.5;
}
} // namespace

class TestNowPlayingPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dragsAndFlings_data()
    {
        QTest::addColumn<bool>("open");        // the flag at the start
        QTest::addColumn<bool>("allowed");     // opening allowed
        QTest::addColumn<double>("moved");     // open fraction the drag moves by (up positive)
        QTest::addColumn<double>("velocity");  // at the release, px/s, down positive
        QTest::addColumn<double>("settled");   // open fraction at the end
        QTest::addColumn<int>("requested");    // flag handed to the shell: -1 none, 0 false, 1 true

        QTest::newRow("slow drag to 0.6 opens") << false << true << 0.6 << 0.0 << 1.0 << 1;
        QTest::newRow("slow drag to 0.4 closes") << false << true << 0.4 << 0.0 << 0.0 << -1;
        QTest::newRow("exactly half opens") << false << true << 0.5 << 0.0 << 1.0 << 1;
        QTest::newRow("fling up from a little opens") << false << true << 0.1 << -800.0 << 1.0 << 1;
        QTest::newRow("fling down near open closes") << true << true << -0.05 << 1200.0 << 0.0 << 0;
        QTest::newRow("slow drag down to 0.4 closes") << true << true << -0.6 << 0.0 << 0.0 << 0;
        QTest::newRow("slow drag down to 0.6 stays open") << true << true << -0.4 << 0.0 << 1.0 << -1;
        QTest::newRow("empty queue: a drag on the shut panel does nothing")
            << false << false << 0.9 << -800.0 << 0.0 << -1;
        QTest::newRow("empty queue: an open panel still closes") << true << false << -0.3 << 600.0 << 0.0 << 0;
        // Opening by a fling needs the allowance; the open panel goes back up.
        QTest::newRow("empty queue: a fling up returns the open panel")
            << true << false << -0.3 << -600.0 << 1.0 << -1;
        QTest::newRow("past the top stays within 1") << false << true << 2.0 << 0.0 << 1.0 << 1;
    }
    void dragsAndFlings()
    {
        QFETCH(bool, open);
        QFETCH(bool, allowed);
        QFETCH(double, moved);
        QFETCH(double, velocity);
        QFETCH(double, settled);
        QFETCH(int, requested);

        NowPlayingPanelState state(open);
        state.setHeights(kCollapsed, kFull);
        state.setOpenAllowed(allowed);
        QSignalSpy asked(&state, &NowPlayingPanelState::visibleRequested);
        // In a few steps, as the mouse moves.
        for (int i = 0; i < 4; ++i)
            state.onDragUpdate(dragFor(moved) / 4);
        QVERIFY(state.openFraction() >= 0 && state.openFraction() <= 1);
        state.onDragEnd(velocity);
        settle(state);
        QCOMPARE(state.openFraction(), settled);
        QCOMPARE(state.contentFraction(), settled);
        if (requested < 0) {
            QCOMPARE(asked.count(), 0);
        } else {
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.first().first().toBool(), requested == 1);
        }
    }

    // The flag leads: a second "open" while opening starts no second run,
    // and a drag's hand-over of the flag does not run again.
    void followingTheFlag()
    {
        NowPlayingPanelState state(false);
        state.setHeights(kCollapsed, kFull);
        state.followVisible(true);
        state.advance(100);
        QCOMPARE(state.openFraction(), 0.2); // 2 per second
        state.followVisible(true);
        state.advance(100);
        QCOMPARE(state.openFraction(), 0.4);
        QCOMPARE(settle(state), 19);
        QCOMPARE(state.openFraction(), 1.0);
        QCOMPARE(state.contentFraction(), 1.0);

        // Cleared while opening: it turns back at once.
        state.followVisible(false);
        state.advance(100);
        state.followVisible(true);
        state.advance(50);
        QCOMPARE(state.openFraction(), 0.9);
        settle(state);

        // A drag that ends open tells the shell once; the shell's echo changes nothing.
        QSignalSpy asked(&state, &NowPlayingPanelState::visibleRequested);
        state.followVisible(false);
        settle(state);
        state.onDragUpdate(dragFor(0.7));
        state.onDragEnd(0);
        settle(state);
        QCOMPARE(asked.count(), 1);
        state.followVisible(true);
        QVERIFY(!state.animating());
    }

    void derivedValues_data()
    {
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("barOpacity");
        QTest::addColumn<double>("contentOpacity");
        QTest::addColumn<double>("hideOffset");
        QTest::addColumn<double>("panelOffset");
        QTest::newRow("shut") << 0.0 << 1.0 << 0.0 << 0.0 << kFull - kCollapsed;
        QTest::newRow("a ninth") << 1.0 / 9 << 0.0 << 2.0 / 9 << -10.0 << (kFull - kCollapsed + 10) * 8 / 9;
        QTest::newRow("half") << 0.5 << 0.0 << 1.0 << -45.0 << (kFull - kCollapsed + 45) / 2;
        QTest::newRow("open") << 1.0 << 0.0 << 1.0 << -90.0 << 0.0;
    }
    void derivedValues()
    {
        QFETCH(double, open);
        QFETCH(double, barOpacity);
        QFETCH(double, contentOpacity);
        QFETCH(double, hideOffset);
        QFETCH(double, panelOffset);
        NowPlayingPanelState state(false);
        state.setHeights(kCollapsed, kFull);
        state.onDragUpdate(dragFor(open));
        QVERIFY(qFuzzyCompare(1 + state.barOpacity(), 1 + barOpacity));
        QVERIFY(qFuzzyCompare(1 + state.contentOpacity(), 1 + contentOpacity));
        QVERIFY(qFuzzyCompare(1 + state.barHideOffset(), 1 + hideOffset));
        QVERIFY(qFuzzyCompare(1 + state.panelOffset(), 1 + panelOffset));
    }

    void hiddenBarStaysWithinItsDistance()
    {
        NowPlayingPanelState state(true, false);
        state.setHeights(kCollapsed, kFull);
        QCOMPARE(state.barHideOffset(), -90.0); // −90 − 90, kept within −90
        QVERIFY(!state.barTakesInput());
        state.followBarVisible(true);
        settle(state);
        QCOMPARE(state.barVisibility(), 1.0);
    }

    // A drag on the real bar opens the panel; the page is built for it, the
    // flag follows, and the bar stops taking input; the flag shuts it again.
    void dragOnTheBarOpensThePanel()
    {
        AppState app(0);
        QWidget shell;
        shell.resize(400, 800);
        auto *bar = new QLabel(QStringLiteral("bar"));
        int pages = 0;
        auto *panel = new NowPlayingPanel(app, bar, [&pages](QWidget *parent) {
            ++pages;
            return new QLabel(QStringLiteral("page"), parent);
        }, &shell);
        panel->place(QRect(0, 0, 400, 800), 76);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(panel->geometry().top(), 800 - 76);
        QVERIFY(!panel->content());

        // The bar moves with the panel; the pointer's place on the screen is what counts.
        const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
        auto send = [bar, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, origin + at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        };
        send(QEvent::MouseButtonPress, {100, 40}, Qt::LeftButton);
        for (int y = 40; y >= 40 - 360; y -= 40)
            send(QEvent::MouseMove, {100, y}, Qt::LeftButton);
        QVERIFY(panel->content());
        QVERIFY(panel->state().openFraction() > 0.5);
        QTest::qWait(120); // the finger rests before it lets go: no fling
        send(QEvent::MouseButtonRelease, {100, 40 - 360}, Qt::NoButton);
        QTRY_VERIFY(app.nowPlayingVisible());
        QTRY_COMPARE(panel->geometry().top(), 0);
        QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(pages, 1);

        app.setNowPlayingVisible(false);
        QTRY_COMPARE(panel->geometry().top(), 800 - 76);
        QTRY_VERIFY(!panel->content());
        QVERIFY(!bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

QTEST_MAIN(TestNowPlayingPanel)
#include "tst_nowplayingpanel.moc"
