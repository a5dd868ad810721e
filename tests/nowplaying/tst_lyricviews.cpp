/*
 * Checks the lyric side of the now-playing screen with Qt Test, from plain helper functions up to
 * whole widgets. Table-driven cases feed numbers to the progress, time-text, circle-size and label
 * functions; the later cases build a view, pane, page, dialog or colour strip and drive it with
 * direct calls or synthetic clicks. Results are read back as state, such as progress, selected
 * index, border width or geometry, and not as pixels. Rigs and widgets live inside one case, while
 * the locale is set once before the first case because label texts are compared in English.
 */
#include "NowPlayingFixture.h"

#include "lyrics/LyricOffsetPanel.h"
#include "nowplaying/LyricOffsetStrip.h"
#include "nowplaying/LyricStyle.h"
#include "nowplaying/LyricView.h"
#include "nowplaying/NowPlayingPage.h"
#include "nowplaying/VolumePopup.h"
#include "nowplaying/VolumePopupState.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingLyricPane.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/ScreenWake.h"
#include "nowplaying/SwitchLyricsDialog.h"
#include "lyrics/LocalLibraryLyricStore.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/SwitchLyricsState.h"
#include "core/EventBus.h"
#include "playback/PlayTracker.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lumora;
using namespace lumora::test;

namespace {

// An omitted translation becomes a null QString inside the pair, which is different from passing
// std::nullopt, the way these tests say that there is no lyric at all.
std::pair<QString, QString> lyricPair(const QString &main, const QString &translation = {})
{
    return {main, translation};
}

// Swallows each message through empty overrides, so a SwitchLyricsState can be built without any
// message display.
struct QuietToaster : LyricToaster {
    void showInfo(const QString &) override {}
    void showSuccess(const QString &) override {}
    void showError(const QString &) override {}
    void showProgress(double, const QString &) override {}
    void dismissProgress() override {}
};

} // namespace

