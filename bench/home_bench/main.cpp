// Discover tab speed on a generated library of 100,000 songs, 10,000 albums
// and 10,000 artists (LUMORA_BENCH_SONGS changes the song count). Prints
// "name: value unit" lines. Run with QT_QPA_PLATFORM=offscreen.
#include "BenchOutput.h"

#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ShellSettings.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/home/HomePage.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "pages/songlist/SongListPage.h"
#include "pages/songlist/SongListPageController.h"
#include "pages/songlist/SongListView.h"
#include "pages/songlist/SongPagesRegistration.h"
#include "playback/PlaybackFixture.h"
#include "support/ShotSupport.h"
#include "support/FakeClock.h"
#include "support/SettingsFixture.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <random>

using namespace lumora;

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1.0e6;
}

// Saves artists, albums and songs whose ids agree by construction. With 10,000 albums and 10,000
// artists, song 12,345 lands on album 2,345 and artist 2,345, and that album names the same
// artist. At 100,000 songs each album has 10. The constant seed repeats the same play data on each
// run with the same standard library.
void generate(LocalLibraryQueries &library, int songCount)
{
    std::mt19937 rng(11);
    const int albums = 10'000, artists = 10'000;
    QList<Artist> artistRows;
    for (int i = 0; i < artists; ++i) {
        Artist a;
        a.id = QStringLiteral("ar%1").arg(i);
        a.name = QStringLiteral("Artist %1").arg(i);
        artistRows << a;
    }
    library.saveArtists(artistRows);
    QList<Album> albumRows;
    for (int i = 0; i < albums; ++i) {
        Album a;
        a.id = QStringLiteral("al%1").arg(i);
        a.title = QStringLiteral("Album %1").arg(i);
        a.artist = QStringLiteral("Artist %1").arg(i % artists);
        a.artistId = QStringLiteral("ar%1").arg(i % artists);
        a.year = 1980 + i % 40;
        a.coverArtId = a.id;
        // Ten minutes apart, so creation times are distinct and al9999 is the newest album.
        a.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i * 600);
        albumRows << a;
    }
    library.saveAlbums(albumRows);
    QList<Song> songs;
    songs.reserve(songCount);
    for (int i = 0; i < songCount; ++i) {
        Song s;
        s.id = QStringLiteral("s%1").arg(i);
        s.title = QStringLiteral("Song %1").arg(i);
        s.album = QStringLiteral("Album %1").arg(i % albums);
        s.albumId = QStringLiteral("al%1").arg(i % albums);
        s.artist = QStringLiteral("Artist %1").arg(i % artists);
        s.artistId = QStringLiteral("ar%1").arg(i % artists);
        s.type = QStringLiteral("music");
        // Adding the index gives each song a different size.
        s.size = 4'000'000 + i;
        s.duration = 150 + i % 200;
        s.bitRate = 320;
        s.suffix = QStringLiteral("mp3");
        s.track = i % 12 + 1;
        s.path = s.artist + QLatin1Char('/') + s.album + QLatin1Char('/') + s.title + QStringLiteral(".mp3");
        s.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i * 60);
        // One song in twenty has been played.
        if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) {
            // Count and time are set together, so a song is either played with both or keeps the
            // defaults of both. At 100,000 songs about 5,000 are played.
            s.playCount = std::uniform_int_distribution<int>(1, 200)(rng);
            s.lastPlayTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(std::uniform_int_distribution<int>(0, 1'000'000)(rng));
        }
        s.fillSortLetters();
        // The song is moved into the list, so everything that reads or fills it has to come before
        // this line.
        songs.append(std::move(s));
    }
    library.saveSongs(songs);
}

// Mean and worst time of one measurement, in milliseconds. Both start at 0 because they are built
// up run by run.
struct Figures {
    double mean = 0, worst = 0;
};

// Calls the function the given number of times and times each call alone. The first call counts
// like the others, so one-off work in it shows up in the worst figure.
Figures repeat(int times, const std::function<void()> &run)
{
    Figures f;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        const double took = ms(t);
        // Adds each run's share, so no division is needed at the end: 20 runs of 5 ms add 0.25
        // each and give 5. With zero runs the loop is skipped and both figures stay 0.
        f.mean += took / times;
        f.worst = std::max(f.worst, took);
    }
    return f;
}

} // namespace

