/*
 * Checks the song list from the inside out: the controller's filter, selection and page key, then
 * the pure functions for counts, row faces and menu entries, and last the real view with mouse
 * clicks. Most controller tests start from the same five songs, whose ids 1 to 5 match their
 * order, so a position is the id minus one while no filter is set. Selections and taps are given
 * as positions in the visible list and have to be translated whenever the filter or the songs
 * change. Each slot builds its own controller and depends on no other slot.
 */
#include "app/AppState.h"
#include "pages/songlist/SongItemMenu.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListView.h"
#include "pages/songlist/SongListWidgets.h"
#include "pages/songlist/DownloadsHeader.h"
#include "core/Texts.h"
#include "pages/songlist/SongRowRules.h"

#include "SongListFixture.h"

#include <QtTest>

using namespace lumora;
using lumora::test::idsOf;
using lumora::test::listSong;

namespace {

// Arguments are id, title, artist and album. The texts are chosen for the filter rows: "ab" occurs
// in the artist of 2 and the album of 3, "Red" is the album of both 2 and 4, and 5 has the
// umlauts.
QList<Song> fiveSongs()
{
    return {listSong("1", "Alpha", "Xy", "Blue"), listSong("2", "Beta", "Ab Band", "Red"),
            listSong("3", "Gamma", "Zed", "The AB Album"), listSong("4", "Delta", "Zed", "Red"),
            listSong("5", "Ölmanach", "Qu", "Grün")};
}

} // namespace

