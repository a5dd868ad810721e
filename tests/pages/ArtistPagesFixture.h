/*
 * Builds the app window for page tests in two steps: open() prepares the store, the player and the
 * play actions, then make() registers the pages and shows the root. The services given to the
 * pages read `online` and `api` through lambdas at call time, so a test can change both while the
 * window is up. The cover and translator functions are copied when services() runs and have to be
 * set earlier. After make(), tests navigate with open<T>(location) and look at the result with
 * page<T>().
 */
#pragma once

#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ShellSettings.h"
#include "core/EventBus.h"
#include "pages/artists/ArtistPagesRegistration.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include "SongListFixture.h"
#include "playback/PlaybackFixture.h"
#include "support/SettingsFixture.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace lumora::test {

// The window with the search and artist pages over a real store, a real
// player controller without a backend, and in-memory settings.
struct ArtistPagesFixture {
    class NoLogin : public LoginService {
    public:
        QCoro::Task<LoginOutcome> submitLogin(LoginForm, OtpAsker) override
        {
            co_return LoginOutcome::failed(LoginFailureCause::other);
        }
    };

    StoreFixture store;
    // Built from the store's clock, so `store` has to stay declared above it.
    SettingsFixture settingsFixture{store.clock};
    std::unique_ptr<PlayerController> player;
    std::unique_ptr<PlayActions> actions;
    EventBus bus;
    MemoryShellSettings shell;
    NoLogin login;
    StartupReactions startup;
    // Declared after the player, the actions, the bus and the settings its pages refer to, so that
    // it is destroyed before them.
    std::unique_ptr<AppRoot> root;
    bool online = false;
    ServerApi *api = nullptr;
    // Set before make(): what the pages fetch covers with.
    std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool)> fetchCoverArt;
    // Also copied by services(): a value set after make() does not reach the pages.
    std::function<std::shared_ptr<LyricTranslator>()> makeTranslator;

    SettingsStore &settings() { return settingsFixture.settings(); }
    LocalLibraryQueries &library() { return *store.library; }

    // Returns false if the database does not open, leaving `player` and `actions` null; make()
    // dereferences both, so it needs a true result first.
    bool open()
    {
        if (!store.open())
            return false;
        player = std::make_unique<PlayerController>(
            playerServices(store.clock, settings(), *store.library, store.dir.paths(),
                           [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
        actions = std::make_unique<PlayActions>(playActionServices(store.clock, settings(), *store.library, *player));
        return true;
    }

    ArtistPagesServices services()
    {
        SongPagesServices songs{*store.library, settings(), *player, *actions, store.dir.paths(), {}};
        // These lambdas capture the fixture itself, so it must stay at its address for as long as
        // the pages can call them.
        songs.isOnlineAvailable = [this] { return online; };
        songs.isOffline = [this] { return !online; };
        songs.currentApi = [this] { return api; };
        songs.fetchCoverArt = fetchCoverArt;
        ArtistPagesServices s{songs, AlbumPagesServices{*store.library, settings(), nullptr, {}}, makeTranslator,
                              [] { return TargetLanguage::zhCn; }};
        return s;
    }

    AppRoot &make(QSize size = QSize(1280, 800), ThemeType theme = ThemeType::lightTheme)
    {
        shell.themeTypeValue = theme;
        shell.mainHostValue = QStringLiteral("https://music.example.org/");
        PageRegistry pages;
        registerHomeAndOnboardingPages(pages, HomePagesServices{login, startup, {}});
        registerArtistPages(pages, services());
        root = std::make_unique<AppRoot>(AppRoot::Services{bus, store.clock, shell, std::move(pages), {}});
        root->showForTest(size);
        // Handles the events queued by showing the window before the caller looks at it.
        QCoreApplication::processEvents();
        return *root;
    }
    AppContext &context() { return root->context(); }
    // The cast gives null when the current page is of another type, which is how a test notices
    // that a route led elsewhere.
    template <typename T> T *page() { return qobject_cast<T *>(root->shell().routerView()->currentPage()); }
    template <typename T> T *open(const Location &location)
    {
        context().router.push(location);
        QCoreApplication::processEvents();
        return page<T>();
    }
};

} // namespace lumora::test
