#pragma once

#include "app/PageRegistry.h"

#include <QObject>

#include <functional>
#include <memory>

namespace lumora {

struct AppContext;
class AppLifecycleReporter;
class AppState;
class AppThemeNotifier;
class BackgroundTaskList;
class Clock;
class DialogHost;
class EventBus;
class MainShell;
class NetworkKindReporter;
class NoticeState;
class Router;
class ScreenLayoutNotifier;
class ShellSettings;
class WindowFramePersistence;

// The root application object: builds the theme, the router, the app-wide
// notifiers and the main shell from the services it is given, and shows the
// window. Pages come from the registry that the areas above fill.
class AppRoot : public QObject {
    Q_OBJECT
public:
    struct Services {
        EventBus &bus;
        Clock &clock;
        ShellSettings &settings;
        PageRegistry pages;
        // Runs the forced connection check (a mobile network was reported); may be empty.
        std::function<void()> forceConnectionCheck;
        // The side navigation's refresh: the forced check, then the server status; may be empty.
        std::function<void()> recheckServer = {};
    };

    explicit AppRoot(Services services, QObject *parent = nullptr);
    ~AppRoot() override;

    // Start-up steps, each run once inside the guarded initialisation: the
    // saved frame onto the window (the default size when none), and the
    // lifecycle reports. A step that never ran leaves the window as it is.
    void restoreFrame();
    void attachLifecycle();
    // Shows the window at "/" (redirected to "/login" without a server) and
    // starts the network reports.
    void show();
    // The same without the platform reports (tests, screenshots).
    void showForTest(const QSize &size);

    AppContext &context() { return *m_context; }
    MainShell &shell() { return *m_shell; }
    AppThemeNotifier &theme() { return *m_theme; }
    WindowFramePersistence &frames() { return *m_frames; }
    AppLifecycleReporter &lifecycle() { return *m_lifecycle; }
    NetworkKindReporter &network() { return *m_network; }

private:
    void applyTheme();

    Services m_services;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<DialogHost> m_dialogs;
    std::unique_ptr<NoticeState> m_notices;
    std::unique_ptr<ScreenLayoutNotifier> m_layout;
    std::unique_ptr<AppThemeNotifier> m_theme;
    std::unique_ptr<BackgroundTaskList> m_tasks;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<WindowFramePersistence> m_frames;
    std::unique_ptr<AppLifecycleReporter> m_lifecycle;
    std::unique_ptr<NetworkKindReporter> m_network;
    std::unique_ptr<MainShell> m_shell;
};

} // namespace lumora