class TestSongListController : public QObject {
    Q_OBJECT
private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("visible");
        // Only spaces count as no filter, although a filter with other text keeps its spaces, as
        // the row " red" shows.
        QTest::newRow("blank shows all") << "   " << QStringList{"1", "2", "3", "4", "5"};
        // Song 2 matches by its artist "Ab Band", song 3 by its album "The AB Album".
        QTest::newRow("album matches, case folded") << "ab" << QStringList{"2", "3"};
        QTest::newRow("title") << "DELTA" << QStringList{"4"};
        // The leading space is part of the search text, and no field has a space before "red".
        QTest::newRow("not trimmed") << " red" << QStringList{};
        QTest::newRow("umlaut folds") << "ölm" << QStringList{"5"};
        // Song 4 has artist "Zed" and album "Red". Searching the fields joined together without a
        // separator would find it by mistake.
        QTest::newRow("no match across fields") << "zedred" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, visible);
        SongListController list("all_music", fiveSongs());
        list.setFilterText(filter);
        QCOMPARE(idsOf(list.visibleSongs()), visible);
        QCOMPARE(list.visibleCount(), visible.size());
    }

    // One controller goes through all the steps while a new one is filtered once per step, so
    // anything carried over from the previous filter shows up as a difference.
    void narrowingAndWideningAgree()
    {
        SongListController list("all_music", fiveSongs());
        // Narrows from "e" (songs 1 to 4) to "elt" (song 4), widens again to the empty filter,
        // then narrows from "a" (all five) to "al" (songs 1 and 3). Widening has to bring back
        // songs that the narrower step dropped.
        for (const char *step : {"e", "el", "elt", "el", "", "a", "al"}) {
            list.setFilterText(step);
            SongListController fresh("all_music", fiveSongs());
            fresh.setFilterText(step);
            QCOMPARE(idsOf(list.visibleSongs()), idsOf(fresh.visibleSongs()));
        }
    }

    void pageKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no id") << "search" << QString() << "search";
        // A blank id differs from a missing one here: it reaches the controller as a value and
        // must still add nothing to the key.
        QTest::newRow("blank id") << "folder" << "  " << "folder";
        QTest::newRow("id") << "search" << "rock" << "search=rock";
    }
    void pageKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // A null string stands for no id. The blank one isn't null and is passed on as it is.
        SongListController list(key, {}, id.isNull() ? std::nullopt : std::optional<QString>(id));
        QCOMPARE(list.pageKey(), expected);
        // The play state uses the same key, so a playing queue can be matched to the page it came
        // from.
        QCOMPARE(list.playState().queueId(), expected);
    }

    void selectionFollowsFilter()
    {
        SongListController list("all_music", fiveSongs());
        list.toggleSelectMode();
        list.toggleSelected(3); // Delta
        list.toggleSelected(1); // Beta
        list.toggleSelected(0); // Alpha
        list.setFilterText("e"); // Beta, Delta (Alpha has no "e"... Alpha: no) and Blue has e
        // Visible: Alpha (album Blue), Beta, Delta (Red), Gamma? (The AB Album has e) -> all with "e"
        QStringList selected = list.selectedSongIds();
        // The ids come in the order they were picked, not in list order. "e" hides only song 5,
        // which wasn't selected, so all three picks survive.
        QCOMPARE(selected, (QStringList{"4", "2", "1"}));
        list.setFilterText("delta");
        // Delta is now the only visible row, so its position went from 3 to 0 while the selected
        // song stayed the same.
        QCOMPARE(list.selectedPositions(), QList<int>{0});
        QCOMPARE(list.selectedSongIds(), QStringList{"4"});
        // Hidden songs left the selection for good.
        list.setFilterText("");
        QCOMPARE(list.selectedSongIds(), QStringList{"4"});
        // With all rows back, Delta is at 3 again: positions are worked out anew for the current
        // view.
        QCOMPARE(list.selectedPositions(), QList<int>{3});
    }

    // A reload must keep the selection by song id, since the same position may hold another song
    // afterwards.
    void reloadKeepsSelectedSongs()
    {
        SongListController list("all_music", fiveSongs());
        list.toggleSelectMode();
        list.toggleSelected(4);
        list.toggleSelected(0);
        QList<Song> reloaded = fiveSongs();
        // Reversed the order is 5, 4, 3, 2, 1. Without the first it is 4, 3, 2, 1, which puts song
        // 1 at position 3.
        std::reverse(reloaded.begin(), reloaded.end());
        reloaded.removeAt(0); // song 5 is gone
        list.setSongs(reloaded);
        // Song 5 was selected as well, but left the selection together with the list.
        QCOMPARE(list.selectedSongIds(), QStringList{"1"});
        QCOMPARE(list.selectedPositions(), QList<int>{3});
    }

    void selectAll()
    {
        SongListController empty("all_music", {});
        // Nothing is left unselected in an empty list, so it counts as fully selected.
        QVERIFY(empty.isAllSelected());
        SongListController list("all_music", fiveSongs());
        list.toggleSelected(1);
        list.toggleSelected(2);
        QVERIFY(!list.isAllSelected());
        // From a partial selection the toggle fills up to all rows; only from a full one does it
        // clear.
        list.toggleSelectAll();
        QCOMPARE(list.selectedPositions(), (QList<int>{0, 1, 2, 3, 4}));
        list.toggleSelectAll();
        QVERIFY(list.selectedPositions().isEmpty());
        // Toggling the same row twice has to leave no trace of it.
        list.toggleSelected(2);
        list.toggleSelected(2);
        QVERIFY(list.selectedPositions().isEmpty());
        list.toggleSelected(9); // outside the list: ignored
        QVERIFY(list.selectedPositions().isEmpty());
    }

    void selectModeShowsAndClearsTheBar()
    {
        AppState state(1);
        QWidget bar;
        SongListController list("all_music", fiveSongs());
        // Set before select mode starts, as the controller hands the bar to this host.
        list.setActionBarHost(&state);
        list.toggleSelectMode(&bar);
        QVERIFY(list.selectMode());
        QCOMPARE(state.bottomActionBar(), &bar);
        list.toggleSelected(2);
        // Leaving needs no bar. It ends the mode, clears the selection and takes the bar away from
        // the state.
        list.toggleSelectMode();
        QVERIFY(!list.selectMode());
        QVERIFY(list.selectedPositions().isEmpty());
        QCOMPARE(state.bottomActionBar(), nullptr);
        // A page that goes in select mode takes its bar along; the state
        // tells its listeners after the current frame.
        QSignalSpy changes(&state, &AppState::bottomActionBarChanged);
        {
            QWidget page;
            // The page owns the bar. At the end of the block the controller is destroyed first,
            // then the page and the bar with it.
            auto *pageBar = new QWidget(&page);
            SongListController other("all_music", fiveSongs());
            other.setActionBarHost(&state);
            other.toggleSelectMode(pageBar);
            // The spy was created after the first bar had gone, so this one change is the new bar
            // being shown.
            QCOMPARE(changes.size(), 1);
        }
        QCOMPARE(state.bottomActionBar(), nullptr);
        // The getter already returns null, but the signal is still to come, so a listener isn't
        // called in the middle of the page's destruction.
        QCOMPARE(changes.size(), 1);
        // Runs the event loop until the delayed signal arrives.
        QTRY_COMPARE(changes.size(), 2);
    }

    void compactCounts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1.0k";
        QTest::newRow("12345") << qint64(12345) << "12.3k";
        // The unit is chosen before rounding: 999999 is below a million, so it is divided by 1000,
        // and 999.999 rounds to 1000.0.
        QTest::newRow("999999") << qint64(999999) << "1000.0k";
        QTest::newRow("1000000") << qint64(1000000) << "1.0m";
    }
    void compactCounts()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(compactCount(n), text);
    }

    void rowFaces()
    {
        // One song and one state are changed step by step from here on, so each check also depends
        // on the assignments before it.
        Song s = listSong("1", "T", "Art", "Alb");
        s.track = std::nullopt;
        s.discNumber = 0;
        const auto album = SongRowListFlags::ofListKey("album");
        SongRowState state;
        state.position = 999;
        auto face = songRowFace(s, album, state);
        // An album row without a track number shows 1 and not its position, which is 999 here.
        QCOMPARE(face.numberText, QString("1"));
        QCOMPARE(face.leading, SongRowFace::Leading::number);
        QCOMPARE(face.tags, (QStringList{"mp3", "320K"}));
        QCOMPARE(face.subtitle, QString("Art - Alb"));
        QCOMPARE(face.numberColour, SongRowFace::NumberColour::fresh);

        s.discNumber = 2;
        // Disc 0 gave a plain number above; with disc 2 the badge takes its place.
        QCOMPARE(songRowFace(s, album, state).leading, SongRowFace::Leading::discBadge);
        face = songRowFace(s, SongRowListFlags::ofListKey("all_music"), state);
        // Positions start at 0, so 999 is shown as number 1000, which the compact form writes as
        // "1.0k".
        QCOMPARE(face.numberText, QString("1.0k"));

        // Size 0: one tag whatever the suffix and bit rate.
        s.size = 0;
        face = songRowFace(s, SongRowListFlags::ofListKey("all_music"), state);
        QVERIFY(face.unknownSize);
        QCOMPARE(face.tags.size(), 1);

        // Local music: the file's extension, no bit rate, the size text.
        s.size = 10;
        s.localFileSuffix = "flac";
        s.localInfo = LocalSongInfo("1");
        s.localInfo->cachedFilePath = "x.flac";
        s.localInfo->sizeText = "3 MB";
        face = songRowFace(s, SongRowListFlags::ofListKey("local_music"), state);
        // The file suffix "flac" takes the place of the "mp3" seen before, and the size text that
        // of the bit rate.
        QCOMPARE(face.tags, (QStringList{"flac", "3 MB"}));
        QVERIFY(face.showCached);

        // Select mode: check box even for the playing song, no menu button;
        // offline and uncached: selectable but not playable.
        state.selectMode = true;
        // Playing and unavailable are set together, so that the checks show which of them wins in
        // each mode.
        state.isCurrent = state.isPlaying = true;
        state.available = false;
        face = songRowFace(s, album, state);
        QCOMPARE(face.leading, SongRowFace::Leading::checkBox);
        QVERIFY(!face.showMore);
        QVERIFY(face.tappable);
        state.selectMode = false;
        face = songRowFace(s, album, state);
        QCOMPARE(face.leading, SongRowFace::Leading::playing);
        // The song still has a cached file path, yet the row can't be tapped: the state's
        // availability decides, not the song.
        QVERIFY(!face.tappable);

        // Without an artist the album stands alone, with no dash before it.
        QCOMPARE(songSubtitle("", "Alb"), QString("Alb"));
        // A blank album gets no dash either, but a trailing space remains after the artist.
        QCOMPARE(songSubtitle("Art", " "), QString("Art "));
        QVERIFY(!songRowFace(s, SongRowListFlags::ofListKey("starred_music"), state).showHeart);
    }

    // The expected text lists the entries in menu order, so a row checks both which entries appear
    // and where they stand.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("starred");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("favourite");
        QTest::addColumn<QString>("expected");
        const int sub = int(ServerKind::subsonic), jf = int(ServerKind::jellyfin), as = int(ServerKind::audioStation);
        QTest::newRow("subsonic uncached") << "all_music" << sub << false << false << "" << "star next download add artist album info";
        // Unlike Subsonic, Jellyfin offers deletion for a song that isn't cached, next to the
        // download.
        QTest::newRow("jellyfin uncached") << "all_music" << jf << false << false << "" << "star next download delete add artist album info";
        // For a cached song, deletion replaces the download.
        QTest::newRow("cached everywhere") << "all_music" << sub << false << true << "" << "star next delete add artist album info";
        // Without a favourites id AudioStation gets no star entry. The list is an album page, so
        // the album entry is left out too.
        QTest::newRow("audiostation without favourites") << "album=1" << as << false << false << "" << "next download add artist info";
        // A favourites id brings the star back, and the artist's own page leaves out the artist
        // entry.
        QTest::newRow("audiostation with favourites") << "artist_song" << as << false << false << "9" << "star next download add album info";
        // Only a playlist page offers removal from the list. The part after the equals sign is the
        // page's id, as in pageKey.
        QTest::newRow("jellyfin playlist, starred, cached") << "song_list=3" << jf << true << true << "" << "unstar next delete add remove artist album info";
    }
    void menuEntries()
    {
        QFETCH(QString, listKey);
        QFETCH(int, kind);
        QFETCH(bool, starred);
        QFETCH(bool, cached);
        QFETCH(QString, favourite);
        QFETCH(QString, expected);
        Song s = listSong("1", "T");
        // Any timestamp marks the song as starred.
        if (starred)
            s.starred = QDateTime::currentDateTime();
        if (cached) {
            s.localInfo = LocalSongInfo("1");
            s.localInfo->cachedFilePath = "a.mp3";
        }
        // An action missing here would add an empty name and so a double space, which fails the
        // comparison.
        const QHash<SongAction, QString> names{
            {SongAction::star, "star"}, {SongAction::unStar, "unstar"}, {SongAction::nextPlay, "next"},
            {SongAction::download, "download"}, {SongAction::remove, "delete"}, {SongAction::addSongList, "add"},
            {SongAction::removeFromSongList, "remove"}, {SongAction::artist, "artist"}, {SongAction::album, "album"},
            {SongAction::songInfo, "info"}};
        QStringList got;
        for (const SongMenuEntry &e : SongItemMenu::entries(s, SongRowListFlags::ofListKey(listKey), ServerKind(kind),
                                                            favourite.isEmpty() ? std::nullopt
                                                                                : std::optional<QString>(favourite)))
            got.append(names.value(e.action));
        QCOMPARE(got.join(' '), expected);
        QCOMPARE(SongItemMenu::title(s).endsWith(QString::fromUtf8("：T")), true);
    }

    // Offscreen: a tap on a row reports its visible position, the "more"
    // area opens the menu, an unavailable song ignores taps outside select mode.
    void viewTapsAndMenu()
    {
        SongListController list(QStringLiteral("all_music"), fiveSongs());
        // Captured by reference, so changing it later affects the next tap without building the
        // context again.
        bool online = true;
        SongRowContext context;
        context.queueId = [] { return std::optional<QString>(); };
        context.currentSongId = [] { return QString(); };
        context.playing = [] { return false; };
        // Offline only song 2, Beta, is available, as if it were the one cached song.
        context.available = [&online](const Song &s) { return online || s.id == QLatin1String("2"); };
        context.powerSave = [] { return false; };
        SongListView view(list, context);
        view.resize(600, 400);
        view.show();
        // The clicks below use row rectangles, which need a view that has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy taps(&view, &SongListView::songTapped);
        QSignalSpy menus(&view, &SongListView::moreTapped);
        list.setFilterText(QStringLiteral("ab")); // Beta (Ab Band), Gamma (The AB Album)
        QCOMPARE(list.visibleCount(), 2);
        const QRect second = view.visualRect(view.model()->index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center() - QPoint(100, 0));
        QCOMPARE(taps.size(), 1);
        // Gamma is at index 2 of the full list but at 1 of the filtered one, and the view reports
        // the latter.
        QCOMPARE(taps.first().first().toInt(), 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, SongRowDelegate::moreRect(second).center());
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.first().first().toInt(), 1);

        online = false;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center() - QPoint(100, 0));
        QCOMPARE(taps.size(), 1); // Gamma is not cached
        // Still filtered, so row 0 is Beta.
        const QRect first = view.visualRect(view.model()->index(0, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first.center() - QPoint(100, 0));
        QCOMPARE(taps.size(), 2); // Beta is
        list.toggleSelectMode();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center() - QPoint(100, 0));
        QCOMPARE(taps.size(), 3); // select mode: any row
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, SongRowDelegate::moreRect(second).center());
        QCOMPARE(menus.size(), 1); // no menu in select mode
    }

    void headerTexts()
    {
        // The locale is application-wide state, so the test sets it before each group of texts it
        // compares.
        setAppLocale(AppLocale::En);
        QCOMPARE(SongListHeader::countText(0), QStringLiteral(" (Total 0)"));
        // With nothing queued the number in brackets is left out, while the song count above does
        // show its zero.
        QCOMPARE(DownloadsHeader::titleText(0), QStringLiteral("Downloading"));
        QCOMPARE(DownloadsHeader::titleText(3), QStringLiteral("Downloading(3)"));
        DownloadsHeader downloads;
        QCOMPARE(downloads.startOrPauseText(), QStringLiteral("Start All"));
        // The first value is the number of active downloads, which turns "Start All" into "Pause
        // All". The second becomes the header's height.
        downloads.setValues({2, 50});
        QCOMPARE(downloads.startOrPauseText(), QStringLiteral("Pause All"));
        QCOMPARE(downloads.height(), 50);
        setAppLocale(AppLocale::Zh);
        QCOMPARE(SongListHeader::countText(12), QStringLiteral(" (共12首)"));
    }
};

// The view, the bars and the downloads header are widgets and need a full application object.
QTEST_MAIN(TestSongListController)
#include "tst_songlistcontroller.moc"
