#pragma once

#include "app/AppEvents.h"
#include "app/Location.h"
#include "core/library/PageInfo.h"

#include <QList>
#include <QString>

#include <functional>

namespace lumora {

struct AppContext;

// "/songs" with the page info's four fields as its query.
Location songsLocation(const PageInfo &info);
// Logs "going to " + the path and replaces the location.
void goToRoute(AppContext &context, const QString &location);

// The link with its first "%3A" turned into ":" and then its first "%23" into "#".
QString decodeLinkOnce(const QString &link);
// Logs "跳转链接：" and opens the link externally; a failure logs "链接跳转失败：".
// `opener` stands in for the platform's URL launcher in tests.
void openLink(const QString &link, const std::function<bool(const QString &)> &opener = {});

void openRootFolder(AppContext &context);
// On AudioStation without a favourites playlist: the notice dialog; else the starred songs.
void openFavoriteSongs(AppContext &context);
QString favoritesNoticeText();

// The shell's background-task button: nothing without tasks; the task sheet
// while a task is not toast-only (`showSheet`, by default the shell's sheet); else a 2-second centred toast
// with the first task's text.
void showBackgroundTasks(AppContext &context, const QList<BackgroundTaskEvent> &tasks,
                         const std::function<void()> &showSheet = {});

} // namespace lumora
