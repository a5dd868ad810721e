// The now-playing suggestions and control row on the real player controller
// (mpv without audio output): play next lands right after the current song in
// play order, shuffled too; the sections by server kind and loading state;
// the row's buttons by width and queue. Also the playback device lists.
#include "pages/HomeFixture.h"

#include "core/AppLocaleState.h"
#include "core/Texts.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingControlsRow.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/NowPlayingFixture.h"
#include "nowplaying/SimilarSongsPanel.h"
#include "nowplaying/SuggestionTabData.h"
#include "playback/PlayerEvents.h"
#include "playback/cast/NullCastClient.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace lumora;
using namespace lumora::test;

namespace {
// The real controller playing `songs` from `current` in `mode`.
void startQueue(HomeRig &rig, const QList<Song> &songs, int current, PlayMode mode)
{
    // The queue starts in PlayMode::all, and another mode is set only after playback was asked
    // for. A shuffle is thus made by the controller on a queue that already has its current song.
    QList<PlayableTrack> tracks;
    for (const Song &s : songs)
        tracks << PlayableTrack::fromSong(s);
    PlayQueue queue(tracks, current, {}, QStringLiteral("all_music"), PlayMode::all);
    rig.player->setQueue(queue);
    // The task is kept in a variable, but nothing here waits for it to finish.
    auto play = rig.player->playCurrentItem();
    if (mode != PlayMode::all)
        rig.player->setPlayMode(mode);
}

// Lists the ids in the order they will play, which under shuffle differs from the order in which
// the songs were added.
QStringList playOrder(const PlayerController &player)
{
    QStringList ids;
    for (const PlayableTrack &t : player.queue()->itemsInPlayOrder())
        ids << t.id;
    return ids;
}

Song outsider(const QString &id)
{
    Song s = makeSong(id, 120, QStringLiteral("wav"));
    s.title = QStringLiteral("Outside ") + id;
    return s; // no local record yet
}
} // namespace

