/*
 * Keeps a list of playlists with their songs and replaces it as a whole on each reload, then
 * signals. The constructor neither loads nor subscribes; callers do that through the two methods.
 */
#include "app/PlaylistsNotifier.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "core/db/LocalLibraryQueries.h"

namespace lumora {

PlaylistsNotifier::PlaylistsNotifier(LocalLibraryQueries &library, std::function<SortType()> songSortType,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_songSortType(std::move(songSortType))
{
}

void PlaylistsNotifier::reloadSongListsWithSongs()
{
    // The sort function must be set, as calling an empty std::function throws.
    m_lists = m_library.reloadSongListsWithSongs(m_songSortType());
    Q_EMIT changed();
}

void PlaylistsNotifier::followChanges(EventBus &bus)
{
    onEvent<BackgroundTaskEvent>(bus, this, [this](const BackgroundTaskEvent &e) {
        // The event also reports the start of a sync, which is skipped.
        if (e.kind == BackgroundTaskKind::loadingSongList && !e.busy)
            reloadSongListsWithSongs();
    });
    onEvent<LibraryDataChangedEvent>(bus, this, [this](const LibraryDataChangedEvent &) { reloadSongListsWithSongs(); });
}

} // namespace lumora
