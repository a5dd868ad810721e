#pragma once

#include "core/Enums.h"
#include "core/library/Album.h"
#include "core/library/PageInfo.h"

#include <QList>
#include <QString>

namespace lumora {

// The cover grid of the albums page and the artist page's albums tab: a
// column per 108 px after 16 px margins, 16 px between columns, 8 between
// rows; each item a square cover over two text lines.
struct AlbumGridMetrics {
    static constexpr int kMargin = 16;
    static constexpr int kColumnGap = 16;
    static constexpr int kRowGap = 8;
    static constexpr int kMinItem = 108;
    static constexpr int kTextHeight = 44;

    int columns = 1;
    double itemWidth = kMinItem;

    // At least one column, also below 140 px where the rule gives none.
    static AlbumGridMetrics forWidth(int width);
    double itemHeight() const { return itemWidth + kTextHeight; }
    // The grid's height for `count` items, without margins above or below.
    int heightFor(int count) const;
    double columnX(int column) const { return kMargin + column * (itemWidth + kColumnGap); }
    double rowY(int row) const { return row * (itemHeight() + kRowGap); }
};

// Albums whose title, artist or album artist contains the query, all
// compared without case and without whitespace on either side ("jay chou"
// finds "Jay Chou"; a blank query keeps every album). The order is kept.
QList<Album> filterAlbums(const QList<Album> &albums, const QString &query);

// The same filter over keys made once per load, so a keystroke only scans.
class AlbumFilterIndex {
public:
    void build(const QList<Album> &albums);
    // Positions of the matching albums in load order.
    QList<int> matching(const QString &query) const;
    static QString key(const QString &text);

private:
    QStringList m_keys; // title, artist and album artist keys joined by a separator no key holds
};

// The album artist, or the artist when the album has none.
QString albumArtistLine(const Album &album);

// What "/songs" is opened with for an album: type "album", its title, "年代: " + year, its id.
PageInfo albumPageInfo(const Album &album);

// On AudioStation an artist id is the name, a space and a number; the
// albums are keyed by the name alone.
QString albumsArtistKey(ServerKind kind, const QString &artistId);

// The eight choices of the sort sheet in their order, with their labels.
struct AlbumSortEntry {
    SortType type;
    QString label;
};
QList<AlbumSortEntry> albumSortEntries();

} // namespace lumora
