// Screenshots of the discover tab (empty and full), the now-playing panel
// half open and the shortcuts page, light and dark, wide and narrow (run by hand):
// lumora_home_shots DIR [name filter].
#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/MainShell.h"
#include "app/NowPlayingPanel.h"
#include "app/PlayerViewsSetup.h"
#include "app/Router.h"
#include "app/ShellSettings.h"
#include "core/EventBus.h"
#include "nowplaying/PlayerBar.h"
#include "core/Texts.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/home/HomePage.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "pages/shortcuts/ShortcutsHelpPage.h"
#include "playback/PlaybackFixture.h"
#include "support/ShotSupport.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;

namespace {

// Saves 8 albums by 4 artists and 80 songs. Both are dealt out by remainder: album 5 goes to
// artist 1, The Harbour Lights, and every album gets 10 songs.
void fill(PlaybackWorld &world)
{
    const QStringList albums{"夜空中最亮的星", "Night Ferries", "Clair de Lune", "世界", "Sunday Morning Harbour Walks",
                             "Blue", "Quiet Rooms", "第一张专辑"};
    const QStringList artists{"逃跑计划", "The Harbour Lights", "Debussy Ensemble", "周杰伦"};
    QList<Album> rows;
    for (int a = 0; a < albums.size(); ++a) {
        Album album;
        album.id = QStringLiteral("al%1").arg(a);
        album.title = albums[a];
        album.artist = artists[a % artists.size()];
        album.artistId = QStringLiteral("ar%1").arg(a % artists.size());
        album.year = 2001 + a;
        album.coverArtId = album.id;
        album.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addDays(a);
        rows << album;
    }
    world.library->saveAlbums(rows);
    QList<Song> songs;
    for (int i = 0; i < 80; ++i) {
        Song s = makeSong(QStringLiteral("s%1").arg(i), 200);
        const Album &album = rows[i % rows.size()];
        // Songs 0, 3, 6 and so on get the long English title and the others a short Chinese one,
        // so the pictures show both widths and scripts.
        s.title = (i % 3 == 0 ? QStringLiteral("A Long Walk Through The Quiet Harbour At Dawn %1") : QStringLiteral("歌曲 %1")).arg(i);
        s.album = album.title;
        s.albumId = album.id;
        s.artist = album.artist;
        s.artistId = album.artistId;
        // Only the first 12 songs have been played. Song 0 has the most plays, 20, but the oldest
        // time; song 11 has 9 plays and the newest, so ordering by count and by time gives
        // opposite results.
        if (i < 12) {
            s.playCount = 20 - i;
            s.lastPlayTime = QDateTime(QDate(2024, 4, 1), QTime(0, 0)).addSecs(3600 * i);
        }
        songs << s;
    }
    world.addSongs(songs);
}

// One picture to take. The list in main() fills the members by position and relies on the defaults
// for the rest, so a new member belongs at the end, with a default.
struct Scene {
    QString name;
    ThemeType theme;
    QSize size;
    bool full = true;
    QString route = {}; // pushed after the start
    bool halfOpen = false;
    AppLocale locale = AppLocale::En;
};

// Builds a whole app for one scene, brings it into the wanted state and saves the picture. Locals
// are destroyed in reverse order, so the views and the root go before the player, settings and
// store they use; keep that order when adding services.
void shoot(const QString &dir, const Scene &scene)
{
    setAppLocale(scene.locale);
    EventBus bus;
    FakeClock clock;
    PlaybackWorld world;
    // The store is filled before the player and the home data are built over it; an empty scene
    // leaves it without songs.
    if (scene.full)
        fill(world);
    SettingsStore &settings = world.settings.settings();
    settings.themeSettings().powerSaveMode = false;
    FakeBackend *backend = nullptr;
    PlayerController player(playerServices(world, Clock::system(), [&backend](PlayerController &) {
        auto b = std::make_unique<FakeBackend>();
        backend = b.get();
        return std::unique_ptr<PlayerBackend>(std::move(b));
    }));
    auto started = player.restorePlayerAtStart();
    PlayActions actions(playActionServices(world, Clock::system(), player));
    // Gets the fake clock, while the player, the actions and the window are given the system
    // clock.
    HomeDataNotifier data(HomeDataNotifier::Services{*world.library, settings, clock, bus});

    MemoryShellSettings shell;
    shell.themeTypeValue = scene.theme;
    shell.showHomeSuggestionValue = true;
    shell.mainHostValue = QStringLiteral("https://music.example.org/");
    NoLogin login;
    StartupReactions startup;
    PageRegistry pages;
    HomeShell::Tabs tabs;
    // The builder refers to `data`, `settings` and `actions` by reference, so they are declared
    // before the root that uses it.
    tabs.discover = [&](AppContext &context) -> QWidget * {
        return new HomePage(context, HomePageServices{data, settings, actions, nullptr, {}});
    };
    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, tabs});
    // The settings pages are not registered here, so the one route the shortcuts scenes push is
    // added by hand.
    pages.add(QStringLiteral("/settings/helps/shortcuts"), [](const Location &, AppContext &context) -> QWidget * {
        return new ShortcutsHelpPage(context, 0);
    });
    AppRoot root(AppRoot::Services{bus, Clock::system(), shell, pages, {}});
    root.showForTest(scene.size);
    // Needs the context and shell of a root that already exists. The result is kept because the
    // drag below takes the player bar from it.
    auto views = setupPlayerViews(PlayerViews::Services{root.context(), root.shell(), player, nullptr, settings,
                                                        *world.library, actions, [] { return nullptr; },
                                                        [] { return false; }, [] { return false; }});
    if (scene.full) {
        QList<PlayableTrack> tracks;
        // `dailySongs` is dereferenced, so it must hold a list by now; the empty scenes skip this
        // block and start no playback.
        for (const Song &song : *data.dailySongs)
            tracks << PlayableTrack::fromSong(song);
        player.setQueue(PlayQueue(tracks, 1, {}, QStringLiteral("suggest"), PlayMode::all));
        auto load = player.playCurrentItem();
    }
    settle(200);
    if (!scene.route.isEmpty())
        root.context().router.push(scene.route);
    settle(200);
    if (scene.halfOpen) {
        QWidget *bar = views->bar();
        // The bar moves with the panel; the pointer's place on the screen is what counts.
        const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
        // Sends one mouse event to the bar. Qt expects a move to name no button of its own and to
        // carry the held ones in `buttons`, hence the two separate values.
        auto send = [bar, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, origin + at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        };
        // For a height of 800 this is 800 * 0.5 / 1.5 = 266, cut to a whole number. The moves go
        // in steps of 20 up to 260, so the last one is at y = 30 - 260 = -230.
        const int travel = int(scene.size.height() * 0.5 / 1.5);
        // The button is pressed and never released, so the panel is photographed in the middle of
        // the drag.
        send(QEvent::MouseButtonPress, {scene.size.width() / 2, 30}, Qt::LeftButton);
        for (int moved = 0; moved <= travel; moved += 20)
            send(QEvent::MouseMove, {scene.size.width() / 2, 30 - moved}, Qt::LeftButton);
    }
    // Longer than the waits above, to let the last changes come to rest before saving.
    settle(600);
    saveShot(root.shell(), QDir(dir).filePath(scene.name + QStringLiteral(".png")));
}

} // namespace

