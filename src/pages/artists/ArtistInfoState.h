#pragma once

#include "app/Location.h"
#include "app/RouteQuery.h"
#include "core/Enums.h"
#include "core/Texts.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"

#include <QObject>

namespace lumora {

// Removes each opening tag, the shortest text after it and a closing tag
// of a one-character name (a link element with its text).
std::optional<QString> stripHtmlElements(const std::optional<QString> &text);

// The artist page without the page: its tabs, the header that collapses
// when the outer scroll passes 100, and the library tools its songs call for.
class ArtistInfoState : public QObject {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 300;
    static constexpr int kCollapseAt = 100;

    ArtistInfoState(Artist artist, ServerKind kind, QObject *parent = nullptr);

    const Artist &artist() const { return m_artist; }
    const QList<ArtistInfoTab> &tabs() const { return m_tabs; }
    ServerKind serverKind() const { return m_kind; }

    int outerOffset() const { return m_offset; }
    // Above 100 collapses, below 100 expands; exactly 100 keeps the state.
    void setOuterOffset(int offset);
    // A tab's own scroll moves the outer one first, up to the header's height.
    void followTabScroll(int offset) { setOuterOffset(std::min(offset, kHeaderHeight)); }
    bool collapsed() const { return m_collapsed; }

    // From the artist's songs: duplicate groups and unorganized songs.
    void loadDetectionFlags(const QList<Song> &songs);
    bool hasDuplicates() const { return m_duplicates; }
    bool hasUnorganized() const { return m_unorganized; }
    bool showDetectionButton() const { return m_duplicates || m_unorganized; }
    // The sheet's entries, duplicates first: true for duplicates.
    QList<bool> detectionEntries() const;
    Location detectionLocation(bool duplicates) const;

Q_SIGNALS:
    void collapsedChanged(bool collapsed);
    void offsetChanged(int offset);
    void detectionChanged();

private:
    Artist m_artist;
    ServerKind m_kind;
    QList<ArtistInfoTab> m_tabs;
    int m_offset = 0;
    bool m_collapsed = false;
    bool m_duplicates = false;
    bool m_unorganized = false;
};

} // namespace lumora
