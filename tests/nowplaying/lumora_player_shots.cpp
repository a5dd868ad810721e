// Renders the player bar, the queue panel and the now-playing page into PNG
// files: lumora_player_shots OUTDIR. The window is the real shell with the
// real controller over a generated library and a backend that only records.
#include "app/AppContext.h"
#include "app/AppPlayerViewsHost.h"
#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/MainShell.h"
#include "app/PlayerViewsSetup.h"
#include "app/ShellSettings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "nowplaying/NowPlayingPage.h"
#include "nowplaying/PlayerBar.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "playback/PlayActions.h"
#include "playback/PlaybackFixture.h"
#include "support/ShotSupport.h"
#include "playback/PlayerController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;

namespace {

QImage cover(int seed, bool square)
{
    // The wide form, 800x600, shows how the views treat a cover that is not square.
    QImage image(square ? 600 : 800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, image.width(), image.height());
    // The seed picks the hues, 140 degrees apart: seed 2 gives 134 and 274. It must not be
    // negative, since the remainder would then be no valid hue.
    const QColor a = QColor::fromHsv((seed * 67) % 360, 200, 220), b = QColor::fromHsv((seed * 67 + 140) % 360, 120, 90);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(image.width() * 0.65, image.height() * 0.35), 120, 120);
    return image;
}

struct Scene {
    // Serves as the file name and as the text the command line filter looks in. A name containing
    // "square" also selects the square cover, so renaming a scene can change its picture.
    QString name;
    ThemeType theme;
    QSize size;
    // May be empty; shoot() tests it before the call, and the scene then shows the window as first
    // set up.
    std::function<void(PlayerViews &, SettingsStore &)> prepare;
    AppLocale locale = AppLocale::En;
};