// Lists 7 scenes for each of the light and dark themes and 3 extra ones, 17 in all, then shoots
// those that match the filter.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = shotFolder(app.arguments(), QStringLiteral("home-shots"));
    const QSize wide(1280, 800), narrow(420, 800);
    QList<Scene> scenes;
    for (auto [theme, tag] : {std::pair{ThemeType::lightTheme, "light"}, std::pair{ThemeType::darkTheme, "dark"}}) {
        const QString t = QString::fromLatin1(tag);
        scenes << Scene{QStringLiteral("discover-full-%1-1280").arg(t), theme, wide}
               << Scene{QStringLiteral("discover-full-%1-narrow").arg(t), theme, narrow}
               << Scene{QStringLiteral("discover-empty-%1-1280").arg(t), theme, wide, false}
               << Scene{QStringLiteral("discover-empty-%1-narrow").arg(t), theme, narrow, false}
               << Scene{QStringLiteral("panel-half-%1-1280").arg(t), theme, wide, true, {}, true}
               << Scene{QStringLiteral("panel-half-%1-narrow").arg(t), theme, narrow, true, {}, true}
               << Scene{QStringLiteral("shortcuts-%1-1280").arg(t), theme, wide, true,
                        QStringLiteral("/settings/helps/shortcuts")};
    }
    // Kept out of the loop because they are wanted once only: two in Chinese and one with the
    // default theme.
    scenes << Scene{QStringLiteral("zh-discover-full-dark-1280"), ThemeType::darkTheme, wide, true, {}, false, AppLocale::Zh}
           << Scene{QStringLiteral("zh-shortcuts-light-1280"), ThemeType::lightTheme, wide, true,
                    QStringLiteral("/settings/helps/shortcuts"), false, AppLocale::Zh}
           << Scene{QStringLiteral("default-discover-full-1280"), ThemeType::defaultTheme, wide};
    // A case-sensitive part of the scene name: "panel" picks the four panel-half scenes. With no
    // filter, all of them are taken.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Scene &scene : scenes)
        if (only.isEmpty() || scene.name.contains(only))
            shoot(dir, scene);
    return 0;
}
