/*
 * Shows the app window with its settings pages over a temporary store. make() supplies a server
 * address if none is set, builds the settings tab, the status card and the pages from separate
 * services() calls, and shows the root; context() and currentPage() are usable only after that.
 * The service sets are built from the same store and notifiers, and answer questions about the
 * app's state, such as being offline, with fixed values.
 */
#pragma once

#include "PagesFixture.h"

#include "app/AppRoot.h"
#include "app/RouterView.h"
#include "app/SettingsStoreShellSettings.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/CustomContent.h"
#include "pages/settings/DesktopLyricChannel.h"
#include "pages/settings/SettingsPagesRegistration.h"
#include "pages/settings/UpdateCheck.h"
#include "server/http/LastCustomApiRequest.h"
#include "support/SettingsFixture.h"
#include "support/ShotSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace lumora::test {


// The whole window with the home shell, the settings tab and card and every
// settings page, over a real settings store in a temporary folder.
struct SettingsPagesHarness {
    SettingsFixture store;
    EventBus bus;
    // Reads from `store` while being constructed, so it must stay declared below it.
    SettingsStoreShellSettings shellSettings{store.settings()};
    // The same version and build as the strings in services(); change them together.
    UpdateInfoNotifier updates{QStringLiteral("1.4.0"), 88};
    ListEndQuoteNotifier quote;
    AbsentDesktopLyricChannel lyric;
    LastCustomApiRequest lastRequest;
    QTemporaryDir logs;
    NoLogin login;
    CountingReactions reactions;
    // The last member, so it is destroyed first, while everything its pages were built from still
    // exists.
    std::unique_ptr<AppRoot> root;

    SettingsPagesServices services()
    {
        SettingsPagesServices s{store.settings(), updates, quote, lyric};
        s.lastRequest = &lastRequest;
        s.logFolder = logs.path();
        s.version = QStringLiteral("1.4.0");
        s.build = QStringLiteral("88");
        s.isOffline = [] { return false; };
        s.usesBackupLine = [] { return false; };
        // Looks the address up at each call, so a later change in the store shows.
        s.currentServerHost = [this] { return store.settings().serverConfig().mainHost; };
        s.sleepTimerRemaining = [] { return QString(); };
        s.isLibrarySyncRunning = [] { return false; };
        s.launchMailUri = [](const QUrl &) { return true; };
        s.openLink = [](const QString &) {};
        return s;
    }

    // The root is given a reference to the clock, so a clock passed in has to outlive it.
    AppRoot &make(QSize size, const Clock &clock = Clock::system())
    {
        ServerConfig &c = store.settings().serverConfig();
        // Only an unset address is replaced, so a test can choose its own before calling make().
        if (!c.mainHost)
            c.mainHost = QStringLiteral("http://music.local:4533/");
        PageRegistry pages;
        HomeShell::Tabs tabs;
        tabs.settings = settingsTabBuilder(services());
        tabs.serverStatusCard = serverStatusCardBuilder(services());
        registerHomeAndOnboardingPages(pages, HomePagesServices{login, reactions, tabs, [this] {
                                           return store.settings().serverConfig().password.value_or(QString());
                                       }});
        registerSettingsPages(pages, services());
        root = std::make_unique<AppRoot>(
            AppRoot::Services{bus, const_cast<Clock &>(clock), shellSettings, std::move(pages), {}});
        root->showForTest(size);
        QCoreApplication::processEvents();
        return *root;
    }
    AppContext &context() { return root->context(); }
    QWidget *currentPage() { return root->shell().routerView()->currentPage(); }
};

} // namespace lumora::test
