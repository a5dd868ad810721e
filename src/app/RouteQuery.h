#pragma once

#include "app/Location.h"
#include "core/Enums.h"
#include "core/library/Artist.h"
#include "core/library/CoverColorScheme.h"

#include <QStringList>

#include <optional>

namespace lumora {

// Readers of route parameters. An empty or malformed number or date reads as
// unset: a location never fails to open because of its query.
Artist artistFromQuery(const Location &location);
CoverColorScheme coverColorsFromQuery(const Location &location);
// "songIds" split at every ","; an absent parameter gives no list.
std::optional<QStringList> songIdsFromQuery(const Location &location);

enum class ArtistInfoTab { info, albums, songs, similar };
// Navidrome: info, albums, songs, similar; AudioStation: albums, songs; else albums, songs, similar.
QList<ArtistInfoTab> artistInfoTabs(ServerKind kind);
QString artistInfoTabLabel(ArtistInfoTab tab);

} // namespace lumora
