// The player views' states over the real controller, a recording backend and
// a temporary store, with the fake clock for every timer.
#include "NowPlayingFixture.h"

#include "nowplaying/MarqueeText.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/NowPlayingTabs.h"
#include "nowplaying/PlayQueueModel.h"
#include "nowplaying/PlayerBarCarouselState.h"
#include "nowplaying/PlayerBarState.h"
#include "nowplaying/ProgressRingPainter.h"
#include "nowplaying/ScreenWake.h"
#include "nowplaying/SuggestionTabData.h"
#include "nowplaying/VolumePopupState.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

using Lines = PlayerBarCarouselState::Lines;
// Drives the player views' state objects through their public calls and compares what they report,
// with no widget shown. A slot builds its own objects, moves the queue, the backend's events or
// the clock, and reads the result, so slots share nothing. Those ending in _data supply rows to
// the slot named without that ending, and the metatypes declared here let optionals, line pairs
// and tab lists travel in such rows. Plain comparisons demand that a change has landed when the
// call returns, while the QTRY forms run the event loop until a deferred one arrives.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<NowPlayingTab>)

class StatesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once ahead of the other slots, so any QStandardPaths location looked up later resolves
    // to the test directories and not to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Covers both directions between pager and queue. syncToQueue() gives the page the pager must
    // jump to, or nothing if it is already there; onPageChanged() turns a page that differs from
    // the synced one into a skip. Without that comparison a programmatic jump would come back as a
    // second skip.
    void carouselFollowsQueueWithoutSkipping()
    {
        PlayerRig rig;
        rig.queue(10, 2);
        PlayerBarCarouselState carousel(*rig.controller);
        QCOMPARE(carousel.pageCount(), 10);
        // The first sync hands out the queue's start index although nothing has moved since the
        // carousel was built.
        QCOMPARE(carousel.syncToQueue(), std::optional<int>(2));
        // The jump the pager reports after the sync is no user swipe.
        carousel.onPageChanged(2);
        QCOMPARE(rig.currentIndex(), 2);

        // The returned value is held, not awaited; QTRY_COMPARE runs the event loop until the
        // queue has reached index 6.
        auto move = rig.controller->jumpToIndex(6);
        QTRY_COMPARE(rig.currentIndex(), 6);
        QCOMPARE(carousel.syncToQueue(), std::optional<int>(6));
        carousel.onPageChanged(6);
        QCOMPARE(rig.currentIndex(), 6);
        // Pager and queue agree on 6, so a repeated sync asks for no further jump.
        QCOMPARE(carousel.syncToQueue(), std::nullopt);

        // A swipe of several pages is still one skip.
        carousel.onPageChanged(8);
        // From 6 the swipe landed on page 8, but the queue takes one step forward, to 7.
        QTRY_COMPARE(rig.currentIndex(), 7);
        // The pager really stands on 8 while the queue is on 7, so the next sync must return 7 to
        // bring the pager back.
        QCOMPARE(carousel.shownIndex(), 8);
        QCOMPARE(carousel.syncToQueue(), std::optional<int>(7));
        // Page 6 lies before 7, so this counts as a swipe back and the queue steps from 7 to 6.
        carousel.onPageChanged(6);
        QTRY_COMPARE(rig.currentIndex(), 6);
    }

    // The index column is the current lyric line, with -1 for none. The expected pair holds the
    // upper and the lower text of the bar.
    void carouselLines_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<QString>>("previous");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QString>>("second");
        QTest::addColumn<Lines>("expected");
        // A typed empty optional is needed because the row's stream operator checks the value's
        // type against the column; a bare std::nullopt would not match.
        const std::optional<QString> none;
        // The second text takes the lower line and the current text moves up, so the previous text
        // "a" is not shown.
        QTest::newRow("second text set") << 3 << std::optional<QString>("a") << std::optional<QString>("b")
                                         << std::optional<QString>("t") << Lines{"b", "t"};
        QTest::newRow("no second: previous over current")
            << 3 << std::optional<QString>("a") << std::optional<QString>("b") << none << Lines{"a", "b"};
        // At index 0 there is nothing to put above the current text, so the upper line is empty
        // and does not fall back to the title.
        QTest::newRow("first line: no previous") << 0 << none << std::optional<QString>("b") << none << Lines{"", "b"};
        // With index -1 the lyric texts are out of play and the pair comes from the song itself,
        // here s0, the first one in the queue.
        QTest::newRow("no line: title and artist - album") << -1 << none << none << none
                                                           << Lines{"Title s0", "Artist - Album"};
    }
    void carouselLines()
    {
        QFETCH(int, index);
        QFETCH(std::optional<QString>, previous);
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QString>, second);
        QFETCH(Lines, expected);
        PlayerRig rig;
        // The queue stands on index 0 and linesAt(0) is asked below, so the lyric line applies to
        // the page under test.
        rig.queue(3, 0);
        PlayerBarCarouselState carousel(*rig.controller);
        CurrentLyricLine line;
        line.index = index;
        line.previousText = previous;
        line.text = text;
        line.secondText = second;
        carousel.setLyricLine(line);
        QCOMPARE(carousel.linesAt(0), expected);
    }

    // Pages next to the current one describe their own song. The two kinds of page treat a missing
    // album differently, which this slot pins down.
    void carouselNeighbourLines()
    {
        PlayerRig rig;
        Song noAlbum = makeSong(QStringLiteral("x"));
        // makeSong() fills in an album, so it has to be emptied to reach the case without one.
        noAlbum.album.clear();
        rig.world.addSongs({noAlbum});
        const QList<PlayableTrack> tracks{PlayableTrack::fromSong(noAlbum), PlayableTrack::fromSong(noAlbum)};
        rig.controller->setQueue(PlayQueue(tracks, 0, {}, QStringLiteral("q"), PlayMode::all));
        PlayerBarCarouselState carousel(*rig.controller);
        // Page 1 is a neighbour: with no album the separator is dropped as well.
        QCOMPARE(carousel.linesAt(1).second, QStringLiteral("Artist"));
        // Page 0 is current and joins artist and album as they are, so an empty album leaves the
        // separator at the end.
        QCOMPARE(carousel.linesAt(0).second, QStringLiteral("Artist - "));

        PlayerRig empty;
        PlayerBarCarouselState none(*empty.controller);
        // An empty queue still counts as one page, which carries the default lines; code that
        // pages through the carousel can rely on at least one page.
        QCOMPARE(none.pageCount(), 1);
        QCOMPARE(none.linesAt(0), PlayerBarCarouselState::defaultLines());
    }

    // Both times are cut to whole seconds before dividing, and the quotient is kept to three
    // decimals. The rows pick values where a plain division would give another result.
    void ringProgress_data()
    {
        QTest::addColumn<int>("positionMs");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<double>("expected");
        // 500 ms is 0 whole seconds, so the track counts as having no duration; dividing the
        // milliseconds would give 0.6.
        QTest::newRow("half-second track") << 300 << 500 << 0.0;
        QTest::newRow("30 of 120 s") << 30'000 << 120'000 << 0.25;
        // 30,999 ms counts as 30 s, and 30 / 120 is 0.25; with the fraction kept it would be about
        // 0.258.
        QTest::newRow("whole seconds only") << 30'999 << 120'000 << 0.25;
        // 1 / 3 is expected as exactly 0.333, not 0.3333 and on.
        QTest::newRow("three decimals") << 1'000 << 3'000 << 0.333;
        // A zero duration yields 0 and must not reach the division.
        QTest::newRow("no duration") << 5'000 << 0 << 0.0;
    }
    void ringProgress()
    {
        QFETCH(int, positionMs);
        QFETCH(int, durationMs);
        QFETCH(double, expected);
        PositionInfo p;
        p.position = std::chrono::milliseconds(positionMs);
        p.duration = std::chrono::milliseconds(durationMs);
        // The namespace is required: inside this class the bare name finds the slot, which hides
        // the free function.
        QCOMPARE(lumora::ringProgress(p), expected);
    }

    // Samples single pixels on a ring of radius 25 about (26, 26). Progress starts at twelve
    // o'clock and runs clockwise, and the knob sits at its end: 0 at (26, 1), 0.25 at (51, 26),
    // 0.5 at (26, 51).
    void ringKnobPixels()
    {
        QImage image(52, 52, QImage::Format_ARGB32_Premultiplied);
        // The image is cleared for each call so that a pixel from the last drawing cannot satisfy
        // a later check. The painter is local, so it has ended before the pixels are read.
        auto paint = [&](double progress, double knob) {
            image.fill(Qt::transparent);
            QPainter p(&image);
            ProgressRingPainter ring;
            ring.progress = progress;
            ring.knobRadius = knob;
            ring.knobColour = Qt::red;
            ring.progressColour = Qt::blue;
            ring.paint(p, image.size());
        };
        // Knob at twelve o'clock: centre (26, 1).
        paint(0, 3);
        QCOMPARE(image.pixelColor(26, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(51, 26).alpha(), 0); // no arc at three o'clock
        paint(0.25, 3);
        QCOMPARE(image.pixelColor(51, 26), QColor(Qt::red));
        // Half of the quarter arc is 45 degrees: 26 + 17.7 and 26 - 17.7 give about (44, 8), well
        // away from the knob.
        QCOMPARE(image.pixelColor(44, 8).blue(), 255); // the arc between
        paint(1, 3);
        // At full progress the end meets the start, and the pixel must be red, so the knob has to
        // be drawn over the blue arc.
        QCOMPARE(image.pixelColor(26, 1), QColor(Qt::red));
        // Nine o'clock is three quarters of the way round, so it is coloured once progress has
        // passed 0.75. The bound leaves room for a blended pixel.
        QVERIFY(image.pixelColor(1, 26).blue() > 200); // full circle
        paint(0.5, 0);
        // Progress 0.5 ends at six o'clock, exactly where a knob would leave red; a radius of 0
        // must suppress it entirely.
        QCOMPARE(image.pixelColor(26, 51).red(), 0); // no knob, no glow
    }

    // With the flag set, a pass covers the first width plus 10, so 300 becomes 310; without it,
    // just the overflow, 300 - 200 = 100.
    void marqueeDurations()
    {
        QCOMPARE(MarqueeText::passTarget(300, 200, true), 310.0);
        // Time is proportional to distance over the second argument: 310 / 40 s is 7750 ms and 100
        // / 20 s is 5000 ms, and both results are about 0.581 of that.
        QCOMPARE(MarqueeText::passDurationMs(310, 40), 4505);
        QCOMPARE(MarqueeText::passTarget(300, 200, false), 100.0);
        QCOMPARE(MarqueeText::passDurationMs(100, 20), 2906);
    }

    void tabLists_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<NowPlayingTab>>("tabs");
        using T = NowPlayingTab;
        // The wide layouts have two tabs and leave out a different one: landscape drops songs,
        // portrait drops lyrics. So a page number means nothing without its layout: lyrics is page
        // 1 here but page 2 in the three-tab lists.
        QTest::newRow("1000x700 landscape wide") << 1000 << 700 << QList<T>{T::recommend, T::lyrics};
        QTest::newRow("800x500 landscape") << 800 << 500 << QList<T>{T::recommend, T::songs, T::lyrics};
        QTest::newRow("700x900 portrait wide") << 700 << 900 << QList<T>{T::recommend, T::songs};
        QTest::newRow("400x800 portrait") << 400 << 800 << QList<T>{T::recommend, T::songs, T::lyrics};
    }
    void tabLists()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<NowPlayingTab>, tabs);
        NowPlayingTabs holder;
        holder.applyLayout(width, height);
        QCOMPARE(holder.tabList(), tabs);
    }

    // The holder stores a page number and derives the tab from the current list, so changing the
    // layout can change the tab under an unchanged number.
    void tabKeptPage()
    {
        NowPlayingTabs holder;
        holder.setPage(1);
        // The page is accepted before any layout is applied, but with no tab list it cannot be
        // named yet.
        QCOMPARE(holder.currentTab(), std::nullopt); // layout unknown yet
        holder.applyLayout(800, 500);
        holder.setPage(2);
        QCOMPARE(holder.currentTab(), NowPlayingTab::lyrics);
        // Lyrics is not in the wide-portrait list: the page number stays.
        holder.applyLayout(700, 900);
        QCOMPARE(holder.page(), std::optional<int>(2));
        // Page 2 is past the end of the two-tab list, so the last tab stands in for it while
        // page() still answers 2.
        QCOMPARE(holder.currentTab(), NowPlayingTab::songs);
        // Back to three tabs on "songs": page 0 at once, then page 1.
        QList<int> jumps;
        connect(&holder, &NowPlayingTabs::jumpRequested, this, [&](int p) { jumps << p; });
        holder.setPage(1);
        holder.applyLayout(800, 500);
        QTRY_COMPARE(jumps, (QList<int>{0, 1}));
        QCOMPARE(holder.currentTab(), NowPlayingTab::songs);
    }

    // A row is playable when the rig is online or the track's cache file exists. The model has to
    // look at both when asked, since the test switches the rig back online without telling the
    // model.
    void offlineRowsAndModel()
    {
        PlayerRig rig;
        rig.queue(3, 0);
        rig.offline = true;
        // Song s1 has its cache file; s0 and s2 do not.
        const PlayableTrack cached = *rig.controller->queue()->itemAt(1);
        // The path is built from the controller's own stream context, so the file lands where the
        // model will look for it.
        const QString path = cached.cachePath(rig.controller->streamContext());
        // Opening a file for writing does not create its parent directories, so they must exist
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Closing flushes the byte to disk before the model is built and checks for the file.
        f.close();
        PlayQueueModel model(*rig.controller);
        // The tester stays attached to the end of the slot, so the removal below is also checked
        // for consistent model signals.
        QAbstractItemModelTester tester(&model);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data(PlayQueueModel::PlayableRole).toBool(), false);
        QCOMPARE(model.index(1).data(PlayQueueModel::PlayableRole).toBool(), true);
        QCOMPARE(model.index(0).data(PlayQueueModel::CurrentRole).toBool(), true);
        QCOMPARE(model.index(0).data(PlayQueueModel::SuffixRole).toString(), QStringLiteral(" - Artist"));
        rig.offline = false;
        // Row 2 has no cache file; being online alone makes it playable.
        QCOMPARE(model.index(2).data(PlayQueueModel::PlayableRole).toBool(), true);

        // Removing a row rebuilds; the mode cycles back after three taps.
        auto removal = rig.controller->removeFromQueue(2);
        // This compares without waiting, so the model must already be rebuilt when
        // removeFromQueue() returns.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(playModeLabel(model.playMode()), playModeLabel(PlayMode::all));
        for (int i = 0; i < 3; ++i)
            rig.controller->setPlayMode();
        QCOMPARE(model.playMode(), PlayMode::all);
    }

    // A target puts the current row at the top of the list unless too few rows follow it; then the
    // row goes to the bottom, with the extra 20 kept below it.
    void scrollTarget_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<double>("expected");
        // 100 rows of 50 in a 400 list: 8 visible.
        QTest::newRow("top") << 0 << 0.0;
        // Row 40 starts at 40 * 50 = 2000, and plenty of rows follow it.
        QTest::newRow("middle") << 40 << 2000.0;
        // 4750 - 350 + 20 = 4420: row 95 ends at 4800, which is 20 short of the lower edge at 4420
        // + 400.
        QTest::newRow("near the end stops with the last rows visible") << 95 << 50.0 * 95 - 50.0 * 7 + 20;
        QTest::newRow("last row") << 99 << 50.0 * 99 - 50.0 * 7 + 20;
    }
    void scrollTarget()
    {
        QFETCH(int, current);
        QFETCH(double, expected);
        QCOMPARE(queueScrollTarget(50, 400, 100, current, 20), std::optional<double>(expected));
        // A row height of 0 gives no target at all, so the caller must not scroll, and no division
        // by zero can happen.
        QCOMPARE(queueScrollTarget(0, 400, 100, current, 20), std::nullopt); // row height not known yet
    }

    // Follows one pointer through hover, press, drag and leave. The track is 144 wide, so a
    // position divided by 144 is the level. Hovering just previews; the volume callback reports
    // when the pointer is released.
    void volumePopupPointerSequence()
    {
        FakeClock clock;
        QList<double> volumes;
        QList<bool> drags;
        VolumePopupState popup(clock, 0.734, [&](double v) { volumes << v; }, [&](bool d) { drags << d; });
        // The percentage rounds up: 73.4 reads as 74, where rounding to nearest would give 73.
        QCOMPARE(popup.percentText(), QStringLiteral("74%"));
        popup.setVolume(1.0);
        QCOMPARE(popup.percentText(), QStringLiteral("100%"));
        // Setting the level from outside must not call back, or the list checked after the first
        // release would hold more than one value.
        popup.setVolume(0.6);
        popup.show();
        popup.pointerEntered();
        // 43.2 of 144 is 0.3. The text now follows the preview and not the level, which is still
        // 0.6.
        popup.pointerMoved(0.3 * 144, false);
        QCOMPARE(popup.percentText(), QStringLiteral("30%"));
        QVERIFY(popup.previewValue() < popup.sliderValue());
        // Press and release without moving: the level jumps, no drag reported.
        popup.pointerPressed(72);
        // Pressing ends the preview, so the slider shows the pressed level alone.
        QCOMPARE(popup.previewValue(), 0.0);
        popup.pointerReleased();
        // 72 / 144 is 0.5, reported once for the whole press and release.
        QCOMPARE(volumes, QList<double>{0.5});
        QVERIFY(!drags.contains(true));
        // A drag past the end clamps to the full track.
        popup.pointerPressed(10);
        popup.pointerMoved(500, true);
        popup.pointerReleased();
        // 500 lies far beyond 144, and the level is held at 1.0.
        QCOMPARE(volumes.last(), 1.0);
        // The first false is from the release without a move; true and false frame the real drag,
        // so a listener gets a false after each release.
        QCOMPARE(drags, (QList<bool>{false, true, false}));
        // Leaving hides after 3 s; entering again in between cancels it.
        popup.pointerLeft();
        clock.advance(2s);
        popup.pointerEntered();
        // Four seconds have now passed since the pointer first left, beyond the original deadline,
        // so a timer that was not cancelled would have hidden the popup.
        clock.advance(2s);
        QVERIFY(popup.shown());
        popup.pointerLeft();
        // The preview goes at once on leaving, although the popup itself stays for the full delay.
        QCOMPARE(popup.previewValue(), 0.0);
        clock.advance(3s);
        QVERIFY(!popup.shown());
    }

    // Two parts share one bar: first the tint, from its default to a cover's colour, each fade
    // lasting 500 ms; then the spin of the cover.
    void barTintAndSpin()
    {
        PlayerRig rig;
        rig.settings().themeSettings().powerSaveMode = false;
        FakePlayerViewsHost host;
        // The fake host answers with these swatches whatever image it gets, so the expected tint
        // comes from this colour and not from the red cover below.
        host.swatches.muted = QColor(200, 40, 40);
        PlayerBarState bar(*rig.controller, host, rig.settings(), rig.clock);
        // barColour() is the target and is set at once, while animatedTint() is what is on screen
        // and catches up with the clock.
        QCOMPARE(bar.barColour(), QColor::fromRgba(kDefaultBarTint));
        QCOMPARE(bar.animatedTint().alpha(), 0); // fades in from transparent
        rig.clock.advance(500ms);
        QCOMPARE(bar.animatedTint(), QColor::fromRgba(kDefaultBarTint));

        rig.queue(2, 0);
        PlayQueue *queue = rig.controller->queue();
        PlayableTrack withCover = *queue->currentItem();
        withCover.coverImage = QImage(8, 8, QImage::Format_RGB32);
        withCover.coverImage.fill(Qt::red);
        // The current entry is replaced by a copy that has a cover, and the refresh is then called
        // by hand to pick it up.
        queue->setCurrentItem(withCover);
        bar.refreshPlayerBarColour();
        // The muted swatch is brought to a lightness of 0.32 before it is used as the tint.
        const QColor tint = colorWithLightness(QColor(200, 40, 40), 0.32);
        QCOMPARE(bar.barColour(), tint);
        rig.clock.advance(250ms);
        QVERIFY(bar.animatedTint() != tint);
        rig.clock.advance(250ms);
        QCOMPARE(bar.animatedTint(), tint);
        bar.refreshPlayerBarColour();
        // The second refresh found the same cover and must not ask for swatches again.
        QCOMPARE(host.swatchCalls, 1); // one extraction per cover

        // Spin rules: playing turns, pausing stops in place, power-save resets.
        rig.emitPlaying(true);
        QVERIFY(bar.coverSpin().rotation().running());
        QVERIFY(bar.coverSpin().active());
        rig.clock.advance(2500ms);
        rig.emitPlaying(false);
        const double turn = bar.coverSpin().rotation().turn();
        // 2.5 s of playing gives about a quarter turn, which means roughly ten seconds for a full
        // one; the range avoids depending on the exact step.
        QVERIFY(turn > 0.2 && turn < 0.3);
        rig.clock.advance(2s);
        QCOMPARE(bar.coverSpin().rotation().turn(), turn);
        // Running and active are separate: the angle freezes on pause, but active lasts until 3 s
        // later. 2 s have passed here, and one more ends it.
        QVERIFY(bar.coverSpin().active()); // 3 s after the last mark
        rig.clock.advance(1s);
        QVERIFY(!bar.coverSpin().active());
        rig.settings().themeSettings().powerSaveMode = true;
        rig.emitPlaying(true);
        QVERIFY(!bar.coverSpin().rotation().running());
        // Power saving wins over playing and also sets the angle back to 0, unlike a pause, which
        // keeps it.
        QCOMPARE(bar.coverSpin().rotation().turn(), 0.0);
    }

    // The page's cover turns when the player is playing, the cover is a circle and power saving is
    // off; changing one condition at a time shows that each counts.
    void pageCoverSpin()
    {
        PlayerRig rig;
        rig.queue(1, 0);
        FakePlayerViewsHost host;
        ScreenWake wake;
        ThemeSettings &theme = rig.settings().themeSettings();
        theme.powerSaveMode = false;
        theme.albumCoverStyle = AlbumCoverStyle::square;
        NowPlayingPageState page(*rig.controller, host, rig.settings(), rig.clock, wake);
        rig.emitPlaying(true);
        QVERIFY(!page.rotation().running()); // a square cover never turns
        theme.albumCoverStyle = AlbumCoverStyle::circle;
        // Playback goes on without a new event, so the changed style is applied by asking for a
        // fresh decision.
        page.updateNowPlayingCoverSpin();
        QVERIFY(page.rotation().running());
        // The pulse follows the processing state and is on for loading, off again for ready.
        rig.emitState(PlayerProcessingState::loading);
        QVERIFY(page.loadingPulse());
        rig.emitState(PlayerProcessingState::ready);
        QVERIFY(!page.loadingPulse());
    }

    // Makes the answers arrive out of order: s0 needs 5 s and s1 needs 1 s, so the outdated answer
    // comes last. It must be dropped because the track has changed since it was asked for.
    void suggestionsDropLateAnswers()
    {
        PlayerRig rig;
        rig.queue(3, 0);
        SuggestionTabData::Sources sources;
        sources.isOnline = [] { return true; };
        FakeClock &clock = rig.clock;
        // The id is taken by value since it is read again after the wait, when the caller's string
        // may be gone.
        sources.similarSongs = [&clock](QString id, int) -> QCoro::Task<Result<QList<Song>>> {
            // The first track's answer comes late.
            co_await clock.sleep(id == QStringLiteral("s0") ? 5s : 1s);
            co_return QList<Song>{makeSong(QStringLiteral("sim-") + id)};
        };
        sources.artistSongs = [](PlayableTrack t) -> QCoro::Task<QList<Song>> {
            co_return QList<Song>{makeSong(QStringLiteral("art-") + t.id)};
        };
        SuggestionTabData data(*rig.controller, sources);
        // Construction has already asked for s0, so loading is on before the queue moves.
        QVERIFY(data.loading());
        auto jump = rig.controller->jumpToIndex(1);
        QTRY_COMPARE(data.track()->id, QStringLiteral("s1"));
        QVERIFY(data.similarSongs().isEmpty());
        clock.advance(1s);
        QTRY_COMPARE(data.similarSongs().size(), 1);
        QCOMPARE(data.similarSongs().first().id, QStringLiteral("sim-s1"));
        // The clock is now at 6 s, past the moment when the answer for s0 falls due, and sim-s1
        // must still be in place.
        clock.advance(5s);
        QCOMPARE(data.similarSongs().first().id, QStringLiteral("sim-s1"));
        QCOMPARE(data.artistSongs().first().id, QStringLiteral("art-s1"));
        QVERIFY(!data.loading());

        // An empty answer for the next track leaves no similar songs of this one.
        sources.similarSongs = [](QString, int) -> QCoro::Task<Result<QList<Song>>> { co_return QList<Song>{}; };
        SuggestionTabData second(*rig.controller, sources);
        auto next = rig.controller->jumpToIndex(2);
        // The second object was built while s1 was current. Waiting for s2 first makes sure that
        // the loading check below is about the new track.
        QTRY_COMPARE(second.track()->id, QStringLiteral("s2"));
        QTRY_VERIFY(!second.loading());
        QVERIFY(second.similarSongs().isEmpty());
    }

    // Walks through the actions of the bar and page, using the fake host's records as the proof:
    // whether the page is open, the routes, favourites and toasts.
    void actions()
    {
        PlayerRig rig;
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        actions.openNowPlayingPage();
        QVERIFY(!host.open); // no current entry
        rig.queue(2, 0);
        actions.openNowPlayingPage();
        QVERIFY(host.open);

        PlayableTrack track = *rig.controller->currentTrack();
        // Without a year the subtitle must say that it is unknown and not be left blank.
        track.year.reset();
        QCOMPARE(albumPageInfo(track).pageSubTitle, pickText("年代: 未知", "year: Unknown"));
        actions.openCurrentSongAlbum();
        QCOMPARE(host.routes.last().first, QStringLiteral("/songs"));
        // Going to the album also closes the player page, which would otherwise cover the new
        // route.
        QVERIFY(!host.open);

        rig.settings().playerSettings().volume = 0.5;
        // The swipe has three pages with the middle one at rest: 0 steps down by 0.1, 2 steps up
        // by 0.1 and 1 changes nothing, so 0.5 goes to 0.4 and back.
        actions.onVolumeSwipePageChanged(0);
        QCOMPARE(actions.volume(), 0.4);
        actions.onVolumeSwipePageChanged(2);
        QCOMPARE(actions.volume(), 0.5);
        actions.onVolumeSwipePageChanged(1);
        QCOMPARE(actions.volume(), 0.5);
        // With the system's step wired in, the swipe hands the step to it.
        QList<bool> steps;
        actions.systemVolumeStep = [&steps](bool up) { steps << up; };
        actions.onVolumeSwipePageChanged(0);
        actions.onVolumeSwipePageChanged(2);
        QCOMPARE(steps, (QList<bool>{false, true}));
        // Once the step is handed over, the player's own volume stays untouched; changing both
        // would apply one swipe twice.
        QCOMPARE(actions.volume(), 0.5);

        auto fav = actions.favouriteCurrentFromBar();
        QCOMPARE(host.favouriteCalls.size(), 1);
        QCOMPARE(host.favouriteCalls.first().first, true);
        QCOMPARE(host.toasts.last().second, pickText("收藏成功", "Collect Success"));

        // One decimal is kept even for whole speeds, so 1 reads as 1.0.
        QCOMPARE(speedText(1), QStringLiteral("1.0"));
        QCOMPARE(speedText(0.1), QStringLiteral("0.1"));
        QCOMPARE(speedText(1.5), QStringLiteral("1.5"));
    }

    // The entries are a list made from the track and the host at the time of the call, so it is
    // fetched again after each change. Callers use fixed positions, so swapping an entry must not
    // shift the others.
    void songMenu()
    {
        FakePlayerViewsHost host;
        PlayableTrack track = PlayableTrack::fromSong(makeSong(QStringLiteral("a")));
        QList<SongMenuEntry> entries = songMenuEntries(track, host);
        QCOMPARE(entries.size(), 7);
        QCOMPARE(entries[1].action, SongMenuAction::download);
        QCOMPARE(entries[2].label, pickText("定时停止", "Stop Timer"));
        // The path being set is enough to swap download for delete at position 1; no such file is
        // created here.
        track.cachedFilePath = QStringLiteral("a.mp3");
        entries = songMenuEntries(track, host);
        QCOMPARE(entries[1].action, SongMenuAction::deleteLocal);
        QCOMPARE(entries[1].label, pickText("删除本地音乐", "Delete Local Songs"));
        QCOMPARE(songMenuTitle(track), pickText("歌曲: Title a", "Song: Title a"));
        for (const SongMenuEntry &e : entries)
            QVERIFY(e.enabled);
        host.withTimer = true;
        host.timer.on = true;
        entries = songMenuEntries(track, host);
        // A running timer adds its remaining time to the label, while the entry keeps its place.
        QCOMPARE(entries[2].label, pickText("定时停止（12:00）", "Stop Timer（12:00）"));
    }

    // One button has two meanings, decided by the page: with the offset panel open it closes the
    // panel, otherwise it asks for the menu. Both need the same page object passed in.
    void lyricMenu()
    {
        PlayerRig rig;
        FakePlayerViewsHost host;
        ScreenWake wake;
        NowPlayingPageState page(*rig.controller, host, rig.settings(), rig.clock, wake);
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        QSignalSpy menus(&actions, &NowPlayingActions::lyricMenuRequested);
        actions.onLyricMenuButton(page);
        // Without a song the button is silent, whereas opening the lyrics dialog directly explains
        // itself with a toast.
        QCOMPARE(menus.size(), 0); // no current song
        actions.openSwitchLyricsDialog();
        QCOMPARE(host.toasts.last().second, pickText("当前歌曲不存在", "Current song does not exist"));

        rig.queue(2, 0);
        actions.onLyricMenuButton(page);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(lyricMenuEntries().size(), 2);
        // Adjust opens the offset panel; the button then only closes it.
        auto adjust = actions.onLyricMenuChoice(SongMenuAction::lyricAdjust, page);
        QVERIFY(page.offsetPanelVisible());
        actions.onLyricMenuButton(page);
        QVERIFY(!page.offsetPanelVisible());
        // The count is still 1: closing the panel must not ask for the menu in the same tap.
        QCOMPARE(menus.size(), 1);
        auto search = actions.onLyricMenuChoice(SongMenuAction::lyricSearch, page);
        QCOMPARE(host.switchLyricsFor, rig.controller->currentTrack()->id);
    }

    // The returned values are held and not awaited, and the checks follow at once, so each action
    // has to reach the fake host before it first waits for anything.
    void menuActions()
    {
        PlayerRig rig;
        rig.queue(2, 0);
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.controller, host, rig.settings());
        const QString id = rig.controller->currentTrack()->id;

        // Stop timer: the sleep timer's own song-menu flow (the choice, or the
        // question while it runs), once per tap.
        auto t1 = actions.onMenuAction(SongMenuAction::stopTimer, id);
        QCOMPARE(host.timerMenus, 1);
        host.withTimer = true;
        host.timer.on = true;
        auto t2 = actions.onMenuAction(SongMenuAction::stopTimer, id);
        // The count rises by one per tap whether or not the timer is running; the host decides
        // which flow to show.
        QCOMPARE(host.timerMenus, 2);
        QVERIFY(host.toasts.isEmpty());

        // Download and delete need the library's record of the song.
        auto t5 = actions.onMenuAction(SongMenuAction::download, id);
        QCOMPARE(host.toasts.last(), std::make_pair(PlayerViewsHost::Toast::error,
                                                    pickText("歌曲信息获取失败", "Failed to get song info")));
        // An unknown id ends in the error toast alone, with no dialog behind it.
        QVERIFY(host.songDialogs.isEmpty());
        // From here on the host can find the song, so the same download action gets through to its
        // dialog.
        host.knownSongs << makeSong(id);
        auto t6 = actions.onMenuAction(SongMenuAction::download, id);
        auto t7 = actions.onMenuAction(SongMenuAction::deleteLocal, id);
        QCOMPARE(host.songDialogs.size(), 2);
        QCOMPARE(host.songDialogs[0], std::make_pair(QStringLiteral("download"), id));
        QCOMPARE(host.songDialogs[1], std::make_pair(QStringLiteral("delete"), id));
        // Adding to a playlist takes the id as it is (the picker reads the library).
        auto t8 = actions.onMenuAction(SongMenuAction::addSongList, id);
        QCOMPARE(host.songDialogs.last(), std::make_pair(QStringLiteral("playlist"), id));
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(StatesTest)
#include "tst_states.moc"