// Exit codes tell the failures apart: 1 when the store doesn't open, 2 when there is no home page
// or no recently added album, 3 when an album page shows no rows in time.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setAppLocale(AppLocale::En);
    // Only a positive number replaces the default; 0, a negative value or text that isn't a number
    // gives 100,000.
    const int songCount = qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS") > 0
                              ? qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS")
                              : 100'000;
    // Comes before the database and everything else that keeps files in it, so it is destroyed
    // after them.
    test::TempAppDir dir;
    test::FakeClock clock;
    Database db(dir.paths().supportDir);
    if (!db.open())
        return 1;
    LocalLibraryQueries library(db, [] { return ServerKind::navidrome; }, &clock);
    generate(library, songCount);
    test::SettingsFixture settings(clock);
    EventBus bus;

    // The first load draws the day's list; later loads read it.
    QElapsedTimer first;
    // Started before the notifier is constructed, because its first load is part of the
    // construction.
    first.start();
    HomeDataNotifier data(HomeDataNotifier::Services{library, settings.settings(), clock, bus});
    bench::print("home_sections_first_load", ms(first), "ms");
    const Figures songMode = repeat(20, [&] { data.loadHomeSections(); });
    bench::print("home_sections_load_mean", songMode.mean, "ms");
    bench::print("home_sections_load_worst", songMode.worst, "ms");
    // Switches the suggestions to albums for the next 20 loads. The setting goes back to songs
    // below, so the pulls are measured in the same mode as the first loads.
    settings.settings().themeSettings().homeSuggestionType = HomeSuggestionType::album;
    const Figures albumMode = repeat(20, [&] { data.loadHomeSections(); });
    bench::print("home_sections_album_mode_mean", albumMode.mean, "ms");
    bench::print("home_sections_album_mode_worst", albumMode.worst, "ms");
    settings.settings().themeSettings().homeSuggestionType = HomeSuggestionType::song;
    const Figures pulls = repeat(10, [&] { data.reloadHomeSections(); });
    bench::print("home_sections_pull_mean", pulls.mean, "ms");
    bench::print("home_sections_pull_worst", pulls.worst, "ms");

    // An album page from its home tile to its first painted rows, the page's opening wait left out.
    PlayerController player(test::playerServices(clock, settings.settings(), library, dir.paths(),
                                                 [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
    // The player is created with an empty backend pointer. It is here because the play actions and
    // the song pages take one.
    PlayActions actions(test::playActionServices(clock, settings.settings(), library, player));
    MemoryShellSettings shell;
    shell.themeTypeValue = ThemeType::lightTheme;
    shell.mainHostValue = QStringLiteral("https://music.example.org/");
    test::NoLogin login;
    StartupReactions startup;
    PageRegistry pages;
    HomeShell::Tabs tabs;
    // Called when the discover tab is built. It refers to the notifier, settings and actions by
    // reference, so they must outlive the root widget.
    tabs.discover = [&](AppContext &context) -> QWidget * {
        return new HomePage(context, HomePageServices{data, settings.settings(), actions, nullptr, {}});
    };
    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, tabs});
    SongPagesServices songs{library, settings.settings(), player, actions, dir.paths()};
    // Both answers are fixed, so the pages don't depend on the network state of the machine.
    songs.isOnlineAvailable = [] { return true; };
    songs.isOffline = [] { return false; };
    registerSongListPages(pages, songs);
    // Created last, once the registry holds the home and song list pages. It is also destroyed
    // first, while the services its pages use still exist.
    AppRoot root(AppRoot::Services{bus, clock, shell, pages, {}});
    root.showForTest(QSize(1280, 800));
    // Handling events can post new ones, so several passes let the first layout settle before the
    // home page is looked up.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    HomePage *home = root.shell().findChild<HomePage *>();
    if (!home || !data.recentlyAddedAlbums || data.recentlyAddedAlbums->isEmpty())
        return 2;

    Figures open;
    const int runs = 10;
    for (int i = 0; i < runs; ++i) {
        // A different album on each run, so no run opens one that an earlier run has already
        // shown.
        const Album album = data.recentlyAddedAlbums->at(i);
        QElapsedTimer t;
        t.start();
        home->openAlbum(album);
        QCoreApplication::processEvents();
        // The sample is put together from two timers. This one stops before the page's opening
        // wait; the fake clock then jumps over the wait in one step, and a second timer runs to
        // the painted rows. With 12 ms before and 30 ms after, the sample is 42 ms however long
        // the wait is.
        const double beforeWait = ms(t);
        clock.advance(std::chrono::milliseconds(SongListPageController::kOpeningWaitMs));
        QElapsedTimer after;
        after.start();
        SongListPage *page = nullptr;
        // Rows may need several event passes to arrive, so events are pumped for at most 5 s of
        // real time.
        while (after.elapsed() < 5000) {
            QCoreApplication::processEvents();
            // Until navigation is done, the current page can be another type, which makes the cast
            // null and the loop go on. Even the right page counts only once its model has rows.
            page = qobject_cast<SongListPage *>(root.shell().routerView()->currentPage());
            if (page && page->view().model() && page->view().model()->rowCount() > 0)
                break;
        }
        if (!page || page->view().model()->rowCount() == 0)
            return 3;
        QPixmap frame(page->view().viewport()->size());
        // Paints into a pixmap at once, so the sample ends with drawn rows and not with a queued
        // update.
        page->view().viewport()->render(&frame);
        const double took = beforeWait + ms(after);
        open.mean += took / runs;
        open.worst = std::max(open.worst, took);
        // Goes back to the home page, so each run opens its album from the same place.
        root.context().router.back();
        QCoreApplication::processEvents();
    }
    bench::print("album_page_from_home_tile_mean", open.mean, "ms");
    bench::print("album_page_from_home_tile_worst", open.worst, "ms");
    // The highest value since the process began, so it includes the memory used to generate the
    // library.
    bench::print("peak_rss", bench::peakRssMb(), "MB");
    return 0;
}
