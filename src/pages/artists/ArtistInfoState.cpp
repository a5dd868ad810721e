/*
 * Keeps the artist page's state without any widget: the scroll offset with the collapse derived
 * from it, and two flags computed from the songs that choose the detection entries. Values are
 * stored before their signal goes out, so a listener can read them back.
 */
#include "pages/artists/ArtistInfoState.h"

#include "pages/loaders/PageLoaders.h"

#include <QRegularExpression>

namespace lumora {

std::optional<QString> stripHtmlElements(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The dot does not match a line break, so an element whose text spans two lines stays.
    static const QRegularExpression element(QStringLiteral("<\\b[^>]*>.*?</\\b[^>]>"));
    QString out = *text;
    out.remove(element);
    return out;
}

ArtistInfoState::ArtistInfoState(Artist artist, ServerKind kind, QObject *parent)
    : QObject(parent), m_artist(std::move(artist)), m_kind(kind), m_tabs(artistInfoTabs(kind))
{
}

void ArtistInfoState::setOuterOffset(int offset)
{
    offset = std::max(0, offset);
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged(offset);
    }
    // Comes after offsetChanged, so listeners know the new offset before the look changes. From 0
    // to 120 collapses, back to 100 changes nothing, 99 expands.
    if (offset > kCollapseAt && !m_collapsed) {
        m_collapsed = true;
        Q_EMIT collapsedChanged(true);
    } else if (offset < kCollapseAt && m_collapsed) {
        m_collapsed = false;
        Q_EMIT collapsedChanged(false);
    }
}

void ArtistInfoState::loadDetectionFlags(const QList<Song> &songs)
{
    m_duplicates = !findDuplicateGroups(songs).isEmpty();
    m_unorganized = !findUnorganizedSongs(songs).isEmpty();
    Q_EMIT detectionChanged();
}

QList<bool> ArtistInfoState::detectionEntries() const
{
    QList<bool> entries;
    if (m_duplicates)
        entries.append(true);
    if (m_unorganized)
        entries.append(false);
    return entries;
}

Location ArtistInfoState::detectionLocation(bool duplicates) const
{
    return locationWith(duplicates ? QStringLiteral("/duplicate_detection") : QStringLiteral("/unorganized_detail"),
                        m_artist.toQueryParams());
}

} // namespace lumora
