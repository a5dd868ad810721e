/*
 * Applies a chosen album order by changing the store's own sort settings through a reference,
 * saving them and then querying; an equal choice skips the save and the query.
 */
#include "pages/songlist/AlbumSort.h"

#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"

namespace lumora {

std::optional<QList<Album>> applyAlbumSortType(SettingsStore &settings, const LocalLibraryQueries &library,
                                               SortType chosen)
{
    SortTypeSettings &sort = settings.sortTypeSettings();
    if (sort.albumSortType == chosen)
        return std::nullopt;
    sort.albumSortType = chosen;
    settings.saveSortTypeSettings();
    return library.queryAlbumsBySortType(chosen);
}

} // namespace lumora
