// Renders the library home's playlists section, a playlist, and the
// duplicate and unorganized song pages to PNG files for looking at them:
// lumora_tools_shots OUTDIR [--en]. A real store in a temporary folder; no server.
#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/NavigationActions.h"
#include "app/PlaylistsNotifier.h"
#include "app/Router.h"
#include "app/ShellSettings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/settings/SettingsStore.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/librarytools/LibraryToolPages.h"
#include "pages/onboarding/LoginService.h"
#include "pages/playlists/PlaylistsSection.h"
#include "pages/songlist/SongListPageController.h"
#include "pages/songlist/SongPagesRegistration.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include "SongListFixture.h"
#include "playback/PlaybackFixture.h"
#include "support/SettingsFixture.h"
#include "support/ShotSupport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;

namespace {

// Fills a temporary library with songs and playlists chosen to give the tool pages something to
// find, then draws the library home, one playlist and the duplicate and unorganized pages. The
// store, player and playlist notifier are shared by all pictures, while the shell, page registry
// and root are built anew for each. A scene supplies its location through a function that is
// called once the root is up, and an empty location means staying on the home page. The store's
// clock is moved on after the push so that a page's opening wait ends before the picture is taken.
void fill(LocalLibraryQueries &library)
{
    QList<Song> songs;
    for (int i = 0; i < 14; ++i) {
        Song s = listSong(QString::number(i), QStringLiteral("Track %1").arg(i), "Art One", "Album A", i);
        // Tracks 0 to 10 lie directly in the album folder and 11 to 13 two levels deeper, with an
        // apostrophe in the file name. Track 12 becomes ".../Album A/CD2/extra/12 it's.mp3".
        s.path = i < 11 ? QStringLiteral("/music/Art One/Album A/%1.mp3").arg(i)
                        : QStringLiteral("/music/Art One/Album A/CD2/extra/%1 it's.mp3").arg(i);
        songs.append(s);
    }
    // Two groups of near-equal titles. The first three differ by a suffix in plain or full-width
    // brackets, the last two by letter case and a suffix.
    const QStringList dupTitles{"晴天", "晴天 (Live)", "晴天（Remastered）", "Take On Me", "take on me (demo)"};
    for (int i = 0; i < dupTitles.size(); ++i) {
        // Ids d0 to d4 stay clear of the plain numbers used above, and the last argument goes on
        // from 20 for the same reason. Odd entries go to Album B, so copies of one song are spread
        // over two albums.
        Song s = listSong(QStringLiteral("d%1").arg(i), dupTitles[i], "Art One", i % 2 ? "Album B" : "晴天", 20 + i);
        // The first copy has the higher bit rate while the second, d1, carries the star, so the
        // two marks fall on different rows of the same group.
        s.bitRate = i == 0 ? 320 : 192;
        s.year = 2003 + i;
        s.path = QStringLiteral("/music/Art One/%1/%2.mp3").arg(s.album, dupTitles[i]);
        if (i == 1)
            s.starred = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
        songs.append(s);
    }
    library.saveSongs(songs);
    // Each entry is id, name, owner and song count. The three cover an ordinary list, an empty one
    // with a name too long for one line, and one owned by somebody else.
    const QList<std::tuple<QString, QString, QString, int>> lists{
        {"p1", "Road Trip", "me", 5},
        {"p2", "A playlist with a rather long name that needs two lines to show itself whole", "me", 0},
        {"p3", "Someone else's list", "bob", 2}};
    int n = 0;
    for (const auto &[id, name, owner, count] : lists) {
        SongList list;
        list.id = id;
        list.name = name;
        list.owner = owner;
        list.songCount = count;
        // n grows with each list, so the lists are 3, 43 and 83 days old, counted from the day of
        // the run.
        list.createTime = QDateTime::currentDateTime().addDays(-3 - 40 * n++);
        list.updateTime = list.createTime;
        library.saveSongListRow(list);
        QList<SongListRelation> relations;
        // Relations point at songs "0" onwards from the first loop, so a count must not exceed its
        // 14 tracks. For p2 the loop adds nothing and an empty list is passed on.
        for (int i = 0; i < count; ++i)
            relations.append({id, name, QString::number(i), QStringLiteral("Track %1").arg(i), i, QString::number(i)});
        library.insertSongListRelations(relations);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = shotFolder(args, QDir::temp().filePath(QStringLiteral("lumora-tools-shots")));
    StoreFixture store;
    if (!store.open())
        return 1;
    fill(*store.library);
    SettingsFixture settings;
    // Equals the owner of p1 and p2, which makes p3, owned by bob, the one list that belongs to
    // another user.
    settings.settings().serverConfig().username = QStringLiteral("me");

    PlayerController player(playerServices(store.clock, settings.settings(), *store.library, store.dir.paths(),
                                           [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
    PlayActions actions(playActionServices(store.clock, settings.settings(), *store.library, player));
    PlaylistsNotifier playlists(*store.library, [] { return SortType::addTimeDesc; });
    // Has to run after fill and before any scene, since the playlist scene takes the first entry
    // and first() must not be called on an empty list.
    playlists.reloadSongListsWithSongs();

    // The name matches the artist of every song saved above. Both artist pages receive it through
    // their query parameters.
    Artist artist(QStringLiteral("Art One"));
    artist.id = QStringLiteral("ar-Art One");
    struct Scene {
        QString name;
        // A function and not a ready value, so the playlist's page information is worked out at
        // drawing time, after the locale for that round is set.
        std::function<Location()> location;
    };
    // The lambdas that capture by reference use playlists and artist, which live until main ends.
    // The duplicate-detail scene names d0, d1 and d2, the first group of titles in fill.
    const QList<Scene> scenes{
        {"library-home", [] { return Location{}; }},
        {"playlist",
         [&] {
             return songsLocation(playlistPageInfo(playlists.songLists().first(), ServerKind::subsonic,
                                                   QDateTime::currentDateTime()));
         }},
        {"duplicates", [&] { return locationWith("/duplicate_detection", artist.toQueryParams()); }},
        {"duplicate-detail", [] { return locationWith("/duplicate_detail", {{"songIds", "d0,d1,d2"}}); }},
        {"unorganized", [&] { return locationWith("/unorganized_detail", artist.toQueryParams()); }},
    };
    const bool english = args.contains(QStringLiteral("--en"));
    // Five scenes in two themes and two sizes make 20 pictures, or 40 when --en adds the second
    // language.
    for (AppLocale locale : english ? QList<AppLocale>{AppLocale::Zh, AppLocale::En} : QList<AppLocale>{AppLocale::Zh}) {
        setAppLocale(locale);
        for (auto [tname, theme] : {std::pair{QStringLiteral("light"), ThemeType::lightTheme},
                                    std::pair{QStringLiteral("dark"), ThemeType::darkTheme}}) {
            for (auto [sname, size] : {std::pair{QStringLiteral("wide"), QSize(1280, 800)},
                                       std::pair{QStringLiteral("narrow"), QSize(480, 800)}}) {
                for (const Scene &scene : scenes) {
                    EventBus bus;
                    MemoryShellSettings shell;
                    shell.themeTypeValue = theme;
                    shell.mainHostValue = QStringLiteral("https://music.example.org/");
                    NoLogin login;
                    StartupReactions startup;
                    PageRegistry pages;
                    SongPagesServices songs{.library = *store.library, .settings = settings.settings(), .player = player,
                                            .playActions = actions, .paths = store.dir.paths()};
                    songs.isOnlineAvailable = [] { return true; };
                    songs.isOffline = [] { return false; };
                    HomeShell::Tabs tabs;
                    // The factory keeps references to songs and playlists. songs is made anew for
                    // each picture and is declared before root, so it is still alive while the
                    // root and its widgets are destroyed.
                    tabs.playlistsSection = [&songs, &playlists](AppContext &context) -> QWidget * {
                        return new PlaylistsSection(context, songs, playlists);
                    };
                    // All three registrations are done before the root is built from the registry,
                    // so every route a scene may push is known by then.
                    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, tabs});
                    registerSongListPages(pages, songs);
                    registerLibraryToolPages(pages, songs);
                    AppRoot root(AppRoot::Services{bus, Clock::system(), shell, pages, {}});
                    root.showForTest(size);
                    settle(150);
                    const Location location = scene.location();
                    // The library-home scene returns an empty location, and pushing nothing leaves
                    // the start page in view.
                    if (!(location == Location{}))
                        root.context().router.push(location);
                    // The page must have begun its opening wait before the clock is moved, or the
                    // advance would be spent too early.
                    settle(100);
                    store.clock.advance(std::chrono::milliseconds(SongListPageController::kOpeningWaitMs));
                    settle(500);
                    const QString file =
                        QStringLiteral("%1/%2-%3-%4-%5.png").arg(dir, scene.name, tname, sname, appLocaleCode());
                    saveShot(root.shell(), file);
                }
            }
        }
    }
    return 0;
}
