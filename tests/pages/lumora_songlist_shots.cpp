// Renders the song list pages to PNG files for looking at them:
// lumora_songlist_shots OUTDIR [--en]. A real store in a temporary folder
// holds an album, a playlist and a folder; no server is needed.
#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/NavigationActions.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ShellSettings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "pages/onboarding/OnboardingState.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongListPage.h"
#include "pages/songlist/SongListView.h"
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

// Fills a temporary library with a few songs and one playlist, then draws the song list pages and
// the song details from it. The store, settings, player and play actions are made once and shared
// by all pictures, while the shell, its page registry and the root are rebuilt for each one. Every
// picture starts at home, pushes the scene's location, moves the store's clock past the opening
// wait, applies the scene's changes and is saved. That order matters, because the wait must have
// begun before the clock is moved.
void fill(LocalLibraryQueries &library)
{
    QList<Song> songs;
    const QStringList titles{"晴天", "七里香", "Take On Me", "Blue Monday", "Alpha", "Beta", "Gamma", "Delta"};
    for (int i = 0; i < titles.size(); ++i) {
        // Songs 0 to 3 go to Album A and 4 to 7 to Album B, while the artist changes after song 1,
        // so Album A holds songs by two artists.
        Song s = listSong(QString::number(i), titles[i], i < 2 ? "周杰伦" : "Art One", i < 4 ? "Album A" : "Album B", i);
        // Numbering restarts with each album: song 3 is track 4 and song 4 is track 1 again.
        s.track = i % 4 + 1;
        s.discNumber = 1;
        s.year = 2001;
        // All eight songs share this folder whatever their album. It is the id the folder scene
        // asks for.
        s.folderId = QStringLiteral("Art One/Album A");
        s.playCount = i % 3;
        // Exactly one song is starred, "Take On Me", which is also the one the details scene
        // opens.
        if (i == 2)
            s.starred = QDateTime::currentDateTime();
        if (i == 3)
            s.size = 0;
        songs.append(s);
    }
    library.saveSongs(songs);
    SongList list;
    list.id = QStringLiteral("p1");
    list.name = QStringLiteral("Road Trip");
    // Has to agree with the number of relations added below. The loop also reads titles by index,
    // so it cannot go past the eight titles.
    list.songCount = 5;
    list.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    list.updateTime = list.createTime;
    library.saveSongListRow(list);
    QList<SongListRelation> relations;
    for (int i = 0; i < 5; ++i)
        relations.append({QStringLiteral("p1"), list.name, QString::number(i), titles[i], i, QString::number(i)});
    library.insertSongListRelations(relations);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = shotFolder(args, QDir::temp().filePath(QStringLiteral("lumora-songlist-shots")));
    StoreFixture store;
    // Without a store there is nothing to draw, so the program ends with 1 before making any
    // picture.
    if (!store.open())
        return 1;
    fill(*store.library);
    SettingsFixture settings;

    // No backend: the shots only show the lists.
    PlayerController player(playerServices(store.clock, settings.settings(), *store.library, store.dir.paths(),
                                           [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
    PlayActions actions(playActionServices(store.clock, settings.settings(), *store.library, player));

    struct Scene {
        QString name;
        Location location;
        std::function<void(SongListPage &)> prepare;
    };
    // Titles are literals and the list is built before any locale is set, so they read the same in
    // both languages. The empty scene has to clear its list by hand, because the store does hold
    // one starred song.
    const QList<Scene> scenes{
        {"album", songsLocation({"album", "Album A", "年代: 2001", "al-Album A"}), {}},
        {"playlist-select", songsLocation({"song_list", "Road Trip", "", "p1"}),
         [](SongListPage &p) {
             // Select mode is switched on before rows are toggled. Rows 0 and 2 leave an
             // unselected row between them, so both looks are visible.
             p.toggleSelectMode();
             p.controller().songList().toggleSelected(0);
             p.controller().songList().toggleSelected(2);
         }},
        {"folder", songsLocation({"folder", "Album A", "", "Art One/Album A"}), {}},
        {"empty", songsLocation({"starred_music", "我喜欢的", "", ""}),
         [](SongListPage &p) { p.controller().songList().setSongs({}); }},
        {"menu", songsLocation({"all_music", "全部音乐", "", ""}), [](SongListPage &p) { p.openSongMenu(2); }},
        {"details", songInfoLocation(QStringLiteral("2")), {}},
    };
    const bool english = args.contains(QStringLiteral("--en"));
    // Chinese is always drawn and --en adds English to it. Six scenes in two themes and two sizes
    // make 24 pictures, or 48 with --en.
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
                    // A host counts as being logged in, so the shell opens at home and not at
                    // onboarding.
                    shell.mainHostValue = QStringLiteral("https://music.example.org/");
                    NoLogin login;
                    StartupReactions startup;
                    PageRegistry pages;
                    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, {}});
                    SongPagesServices songs{*store.library, settings.settings(), player, actions, store.dir.paths()};
                    // Fixed answers, as there is no server to ask: the pages behave as if online.
                    songs.isOnlineAvailable = [] { return true; };
                    songs.isOffline = [] { return false; };
                    registerSongListPages(pages, songs);
                    AppRoot root(AppRoot::Services{bus, Clock::system(), shell, pages, {}});
                    root.showForTest(size);
                    settle(150);
                    root.context().router.push(scene.location);
                    // Lets the pushed page start its opening wait. Moving the clock earlier would
                    // leave a wait that begins afterwards still unfinished.
                    settle(100);
                    // The song pages' wait follows the store's clock, not the system clock given
                    // to the root, so letting real time pass in settle is not enough to end it.
                    store.clock.advance(std::chrono::milliseconds(SongListPageController::kOpeningWaitMs));
                    settle(700);
                    // Gives null on a page of another type, and prepare is then skipped.
                    auto *page = qobject_cast<SongListPage *>(root.shell().routerView()->currentPage());
                    if (page && scene.prepare)
                        scene.prepare(*page);
                    settle(700);
                    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png").arg(dir, scene.name, tname, sname, appLocaleCode());
                    saveShot(root.shell(), file);
                }
            }
        }
    }
    return 0;
}
