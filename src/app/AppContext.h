#pragma once

namespace lumora {

class AppState;
class AppThemeNotifier;
class BackgroundTaskList;
class Clock;
class DialogHost;
class EventBus;
class NoticeState;
class Router;
class ScreenLayoutNotifier;
class ShellSettings;

// What a page of the shell is given: the app-wide notifiers and the few
// services every page reaches. Built once by AppRoot.
struct AppContext {
    EventBus &bus;
    Clock &clock;
    ShellSettings &settings;
    Router &router;
    AppState &state;
    DialogHost &dialogs;
    NoticeState &notices;
    ScreenLayoutNotifier &layout;
    AppThemeNotifier &theme;
    BackgroundTaskList &tasks;
};

} // namespace lumora
