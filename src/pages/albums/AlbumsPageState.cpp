/*
 * Keeps the sorted albums, the filter's matches and the number shown in step, and announces
 * changes by signal. Matches are positions in the album list, so whenever that list is replaced
 * the index is rebuilt before filtering again.
 */
#include "pages/albums/AlbumsPageState.h"

#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/AlbumSort.h"

namespace lumora {

AlbumsPageState::AlbumsPageState(const LocalLibraryQueries &library, SettingsStore &settings, QObject *parent)
    : QObject(parent), m_library(library), m_settings(settings)
{
}

SortType AlbumsPageState::sortType() const { return m_settings.sortTypeSettings().albumSortType; }

void AlbumsPageState::load()
{
    m_albums = m_library.queryAlbumsBySortType(sortType());
    m_index.build(m_albums);
    refilter();
}

void AlbumsPageState::refilter()
{
    // The limit stays as it is, so a new filter or order may show as many albums as scrolling had
    // reached.
    m_matches = m_index.matching(m_filter);
    Q_EMIT reset();
}

void AlbumsPageState::setFilter(const QString &text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    refilter();
}

void AlbumsPageState::reachedEnd()
{
    if (shownCount() >= matchCount())
        return;
    // With 200 matches and 90 shown, this emits grew(90, 149); the next call raises the limit to
    // 210 and emits grew(150, 199).
    const int first = shownCount();
    m_limit += kLimitStep;
    Q_EMIT grew(first, shownCount() - 1);
}

bool AlbumsPageState::chooseSort(SortType type)
{
    std::optional<QList<Album>> reordered = applyAlbumSortType(m_settings, m_library, type);
    if (!reordered)
        return false;
    m_albums = std::move(*reordered);
    m_index.build(m_albums);
    refilter();
    return true;
}

} // namespace lumora