// Builds the whole window, store and controller anew for each scene, so a setting changed by one
// `prepare` does not reach the next. The locals depend on those above them and are destroyed in
// reverse, so their order matters.
void shoot(const QString &dir, const Scene &scene)
{
    // The language outlasts the scene, so each one sets its own before any text is made.
    setAppLocale(scene.locale);
    EventBus bus;
    MemoryShellSettings shellSettings;
    // Set before AppRoot is built, which then starts in the right theme.
    shellSettings.themeTypeValue = scene.theme;
    shellSettings.mainHostValue = QStringLiteral("https://music.example.org/");
    NoLogin login;
    StartupReactions startup;
    PageRegistry pages;
    registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, {}});
    AppRoot root(AppRoot::Services{bus, Clock::system(), shellSettings, pages, {}});

    PlaybackWorld world;
    FakeBackend *backend = nullptr;
    PlayerController player(playerServices(world, Clock::system(), [&backend](PlayerController &) {
        auto b = std::make_unique<FakeBackend>();
        // Kept because the controller owns the backend; the events further down are sent through
        // this pointer, so the factory must have run by then.
        backend = b.get();
        return std::unique_ptr<PlayerBackend>(std::move(b));
    }));
    auto started = player.restorePlayerAtStart();
    SettingsStore &settings = world.settings.settings();
    settings.themeSettings().powerSaveMode = false;

    QList<Song> songs;
    const QStringList titles{QStringLiteral("夜空中最亮的星"), QStringLiteral("A Long Walk Through The Quiet Harbour At Dawn"),
                             QStringLiteral("Blue"), QStringLiteral("Clair de Lune"), QStringLiteral("Sunday Morning")};
    for (int i = 0; i < 12; ++i) {
        Song song = makeSong(QStringLiteral("s%1").arg(i), 240);
        // Five titles serve twelve songs, and from the sixth on the index is added to tell them
        // apart: song 7 becomes "Blue 7".
        song.title = titles[i % titles.size()] + (i >= titles.size() ? QStringLiteral(" %1").arg(i) : QString());
        song.artist = i % 2 ? QStringLiteral("The Harbour Lights") : QStringLiteral("逃跑计划");
        song.album = i % 2 ? QStringLiteral("Night Ferries") : QStringLiteral("世界");
        songs << song;
    }
    world.addSongs(songs);
    QList<PlayableTrack> tracks;
    for (const Song &song : songs)
        tracks << PlayableTrack::fromSong(song);
    // Index 2 is the third song, "Blue", an even one and so with the Chinese artist and album.
    player.setQueue(PlayQueue(tracks, 2, {}, QStringLiteral("all_music"), PlayMode::all));
    auto load = player.playCurrentItem();
    // Works on a copy: the cover is put in by hand and the track written back, so the queue and
    // the signal sent below carry the same picture.
    PlayableTrack current = *player.queue()->currentItem();
    current.coverImage = cover(2, scene.name.contains(QLatin1String("square")));
    player.queue()->setCurrentItem(current);

    PlayActions actions(playActionServices(world, Clock::system(), player));
    // The player views are set up inside this shell, so it is shown at the scene's size first.
    root.showForTest(scene.size);
    auto views = setupPlayerViews(PlayerViews::Services{root.context(), root.shell(), player, nullptr, settings,
                                                        *world.library, actions, [] { return nullptr; },
                                                        [] { return false; }, [] { return false; }});
    // The views were made after the track was loaded, so the change is announced to them here,
    // cover included.
    Q_EMIT player.currentTrackChanged(current);
    PlayerEvent playing;
    playing.kind = PlayerEventKind::playing;
    playing.playing = true;
    // Kept in step with the event, as is the position below, so asking the backend gives what the
    // event said.
    backend->playing = true;
    Q_EMIT backend->playerEvent(playing);
    PlayerEvent position;
    position.kind = PlayerEventKind::position;
    // 84 of 240 seconds puts the progress at 35%, with 62.5% buffered. The length agrees with the
    // 240 seconds given to makeSong().
    position.position.position = std::chrono::milliseconds(84'000);
    position.position.bufferedPosition = std::chrono::milliseconds(150'000);
    position.position.duration = std::chrono::milliseconds(240'000);
    backend->position = 84'000;
    Q_EMIT backend->playerEvent(position);
    // The views take in the events before `prepare` acts on them; the longer wait after it lets a
    // panel or page finish opening.
    settle(200);
    if (scene.prepare)
        scene.prepare(*views, settings);
    settle(900);
    saveShot(root.shell(), QDir(dir).filePath(scene.name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = shotFolder(app.arguments(), QStringLiteral("player-shots"));
    auto openPage = [](PlayerViews &v, SettingsStore &) { v.host().setNowPlayingOpen(true); };
    auto blur = [](PlayerViews &v, SettingsStore &s) {
        s.themeSettings().controllerStyle = ControllerStyle::blur;
        // Writing the field tells nobody, so the views, which already exist, are told to read the
        // settings again.
        Q_EMIT v.host().settingsChanged();
    };
    auto queue = [](PlayerViews &v, SettingsStore &) { v.showQueuePanel(); };
    auto square = [](PlayerViews &v, SettingsStore &s) {
        // Set before the page opens, so the page comes up in this style and no signal is sent.
        s.themeSettings().albumCoverStyle = AlbumCoverStyle::square;
        v.host().setNowPlayingOpen(true);
    };
    const QSize wide(1280, 800), narrow(420, 800), landscape(800, 500), portraitWide(700, 900);
    QList<Scene> scenes;
    // Ten scenes for each theme, and with the four Chinese ones below 24 in all.
    for (auto [theme, tag] : {std::pair{ThemeType::lightTheme, "light"}, std::pair{ThemeType::darkTheme, "dark"}}) {
        const QString t = QString::fromLatin1(tag);
        scenes << Scene{QStringLiteral("bar-color-%1-1280").arg(t), theme, wide, {}}
               << Scene{QStringLiteral("bar-blur-%1-1280").arg(t), theme, wide, blur}
               << Scene{QStringLiteral("bar-color-%1-narrow").arg(t), theme, narrow, {}}
               << Scene{QStringLiteral("queue-%1-1280").arg(t), theme, wide, queue}
               << Scene{QStringLiteral("queue-%1-narrow").arg(t), theme, narrow, queue}
               << Scene{QStringLiteral("nowplaying-%1-1280").arg(t), theme, wide, openPage}
               << Scene{QStringLiteral("nowplaying-%1-narrow").arg(t), theme, narrow, openPage}
               << Scene{QStringLiteral("nowplaying-%1-landscape").arg(t), theme, landscape, openPage}
               << Scene{QStringLiteral("nowplaying-%1-portraitwide").arg(t), theme, portraitWide, openPage}
               << Scene{QStringLiteral("nowplaying-square-%1-1280").arg(t), theme, wide, square};
    }
    // The same views in Chinese, dark theme.
    scenes << Scene{QStringLiteral("zh-bar-dark-1280"), ThemeType::darkTheme, wide, {}, AppLocale::Zh}
           << Scene{QStringLiteral("zh-queue-dark-1280"), ThemeType::darkTheme, wide, queue, AppLocale::Zh}
           << Scene{QStringLiteral("zh-nowplaying-dark-1280"), ThemeType::darkTheme, wide, openPage, AppLocale::Zh}
           << Scene{QStringLiteral("zh-nowplaying-dark-narrow"), ThemeType::darkTheme, narrow, openPage, AppLocale::Zh};
    // Read after QApplication has taken its own options out of argc and argv, so index 2 is the
    // argument after the folder. It matches any part of a name, case included: "queue-dark" draws
    // three scenes. A text that matches none draws nothing and the program still returns 0.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Scene &scene : scenes)
        if (only.isEmpty() || scene.name.contains(only))
            shoot(dir, scene);
    return 0;
}
