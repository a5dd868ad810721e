#pragma once

#include "core/library/LibraryEvents.h"
#include "core/library/Song.h"
#include "core/library/LibraryEvents.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QString>

#include <optional>

namespace lumora {

// Field-less events of the app shell, posted on the app's event bus.
struct ThemeChangedEvent {};    // 500 ms after a new theme was applied
struct SettingsChangedEvent {}; // a setting that views draw from changed
struct SleepTimerChangedEvent {}; // the sleep timer started, ticked, was cancelled or ended
// One song was refreshed from the server; lists put it in place of their copy.
struct SongChangedEvent {
    Song song;
};

// The window's lifecycle as text, e.g. "AppLifecycleState.resumed".
struct AppLifecycleChangedEvent {
    QString state;
};

} // namespace lumora
