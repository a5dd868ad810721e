#pragma once

#include "core/Enums.h"
#include "core/library/Album.h"

#include <QList>

#include <optional>

namespace lumora {

class LocalLibraryQueries;
class SettingsStore;

// The albums page's sort sheet: a different choice becomes the albums sort
// setting, is saved and gives the albums read again; an equal one gives none.
std::optional<QList<Album>> applyAlbumSortType(SettingsStore &settings, const LocalLibraryQueries &library,
                                               SortType chosen);

} // namespace lumora
