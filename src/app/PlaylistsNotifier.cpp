#include "app/PlaylistsNotifier.h"

#include "core/db/LocalLibraryQueries.h"

namespace lumora {

PlaylistsNotifier::PlaylistsNotifier(LocalLibraryQueries &library, std::function<SortType()> songSortType,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_songSortType(std::move(songSortType))
{
}

void PlaylistsNotifier::reloadSongListsWithSongs()
{
    m_lists = m_library.reloadSongListsWithSongs(m_songSortType());
    Q_EMIT changed();
}

} // namespace lumora