class TestSimilarSongs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before any text set is chosen the local entry has its Chinese name.
    void initTestCase()
    {
        // This has to run before any locale is set in the process. It does, because Qt Test calls
        // initTestCase() ahead of the first init().
        QVERIFY(!appLocaleLoaded());
        QCOMPARE(localDeviceEntries().first().name, QStringLiteral("本机"));
    }
    // Set before each case and not just once, because theDeviceLists() switches to Chinese on its
    // way.
    void init() { setAppLocale(AppLocale::En); }

    void playNextGoesRightAfterTheCurrentSong_data()
    {
        // The mode travels through the table as an int and is cast back to PlayMode where it is
        // used.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("current");
        QTest::newRow("in order, first") << int(PlayMode::all) << 0;
        QTest::newRow("in order, middle") << int(PlayMode::all) << 4;
        // With ten songs, index 9 is the end of the queue, so the new song has to be appended and
        // not wrapped round to the front.
        QTest::newRow("in order, last") << int(PlayMode::all) << 9;
        QTest::newRow("shuffled") << int(PlayMode::shuffle) << 3;
        QTest::newRow("repeat one") << int(PlayMode::one) << 7;
    }
    void playNextGoesRightAfterTheCurrentSong()
    {
        QFETCH(int, mode);
        QFETCH(int, current);
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(10);
        rig.startPlayer();
        startQueue(rig, songs, current, PlayMode(mode));
        const QString playing = rig.player->currentTrack()->id;
        const QStringList before = playOrder(*rig.player);
        // The place in play order, which under shuffle need not be the index 3 the queue was
        // started with. The song is expected at the next place; for the last of ten that is index
        // 10, an append.
        const int at = before.indexOf(playing);

        const Song song = outsider(QStringLiteral("x1"));
        insertSongAfterCurrent(*rig.player, song);
        QStringList expected = before;
        expected.insert(at + 1, song.id);
        QCOMPARE(playOrder(*rig.player), expected);
        // Inserting must leave the current song playing.
        QCOMPARE(rig.player->currentTrack()->id, playing);
        // The song got a local record of its own.
        QVERIFY(rig.library().loadLocalSongInfo(song.id).has_value());
        // Next is the inserted song, whatever the order.
        if (PlayMode(mode) != PlayMode::one) {
            auto skip = rig.player->skipToNext();
            // The skip is a task that may finish later, so the current track is polled.
            QTRY_COMPARE(rig.player->currentTrack()->id, song.id);
        }
    }

    // A tap on a song outside the queue queues it next and plays it; one in the
    // queue is jumped to without a second copy.
    void aTapPlaysTheSong()
    {
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(6);
        rig.startPlayer();
        // Shuffle makes this the harder case: the tapped song must play next even though the order
        // is mixed.
        startQueue(rig, songs, 1, PlayMode::shuffle);
        const Song song = outsider(QStringLiteral("x2"));
        auto tap = playSuggestedSong(*rig.player, song);
        // Runs the event loop until the task is done, for at most five seconds.
        QVERIFY(QTest::qWaitFor([&] { return tap.isReady(); }, 5000));
        QCOMPARE(rig.player->currentTrack()->id, song.id);
        // Six songs and the tapped one make seven. The second tap is on a song already queued, so
        // the size must stay at seven.
        QCOMPARE(rig.player->queue()->size(), 7);
        auto again = playSuggestedSong(*rig.player, songs[4]);
        QVERIFY(QTest::qWaitFor([&] { return again.isReady(); }, 5000));
        QCOMPARE(rig.player->currentTrack()->id, songs[4].id);
        QCOMPARE(rig.player->queue()->size(), 7);
    }

    // similar and hot say how many songs the sources return; the columns from headings on say what
    // the panel must show for them.
    void theSections_data()
    {
        QTest::addColumn<bool>("similarShown");
        QTest::addColumn<int>("similar");
        QTest::addColumn<int>("hot");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<int>("spinners");
        QTest::addColumn<int>("noData");
        QTest::addColumn<int>("rows");
        // The source offers three similar songs, but the section is turned off, so just the four
        // hot ones become rows.
        QTest::newRow("AudioStation: no similar section")
            << false << 3 << 4 << false << QStringList{"Hot Songs"} << 0 << 0 << 4;
        // Hot songs are cut at ten: 2 + 10 = 12 rows out of the 16 offered.
        QTest::newRow("more than ten hot songs") << true << 2 << 14 << false
                                                 << QStringList{"Similar Songs", "Hot Songs"} << 0 << 0 << 12;
        // The hot songs source answers without delay, yet both sections are expected to show a
        // spinner while the similar songs are still out.
        QTest::newRow("loading, nothing yet") << true << 0 << 0 << true
                                              << QStringList{"Similar Songs", "Hot Songs"} << 2 << 0 << 0;
        // An empty answer swaps each spinner for a no-data label; the headings stay.
        QTest::newRow("loaded, nothing found") << true << 0 << 0 << false
                                               << QStringList{"Similar Songs", "Hot Songs"} << 0 << 2 << 0;
    }
    void theSections()
    {
        QFETCH(bool, similarShown);
        QFETCH(int, similar);
        QFETCH(int, hot);
        QFETCH(bool, loading);
        QFETCH(QStringList, headings);
        QFETCH(int, spinners);
        QFETCH(int, noData);
        QFETCH(int, rows);
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(4);
        rig.startPlayer();
        startQueue(rig, songs, 0, PlayMode::all);
        QList<Song> similarSongs, hotSongs;
        for (int i = 0; i < similar; ++i)
            similarSongs << outsider(QStringLiteral("sim%1").arg(i));
        for (int i = 0; i < hot; ++i)
            hotSongs << outsider(QStringLiteral("hot%1").arg(i));
        bool answer = !loading;
        SuggestionTabData::Sources sources;
        sources.isOnline = [] { return true; };
        sources.similarSongs = [&](QString, int) -> QCoro::Task<Result<QList<Song>>> {
            // Sleeps on the rig's clock, which moves when the test advances it. The loading state
            // therefore holds for as long as the checks need it, without real waiting.
            while (!answer)
                co_await rig.clock.sleep(std::chrono::milliseconds(10));
            co_return similarSongs;
        };
        sources.artistSongs = [&](PlayableTrack) -> QCoro::Task<QList<Song>> { co_return hotSongs; };
        SuggestionTabData data(*rig.player, sources);
        SimilarSongsPanel panel(data, *rig.player, similarShown, QFont());
        panel.resize(400, 2000);
        QCoreApplication::processEvents();
        QStringList shown;
        for (QLabel *l : panel.findChildren<QLabel *>(QStringLiteral("suggestionHeading")))
            shown << l->text();
        QCOMPARE(shown, headings);
        // Widgets are found by object name, so those names are part of what the panel must keep.
        QCOMPARE(panel.findChildren<QProgressBar *>(QStringLiteral("suggestionSpinner")).size(), spinners);
        QCOMPARE(panel.findChildren<QLabel *>(QStringLiteral("suggestionNoData")).size(), noData);
        QCOMPARE(panel.findChildren<QPushButton *>(QStringLiteral("suggestionRow")).size(), rows);
        // Lets the waiting loop end while the locals it captured by reference still exist. The 20
        // ms advanced below cover one sleep of 10 ms.
        answer = true;
        if (loading)
            rig.clock.advance(std::chrono::milliseconds(20)); // the answer arrives; nothing else to check
    }

    // A song already queued has no play-next button; pressing it on one that is
    // not queues it and the button goes.
    void thePlayNextButton()
    {
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(4);
        rig.startPlayer();
        startQueue(rig, songs, 0, PlayMode::all);
        SuggestionTabData::Sources sources;
        // Offline, so no similarSongs source is supplied; the hot songs still come from
        // artistSongs.
        sources.isOnline = [] { return false; };
        // One song that is in the queue and one that is not, so exactly one play-next button is
        // expected.
        const QList<Song> hot{songs[2], outsider(QStringLiteral("x3"))};
        sources.artistSongs = [hot](PlayableTrack) -> QCoro::Task<QList<Song>> { co_return hot; };
        SuggestionTabData data(*rig.player, sources);
        SimilarSongsPanel panel(data, *rig.player, false, QFont());
        QCoreApplication::processEvents();
        QList<QPushButton *> adds = panel.findChildren<QPushButton *>(QStringLiteral("suggestionAdd"));
        QCOMPARE(adds.size(), 1);
        adds.first()->click();
        QCoreApplication::processEvents();
        // The current song is at index 0, so play next means index 1.
        QCOMPARE(rig.player->queue()->itemAt(1)->id, QStringLiteral("x3"));
        // Rows replaced by a rebuild stay among the children until they are deleted, so the count
        // reaches zero a little later.
        QTRY_COMPARE(panel.findChildren<QPushButton *>(QStringLiteral("suggestionAdd")).size(), 0);
    }

    // Each song's cover is asked for once, whatever rebuilds follow; a cover
    // that arrives replaces the glyph, a failed one leaves the placeholder.
    void theCovers()
    {
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(2);
        rig.startPlayer();
        startQueue(rig, songs, 0, PlayMode::all);
        SuggestionTabData::Sources sources;
        sources.isOnline = [] { return false; };
        const QList<Song> hot{outsider(QStringLiteral("withCover")), outsider(QStringLiteral("noCover"))};
        sources.artistSongs = [hot](PlayableTrack) -> QCoro::Task<QList<Song>> { co_return hot; };
        SuggestionTabData data(*rig.player, sources);
        QStringList asked;
        SongCoverFetch fetch = [&](Song song) -> QCoro::Task<QImage> {
            // Noted before the sleep, so a second request made while the first is still out would
            // show up in the list.
            asked << song.id;
            // Holds both answers back until the test advances the clock, which keeps the loading
            // state in place for the checks.
            co_await rig.clock.sleep(std::chrono::milliseconds(10));
            if (song.id != QStringLiteral("withCover"))
                co_return QImage(); // the fetch failed
            QImage red(40, 40, QImage::Format_RGB32);
            red.fill(Qt::red);
            co_return red;
        };
        SimilarSongsPanel panel(data, *rig.player, false, QFont(), fetch);
        QCoreApplication::processEvents();
        // The newest row of the song: a rebuild's old rows linger until deleted.
        const auto coverLabel = [&panel](const QString &id) -> QLabel * {
            // The loop does not stop at a match, so the last one found wins.
            QLabel *found = nullptr;
            for (QLabel *l : panel.findChildren<QLabel *>(QStringLiteral("suggestionCover")))
                if (l->property("songId").toString() == id)
                    found = l;
            return found;
        };
        // The rows appear once the hot songs have arrived, so their labels are waited for.
        QTRY_VERIFY(coverLabel(QStringLiteral("noCover")));
        // While loading, both rows show the glyph.
        for (const QString &id : {QStringLiteral("withCover"), QStringLiteral("noCover")}) {
            QLabel *label = coverLabel(id);
            QVERIFY(label);
            QCOMPARE(label->text(), QString(QChar(glyph::graphicEq)));
        }
        panel.rebuild(); // a rebuild while the answers are out asks nothing again
        QCoreApplication::processEvents();
        // 20 ms pass both sleeps of 10 ms, so the good and the failed answer arrive together.
        rig.clock.advance(std::chrono::milliseconds(20));
        QCoreApplication::processEvents();
        // A failed fetch leaves a null image and no error to handle.
        QVERIFY(panel.coverOf(QStringLiteral("noCover")).isNull());
        QVERIFY(!panel.coverOf(QStringLiteral("withCover")).isNull());
        QLabel *withCover = coverLabel(QStringLiteral("withCover"));
        QVERIFY(withCover);
        // The label shows either a picture or the glyph, so the text must be gone once the cover
        // is there.
        QVERIFY(!withCover->pixmap().isNull());
        QVERIFY(withCover->text().isEmpty());
        QLabel *noCover = coverLabel(QStringLiteral("noCover"));
        QVERIFY(noCover);
        QVERIFY(noCover->pixmap().isNull());
        QCOMPARE(noCover->text(), QString(QChar(glyph::graphicEq)));
        panel.rebuild(); // a rebuild after keeps the cover and still asks nothing
        QCoreApplication::processEvents();
        withCover = coverLabel(QStringLiteral("withCover"));
        QVERIFY(withCover && !withCover->pixmap().isNull());
        // The order of asking does not matter, so the list is sorted. Two entries after two
        // rebuilds mean one request per song, and that the failed one was not tried again.
        asked.sort();
        QCOMPARE(asked, (QStringList{QStringLiteral("noCover"), QStringLiteral("withCover")}));
    }

    void theControlRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sideButtons");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("glyph");
        // The side buttons need more than 252: they are hidden at this width and shown at 253 in
        // the next row. The first song has nothing before it, so previous is off.
        QTest::newRow("252 wide, first song") << 252 << 0 << int(PlayMode::all) << false << false << true
                                              << int(glyph::repeat);
        QTest::newRow("253 wide, middle") << 253 << 1 << int(PlayMode::all) << true << true << true << int(glyph::repeat);
        // Index 2 is the last of three songs. The repeat glyph is shown, yet next is disabled.
        QTest::newRow("last song in order") << 400 << 2 << int(PlayMode::all) << true << true << false
                                            << int(glyph::repeat);
        QTest::newRow("repeat one") << 400 << 1 << int(PlayMode::one) << true << true << true << int(glyph::repeatOne);
        QTest::newRow("shuffled") << 400 << 1 << int(PlayMode::shuffle) << true << true << true << int(glyph::shuffle);
    }
    void theControlRow()
    {
        QFETCH(int, width);
        QFETCH(int, current);
        QFETCH(int, mode);
        QFETCH(bool, sideButtons);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // In this function glyph is the expected code point and hides the namespace of the same
        // name.
        QFETCH(int, glyph);
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(3);
        rig.startPlayer();
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.player, host, rig.settings());
        QWidget page; // the row gets the width the page gives it
        // The page is the parent and deletes the row, so the row is created with new and used
        // through a reference.
        auto &row = *new NowPlayingControlsRow(*rig.player, host, actions, &page);
        page.resize(600, 200);
        // isVisible() is false for a child of a hidden window, so the page has to be shown before
        // the buttons are checked.
        page.show();
        row.setGeometry(0, 0, width, 104);
        startQueue(rig, songs, current, PlayMode(mode));
        // The queue was started after the row was built, so the row is brought up to date before
        // anything is read.
        row.refresh();
        QCOMPARE(row.modeButton()->isVisible(), sideButtons);
        QCOMPARE(row.queueButton()->isVisible(), sideButtons);
        // Under shuffle the song's neighbours depend on the mixed order, so the previous and next
        // columns are not checked for that row.
        if (PlayMode(mode) != PlayMode::shuffle) {
            QCOMPARE(row.previousButton()->isEnabled(), previous);
            QCOMPARE(row.nextButton()->isEnabled(), next);
        }
        QCOMPARE(row.modeButton()->text(), QString(QChar(char16_t(glyph))));
        // The colours are written as #RRGGBB or #AARRGGBB. "color: #ffffff" does not occur inside
        // "color: #62ffffff", so contains() tells the two states apart.
        if (PlayMode(mode) != PlayMode::shuffle) // an enabled button is white, a disabled one at 38 %
            QVERIFY(row.previousButton()->styleSheet().contains(previous ? QStringLiteral("color: #ffffff")
                                                                         : QStringLiteral("color: #62ffffff")));
    }

    // The mode button steps all, shuffle, one and back, and the icon follows.
    void theModeButtonCycles()
    {
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(3);
        rig.startPlayer();
        startQueue(rig, songs, 0, PlayMode::all);
        FakePlayerViewsHost host;
        NowPlayingActions actions(*rig.player, host, rig.settings());
        NowPlayingControlsRow row(*rig.player, host, actions);
        QList<PlayMode> seen;
        // Three clicks go once round the cycle, so the last one has to land on the mode it started
        // from.
        for (int i = 0; i < 3; ++i) {
            row.modeButton()->click();
            // The mode is read from the queue, so the click must have reached the player before
            // the row is refreshed.
            seen << rig.player->queue()->playMode;
            row.refresh();
            QCOMPARE(row.modeButton()->text(), QString(QChar(playModeGlyph(seen.last()))));
        }
        QCOMPARE(seen, (QList<PlayMode>{PlayMode::shuffle, PlayMode::one, PlayMode::all}));
    }

    void theDeviceLists()
    {
        // A cast backend that has found nothing has an empty list, not an error.
        QVERIFY(NullCastClient().devices().isEmpty());
        const QList<PlaybackDevice> local = localDeviceEntries();
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.first(), (PlaybackDevice{PlayerBackendKind::local, false, QStringLiteral("local"),
                                               QStringLiteral("Current Device")}));
        // The name is looked up at each call, so the switch shows in the next list; local, made
        // earlier, keeps its English name.
        setAppLocale(AppLocale::Zh);
        QCOMPARE(localDeviceEntries().first().name, QStringLiteral("本机"));

        // The stream carries the lists of device events only.
        PlayerEvents events;
        QSignalSpy lists(&events, &PlayerEvents::playableDevicesChanged);
        PlayerEvent playing;
        playing.kind = PlayerEventKind::playing;
        // The list is filled in on purpose: the event's kind has to decide, not whether it carries
        // devices.
        playing.devices = local; // not a device event: ignored
        events.post(playing);
        PlayerEvent devices;
        devices.kind = PlayerEventKind::playableDevices;
        devices.devices = local;
        events.post(devices);
        // Two events were posted, and the one of kind playableDevices made the signal.
        QCOMPARE(lists.count(), 1);
        QCOMPARE(lists.first().first().value<QList<PlaybackDevice>>(), local);
        // The helper applies the same rule as the stream and gives an empty list for a playing
        // event, although its devices field is filled.
        QVERIFY(playerEventDevices(playing).isEmpty());
    }
};

// The panels and rows are widgets, so a full GUI application object is needed here.
QTEST_MAIN(TestSimilarSongs)
#include "tst_similarsongs.moc"