// Qt Test pairs a slot with its _data twin by name and runs it once per row, so both have to be
// renamed together.
class TestLyricViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setAppLocale(AppLocale::En); }

    void progressIsPositionPlusOffset_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("progress");
        QTest::newRow("later") << qint64(5000) << qint64(1000) << qint64(6000);
        QTest::newRow("earlier") << qint64(5000) << qint64(-1000) << qint64(4000);
        // 0 - 1000 would be -1000; a position before the start is clamped to 0.
        QTest::newRow("never below zero") << qint64(0) << qint64(-1000) << qint64(0);
    }
    void progressIsPositionPlusOffset()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, offset);
        QFETCH(qint64, progress);
        QCOMPARE(lyricViewProgress(position, offset), progress);
    }

    void selectionTimeText_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("text");
        // The offset is taken away here, although progress adds it, because the text is the
        // playback position at which the line comes up: 65500 - 500 = 65000 ms, or 65 s.
        QTest::newRow("01:05.500 with +500") << qint64(65500) << qint64(500) << "01:05";
        // 65999 ms holds 65 whole seconds; rounding to the nearest would give 01:06.
        QTest::newRow("rounded toward zero") << qint64(65999) << qint64(0) << "01:05";
        QTest::newRow("zero") << qint64(0) << qint64(0) << "00:00";
        // Minutes do not roll over into hours: 3600 s / 60 = 60.
        QTest::newRow("an hour") << qint64(3600000) << qint64(0) << "60:00";
        // 200 - 1000 = -800, which has to come out as zero and not as a negative time.
        QTest::newRow("before the start") << qint64(200) << qint64(1000) << "00:00";
    }
    void selectionTimeText()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, offset);
        QFETCH(QString, text);
        QCOMPARE(lyricSelectionTimeText(start, offset), text);
    }

    void circleSize_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        // Circles do not grow in step with the width: 1280 is 3.2 times 400, while 55.2 is less
        // than twice 31.2.
        QTest::newRow("nine at 400") << 9 << 400.0 << 31.2;
        QTest::newRow("nine at 1280") << 9 << 1280.0 << 55.2;
        QTest::newRow("nine at 500") << 9 << 500.0 << 41.2;
        // 16 is the floor. Nine such circles need 144, more than the 60 on offer, and still they
        // do not shrink further.
        QTest::newRow("too narrow") << 9 << 60.0 << 16.0;
        QTest::newRow("narrow") << 9 << 200.0 << 16.0;
    }
    void circleSize()
    {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(double, size);
        // The sizes are floating-point results, so they are compared with a relative tolerance; an
        // exact comparison could fail on the last bit.
        QVERIFY(qFuzzyCompare(colourCircleSize(count, width), size));
        // Asked again (the cached value) and after another width was asked.
        colourCircleSize(count, width + 1);
        QVERIFY(qFuzzyCompare(colourCircleSize(count, width), size));
    }

    void fontSizeLabel_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("label");
        QTest::newRow("default") << 16.0 << "Default";
        QTest::newRow("medium") << 18.0 << "Medium";
        // A stored size need not match a named one; 15.0 still gets a text, the same as 16.0.
        QTest::newRow("set elsewhere") << 15.0 << "Default";
    }
    void fontSizeLabel()
    {
        QFETCH(double, size);
        QFETCH(QString, label);
        QCOMPARE(lyricFontSizeLabel(size), label);
    }

    // The two text sizes lie on either side of the base: 20 gives 22 for the current line and 18
    // for the others. Without a colour of its own the current line takes the primary colour, while
    // the others are white.
    void styleFromTheBaseSize()
    {
        const QColor primary(Qt::green);
        LyricViewStyle s = initLyricViewStyle(20, std::nullopt, primary);
        QCOMPARE(s.currentSize, 22.0);
        QCOMPARE(s.otherSize, 18.0);
        QCOMPARE(s.currentColour, primary);
        QCOMPARE(s.otherColour, QColor(Qt::white));
        // A set colour, written as 0xAARRGGBB, wins over the primary one. Comparing rgba() makes
        // the alpha count too.
        s = initLyricViewStyle(16, 0xFFF44336, primary);
        QCOMPARE(s.currentColour.rgba(), QRgb(0xFFF44336));
    }

    // Line i starts at i * 3000 ms, so an index can be worked out from a time and back without
    // asking the view.
    void viewDragSelectsALineAndSeeksToIt()
    {
        LyricView view;
        // No event loop runs between setProgress() and dragBy(), so an animated scroll would have
        // no time to reach the current line.
        view.setAnimated(false);
        view.resize(400, 400);
        QList<LyricLine> lines;
        QString lrc;
        for (int i = 0; i < 200; ++i)
            lrc += QStringLiteral("[%1:%2.00]line %3\n")
                       .arg(i * 3 / 60, 2, 10, QLatin1Char('0'))
                       .arg(i * 3 % 60, 2, 10, QLatin1Char('0'))
                       .arg(i);
        view.setModel(LyricModel(lrc, QString()));
        view.setProgress(30000);
        QCOMPARE(view.currentIndex(), 10);
        QVERIFY(!view.selecting());
        view.dragBy(0); // the line at the centre is the current one
        QVERIFY(view.selecting());
        QCOMPARE(view.selectedIndex(), 10);
        view.dragBy(-300); // upwards: later lines come to the centre
        QVERIFY(view.selectedIndex() > 10);
        const int chosen = view.selectedIndex();
        QSignalSpy seeks(&view, &LyricView::seekRequested);
        view.playSelected();
        QCOMPARE(seeks.size(), 1);
        // The seek goes to the start of the chosen line, not to the pixel under the centre: index
        // 15 would ask for 45000.
        QCOMPARE(seeks[0][0].toLongLong(), qint64(chosen) * 3000);
        QVERIFY(!view.selecting());
        // A whole frame paints without trouble.
        QImage frame(400, 400, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so it is filled before the view paints over it.
        frame.fill(Qt::black);
        view.render(&frame);
    }

    // One pane goes through a chain of states, so the order of the steps matters. The offset of
    // -1000 set for the clamp check, for example, is still in force when the strip's button is
    // clicked at the end.
    void panel()
    {
        LyricPaneRig r;
        PlayerRig &rig = r.rig;
        FakePlayerViewsHost &host = r.host;
        NowPlayingPageState &page = *r.page;
        NowPlayingActions &actions = *r.actions;
        // Both settings are in place before the pane is built, because its style is checked right
        // after construction: a base of 20 gives 22, and no colour gives the host's primary one.
        rig.settings().themeSettings().playingLyricTextSize = 20;
        rig.settings().themeSettings().playingLyricColor = std::nullopt;
        NowPlayingLyricPane pane(r.parts());
        pane.resize(400, 500);
        pane.show();
        LyricView *view = pane.lyricView();
        view->setAnimated(false);
        QCOMPARE(view->lyricStyle().currentSize, 22.0);
        QCOMPARE(view->lyricStyle().currentColour, host.style().primary);

        // No lyric: the placeholder, no lines.
        pane.setLyric(std::nullopt);
        QVERIFY(view->model().isEmpty());

        // A plain lyric shows as its lines, not the placeholder.
        pane.setLyric(lyricPair(QStringLiteral("line one\nline two")));
        // Text without time tags puts nothing in the timed model. It is read back through
        // lastLyricText(), where the last line ends with a newline as well.
        QVERIFY(view->model().isEmpty());
        QCOMPARE(pane.lastLyricText(), QStringLiteral("line one\nline two\n"));

        // Dragging to a line that starts at 01:05.500 with +500 shows 01:05 and seeks to 65000.
        pane.setLyric(lyricPair(QStringLiteral("[01:05.50]target\n[01:10.00]after")));
        pane.offsetPanel().setOffset(500);
        pane.setPosition(64000);
        // 64000 + 500 = 64500: the view is given the position with the offset already added.
        QCOMPARE(view->progress(), qint64(64500));
        view->dragBy(0);
        QCOMPARE(view->selectedIndex(), 0);
        QCOMPARE(view->selectionTimeText(), QStringLiteral("01:05"));
        // The same text again keeps the model (and the selection).
        pane.setLyric(lyricPair(QStringLiteral("[01:05.50]target\n[01:10.00]after")));
        QVERIFY(view->selecting());
        view->playSelected();
        // Lets queued work run, so that the seek gets from the view to the rig's backend. The
        // target is 65500 - 500 = 65000; adding the offset there gives 65500, the start of the
        // line.
        QCoreApplication::processEvents();
        QCOMPARE(rig.backend->seeks, QList<qint64>{65000});

        // At position 0 with an offset of -1000 the view is given 0.
        pane.offsetPanel().setOffset(-1000);
        pane.setPosition(0);
        QCOMPARE(view->progress(), qint64(0));

        // The page's offset flag and the strip are one; the menu button closes an open strip.
        QSignalSpy menus(&actions, &NowPlayingActions::lyricMenuRequested);
        page.setOffsetPanelVisible(true);
        QVERIFY(pane.offsetStrip()->isVisible());
        // With the strip open, the press is used up by closing it and no menu is asked for. The
        // next press finds it closed and sends the one request.
        actions.onLyricMenuButton(page);
        QVERIFY(!pane.offsetStrip()->isVisible());
        QVERIFY(!pane.offsetPanel().isVisible());
        QCOMPARE(menus.size(), 0);
        actions.onLyricMenuButton(page);
        QCOMPARE(menus.size(), 1);
        // The strip's buttons move the offset it shows.
        page.setOffsetPanelVisible(true);
        // One click raises the offset by 500: -1000 + 500 = -500, shown in seconds.
        pane.offsetStrip()->button(QStringLiteral("offsetRaise"))->click();
        QCOMPARE(pane.offsetStrip()->labelText(), QStringLiteral("-0.5s"));
    }

    // The popup's state object is driven directly, without mouse events, so the positions are
    // exact fractions of the track.
    void panelVolumeIsSavedAndAnnouncedOncePerDragEnd()
    {
        LyricPaneRig r;
        EventBus bus;
        int events = 0;
        bus.subscribe<VolumeChangedEvent>(nullptr, [&](const VolumeChangedEvent &) { ++events; });
        QList<bool> drags;
        NowPlayingLyricPane::Parts parts = r.parts();
        // The callback, the list and the bus are declared before the pane, so they outlive it.
        // They must be set here because parts is moved into the pane next.
        parts.onDragging = [&](bool d) { drags << d; };
        parts.bus = &bus;
        NowPlayingLyricPane pane(std::move(parts));
        VolumePopupState &volume = pane.volumePopup()->state();
        volume.show();
        volume.pointerEntered();
        volume.pointerPressed(0.2 * VolumePopupState::kTrack);
        volume.pointerMoved(0.4 * VolumePopupState::kTrack, true);
        volume.pointerMoved(0.6 * VolumePopupState::kTrack, true);
        QCoreApplication::processEvents();
        // Nothing is saved or announced while the drag goes on.
        QCOMPARE(events, 0);
        // The volume is still the one the rig started with, though the pointer is already at 0.6.
        QCOMPARE(r.rig.settings().playerSettings().volume, 1.0);
        volume.pointerReleased();
        QCoreApplication::processEvents();
        QCOMPARE(events, 1);
        // The fraction was multiplied by the track length and comes back through a division, so it
        // is compared with a tolerance.
        QVERIFY(qFuzzyCompare(r.rig.settings().playerSettings().volume, 0.6));
        // The page hears the drag start and its end (a press alone reports false).
        QCOMPARE(drags.mid(drags.size() - 2), (QList<bool>{true, false}));
    }

    // The swatches are set from the beginning, so the first check shows that a swatch without a
    // cover gives no accent.
    void pageGivesThePanelTheCoversLightVibrantColour()
    {
        LyricPaneRig r;
        r.host.swatches.lightVibrant = QColor(120, 200, 250);
        r.host.swatches.muted = QColor(40, 40, 60);
        // These values are matched to the members of Parts by position, so a change to that
        // struct's order has to be followed here.
        NowPlayingPage::Parts parts{*r.rig.controller, nullptr, r.host, r.rig.settings(), r.rig.clock, *r.actions,
                                    r.wake, {}, true, nullptr, nullptr};
        NowPlayingPage page(std::move(parts));
        // No cover: no accent, the selection line stays light grey.
        QCOMPARE(page.lyricPane()->lyricView()->accentColour(), std::nullopt);

        PlayQueue *queue = r.rig.controller->queue();
        // This is a copy; the queue gets the cover when the copy is handed back through
        // setCurrentItem().
        PlayableTrack withCover = *queue->currentItem();
        withCover.coverImage = QImage(8, 8, QImage::Format_RGB32);
        withCover.coverImage.fill(Qt::cyan);
        queue->setCurrentItem(withCover);
        // The signal is emitted by hand after the queue holds the new cover, so whatever it
        // triggers finds the cover and the swatches together.
        Q_EMIT r.host.themeChanged();
        QCOMPARE(page.lyricPane()->lyricView()->accentColour(), std::optional<QColor>(QColor(120, 200, 250)));

        // A cover without that swatch gives none again.
        r.host.swatches.lightVibrant = std::nullopt;
        withCover.coverImage = QImage(8, 8, QImage::Format_RGB32);
        withCover.coverImage.fill(Qt::darkBlue);
        queue->setCurrentItem(withCover);
        Q_EMIT r.host.themeChanged();
        // The muted swatch is still set at this point, so it is not used in place of the absent
        // one.
        QCOMPARE(page.lyricPane()->lyricView()->accentColour(), std::nullopt);
    }

    // The dialog is built for the first size and then told the screen size; the expected values
    // follow the second.
    void switchDialogSearchPanelPlace_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<int>("panelWidth"); // -1: the full width
        QTest::newRow("tall") << QSize(480, 900) << QSize(480, 900) << true << -1;
        // In the short layout the panel takes 45 % of the screen width: 1000 * 0.45 = 450, and
        // likewise 360, 540 and 405 in the other rows.
        QTest::newRow("short") << QSize(1000, 560) << QSize(1000, 560) << false << 450;
        // Exactly 600 still counts as short, so the limit has to be a strict comparison.
        QTest::newRow("just 600 high is short") << QSize(800, 600) << QSize(800, 600) << false << 360;
        QTest::newRow("short, then wider") << QSize(1000, 560) << QSize(1200, 560) << false << 540;
        QTest::newRow("tall, then short") << QSize(480, 900) << QSize(900, 500) << false << 405;
        QTest::newRow("short, then tall") << QSize(1000, 560) << QSize(700, 900) << true << -1;
    }

    void switchDialogSearchPanelPlace()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, screen);
        QFETCH(bool, tall);
        QFETCH(int, panelWidth);
        // The order of these locals matters: the store is built on the world's library, the state
        // on the store and toaster, and the dialog on the state. Destruction then runs backwards
        // from the dialog.
        PlaybackWorld world;
        LocalLibraryLyricStore store(*world.library);
        QuietToaster toaster;
        PlayableTrack track;
        track.id = QStringLiteral("s1");
        SwitchLyricsState state(
            track, SwitchLyricsState::Dependencies{
                       .store = store,
                       .toaster = toaster,
                       .fetch = [](Song, std::optional<QString>, std::optional<QString>, std::optional<ApiSource>,
                                   int) -> QCoro::Task<LyricSearchAnswer> { co_return LyricSearchAnswer{}; },
                       .save = [](PlayableTrack, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
                           // The co_return makes this lambda a coroutine; with an empty body it
                           // would run off its end without returning the task.
                           co_return;
                       },
                       .customApi = [] { return CustomApiSettings(); },
                       .currentTrackId = [] { return std::optional<QString>(); },
                       .positionMs = [] { return qint64(0); },
                       .ignoreEmptyLine = [] { return true; },
                       .closeDialog = [] {},
                   });
        SwitchLyricsDialog dialog(state, initLyricViewStyle(16, std::nullopt, Qt::blue), first);
        // Where both sizes are equal this repeats the constructor's value; in the last three rows
        // it has to redo the layout. It comes before the resize because sizeHint() depends on the
        // screen.
        dialog.setScreenSize(screen);
        dialog.resize(dialog.sizeHint());
        dialog.show();
        // Full width and 80 % of the height, with the fraction cut off: 560 gives 448.
        QCOMPARE(dialog.sizeHint(), QSize(screen.width(), int(screen.height() * 0.8)));
        QCOMPARE(dialog.tallLayout(), tall);
        if (panelWidth < 0) {
            // QWIDGETSIZE_MAX is Qt's value for no limit, so a width fixed for the short layout
            // must be lifted when the dialog turns tall.
            QCOMPARE(dialog.searchPanel()->maximumWidth(), QWIDGETSIZE_MAX);
            // y() is relative to the parent widget, so the panel is compared with the pager's
            // container and not with the pager itself.
            QVERIFY(dialog.searchPanel()->y() < dialog.pager()->parentWidget()->y());
        } else {
            QCOMPARE(dialog.searchPanel()->width(), panelWidth);
        }
    }

    void colourPicker()
    {
        QList<QColor> chosen;
        const auto pages = desktopLyricColourPages();
        ColourPickerStrip strip(QColor::fromRgba(0xFF123456), pages, Qt::blue, [&](QColor c) { chosen << c; });
        strip.resize(400, 66);
        strip.show();
        // The same 31.2 that the circleSize table gives for nine circles at a width of 400.
        QVERIFY(qFuzzyCompare(strip.circleSize(), 31.2));
        // The strip is asked where its circle is, so the test does not repeat the layout; page and
        // circle count from zero.
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.circleCentre(0, 2).toPoint());
        QCOMPARE(chosen, QList<QColor>{QColor::fromRgba(0xFF3897F1)});
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.dotRect(1).center().toPoint());
        QCOMPARE(strip.page(), 1);
        // page() changes at once while pagePosition() slides to it. The next click has to wait for
        // the slide to end, or the circle would not yet be at its final place.
        QTRY_VERIFY(qFuzzyCompare(strip.pagePosition(), 1.0));
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.circleCentre(1, 0).toPoint());
        QCOMPARE(chosen.last(), QColor::fromRgba(0xFFED0014));
    }

    void colourPickerBordersMoveToTheNewColour()
    {
        const auto pages = desktopLyricColourPages();
        const QColor first = pages[0][0], second = pages[0][2];
        ColourPickerStrip strip(first, pages, Qt::blue, [](QColor) {});
        // A border of 4 marks the current colour, 2 the others.
        QCOMPARE(strip.circleBorder(0, 0), 4.0);
        QCOMPARE(strip.circleBorder(0, 2), 2.0);
        QElapsedTimer elapsed;
        elapsed.start();
        strip.setCurrentColour(second);
        // The change starts from the old borders and settles within about 100 ms.
        QCOMPARE(strip.circleBorder(0, 0), 4.0);
        QCOMPARE(strip.circleBorder(0, 2), 2.0);
        QTRY_COMPARE_WITH_TIMEOUT(strip.circleBorder(0, 2), 4.0, 1000);
        // The timer started before the change, so at least 90 ms shows that the border did not
        // jump. The 1000 ms limit above is wide so that a slow machine still passes.
        QVERIFY(elapsed.elapsed() >= 90);
        QCOMPARE(strip.circleBorder(0, 0), 2.0);
        // A circle that is neither the old nor the new choice keeps its border.
        QCOMPARE(strip.circleBorder(0, 1), 2.0);
        // The same colour again starts nothing.
        strip.setCurrentColour(second);
        QCOMPARE(strip.circleBorder(0, 2), 4.0);
    }

    void stylePreviewShowsTheSampleAtThreeSeconds()
    {
        // The previews are stack objects with this widget as parent. It must be declared first, so
        // that they are destroyed first and leave its child list; otherwise it would delete them
        // itself.
        QWidget host;
        host.resize(400, 700);
        LyricStylePreview preview(0, &host);
        QCOMPARE(preview.sizeHint().height(), 300);
        // Both previews have the same 400 x 700 parent, so the difference between 300 and 250
        // comes from the first argument.
        LyricStylePreview landscape(450, &host);
        QCOMPARE(landscape.sizeHint().height(), 250);
        QCOMPARE(preview.lyricView()->progress(), qint64(3000));
        QVERIFY(!preview.lyricView()->model().isEmpty());
    }
};

// Creates the application object that widgets need. The moc include after it is required because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestLyricViews)
#include "tst_lyricviews.moc"
