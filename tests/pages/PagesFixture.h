#pragma once

#include "app/AppContext.h"
#include "app/AppRoot.h"
#include "app/MainShell.h"
#include "app/RouterView.h"
#include "app/ShellSettings.h"
#include "core/EventBus.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/LoginService.h"
#include "support/FakeClock.h"

#include <QCoreApplication>

#include <functional>

#include <memory>

namespace lumora::test {

// A login that answers what the test scripts; on success it stores the
// address the way the real login writes the new server configuration.
class ScriptedLogin : public LoginService {
public:
    explicit ScriptedLogin(MemoryShellSettings &settings) : m_settings(settings) {}
    LoginProgressState outcome = LoginProgressState::success;
    std::optional<LoginFailureCause> cause;
    bool passwordKeptForRunOnly = false;
    QList<LoginForm> forms;

    QCoro::Task<LoginOutcome> submitLogin(LoginForm form, OtpAsker) override
    {
        forms.append(form);
        if (outcome != LoginProgressState::success)
            co_return LoginOutcome::failed(cause.value_or(LoginFailureCause::other));
        m_settings.mainHostValue = form.address;
        co_return LoginOutcome{LoginResult::success, std::nullopt, passwordKeptForRunOnly};
    }

private:
    MemoryShellSettings &m_settings;
};

class CountingReactions : public StartupReactions {
public:
    int firstFrames = 0, homeRefreshes = 0, resumes = 0, sections = 0, rechecks = 0, backgrounds = 0;
    void afterFirstFrame() override { ++firstFrames; }
    void refreshHomeData() override { ++homeRefreshes; }
    QCoro::Task<> resumePlaybackAtLaunch(AskAutoPlay) override
    {
        ++resumes;
        co_return;
    }
    void loadHomeSections() override { ++sections; }
    QCoro::Task<> recheckServer() override
    {
        ++rechecks;
        co_return;
    }
    void moveToBackground() override { ++backgrounds; }
    // The last handler the home shell asked to be told of a needed login.
    std::function<void(const ReloginRequest &)> loginNeeded;
    void watchLogin(QObject *, std::function<void(const ReloginRequest &)> handler) override
    {
        loginNeeded = std::move(handler);
    }
};

// The root with the onboarding and home pages over in-memory settings.
struct PagesFixture {
    EventBus bus;
    FakeClock clock;
    MemoryShellSettings settings;
    ScriptedLogin login{settings};
    // The login the page runs instead of the scripted one (the real flow).
    LoginService *realLogin = nullptr;
    CountingReactions reactions;
    std::unique_ptr<AppRoot> root;

    // `more` registers further pages beside the onboarding and home pages.
    AppRoot &make(QSize size = QSize(1280, 800), const std::function<void(PageRegistry &)> &more = {})
    {
        settings.themeTypeValue = ThemeType::lightTheme;
        PageRegistry pages;
        registerHomeAndOnboardingPages(pages, HomePagesServices{realLogin ? *realLogin : login, reactions, {}});
        if (more)
            more(pages);
        root = std::make_unique<AppRoot>(AppRoot::Services{bus, clock, settings, std::move(pages), {}});
        root->showForTest(size);
        QCoreApplication::processEvents();
        return *root;
    }
    AppContext &context() { return root->context(); }
    template <typename T> T *page() { return qobject_cast<T *>(root->shell().routerView()->currentPage()); }
};

} // namespace lumora::test
