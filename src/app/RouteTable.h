#pragma once

#include "core/Texts.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lumora {

struct RouteEntry {
    const char *path; // full location path
    TextPair title;   // shown by a page that is not built yet
};

// Every route of the app: "/", "/now_playing" and "/login" under the shell,
// and the pages below "/".
const QList<RouteEntry> &routeTable();
std::optional<RouteEntry> findRoute(const QString &path);
bool isBelowRoot(const QString &path);

// The page key: the whole location text for "/songs" and "/artist_info"
// (each different query is a new page), else the path.
QString pageKeyFor(const QString &path, const QString &locationText);

} // namespace lumora
