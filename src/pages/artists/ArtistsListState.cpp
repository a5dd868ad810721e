/*
 * Turns the library's artists into the rows a list can show and narrows them by a typed filter.
 * Loading, setting artists and changing the filter each end in a rebuild, which derives rows and
 * index letters afresh. The change signal comes last, so a listener finds rows and letters in
 * step.
 */
#include "pages/artists/ArtistsListState.h"

#include "core/db/LocalLibraryQueries.h"

#include <QRegularExpression>

namespace lumora {

QStringList artistIndexLetters(const QList<Artist> &entries)
{
    QStringList letters;
    // When no artist passes the filter, the top placeholder is the one entry left, so the letters
    // come out empty.
    if (entries.size() <= 1)
        return letters;
    for (const Artist &a : entries)
        if (letters.isEmpty() || letters.last() != a.indexType)
            letters.append(a.indexType);
    return letters;
}

ArtistsListState::ArtistsListState(const LocalLibraryQueries &library, QObject *parent)
    : QObject(parent), m_library(library)
{
    rebuild();
}

void ArtistsListState::load()
{
    QList<Artist> artists = m_library.queryAllArtists();
    sortArtistsByIndex(artists);
    setArtists(std::move(artists));
}

void ArtistsListState::setArtists(QList<Artist> artists)
{
    m_artists = std::move(artists);
    // Folded names run parallel to m_artists: rebuild pairs them by index, so both must be
    // refilled before it runs.
    m_folded.clear();
    m_folded.reserve(m_artists.size());
    for (const Artist &a : m_artists)
        m_folded.append(a.name.toCaseFolded());
    rebuild();
}

void ArtistsListState::setFilter(const QString &text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    rebuild();
}

void ArtistsListState::rebuild()
{
    QString wanted = m_filter;
    wanted.remove(QRegularExpression(QStringLiteral("\\s")));
    wanted = wanted.toCaseFolded();
    m_entries.clear();
    m_entries.append(Artist::makePlaceholder(QStringLiteral("."), QStringLiteral("top")));
    int passed = 0;
    for (int i = 0; i < m_artists.size(); ++i) {
        // A filter of blanks alone leaves an empty needle, which every name contains, so all
        // artists pass.
        if (!m_filter.isEmpty() && !m_folded[i].contains(wanted))
            continue;
        m_entries.append(m_artists[i]);
        ++passed;
    }
    if (passed > 0)
        m_entries.append(Artist::makePlaceholder(QStringLiteral("#"), QStringLiteral("bottom")));
    m_letters = artistIndexLetters(m_entries);
    Q_EMIT changed();
}

int ArtistsListState::firstEntryWithLetter(const QString &letter) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].indexType == letter)
            return i;
    return -1;
}

std::optional<Artist> ArtistsListState::artistAt(int index) const
{
    // Placeholder rows are refused like stale indexes.
    if (index < 0 || index >= m_entries.size() || m_entries[index].placeholder)
        return std::nullopt;
    return m_entries[index];
}

std::optional<QString> ArtistsListState::coverOf(const QString &artistId) const
{
    const auto it = m_covers.constFind(artistId);
    if (it == m_covers.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace lumora
