#include "pages/albums/AlbumGrid.h"

#include "core/Texts.h"

#include <algorithm>
#include <cmath>

namespace lumora {

AlbumGridMetrics AlbumGridMetrics::forWidth(int width)
{
    AlbumGridMetrics m;
    const int usable = width - 2 * kMargin;
    m.columns = std::max(1, usable / kMinItem);
    m.itemWidth = std::max(1.0, double(usable - kColumnGap * (m.columns - 1)) / m.columns);
    return m;
}

int AlbumGridMetrics::heightFor(int count) const
{
    if (count <= 0)
        return 0;
    const int rows = (count + columns - 1) / columns;
    return int(std::ceil(rows * itemHeight() + (rows - 1) * kRowGap));
}

QString AlbumFilterIndex::key(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out.toLower();
}

void AlbumFilterIndex::build(const QList<Album> &albums)
{
    m_keys.clear();
    m_keys.reserve(albums.size());
    // A line feed never survives `key`, so no match spans two fields.
    for (const Album &a : albums)
        m_keys.append(key(a.title) + QLatin1Char('\n') + key(a.artist) + QLatin1Char('\n')
                      + key(a.albumArtist.value_or(QString())));
}

QList<int> AlbumFilterIndex::matching(const QString &query) const
{
    const QString q = key(query);
    QList<int> out;
    out.reserve(m_keys.size());
    for (int i = 0; i < m_keys.size(); ++i)
        if (q.isEmpty() || m_keys[i].contains(q))
            out.append(i);
    return out;
}

QList<Album> filterAlbums(const QList<Album> &albums, const QString &query)
{
    AlbumFilterIndex index;
    index.build(albums);
    QList<Album> out;
    for (int i : index.matching(query))
        out.append(albums[i]);
    return out;
}

QString albumArtistLine(const Album &album)
{
    if (album.albumArtist && !album.albumArtist->isEmpty())
        return *album.albumArtist;
    return album.artist;
}

PageInfo albumPageInfo(const Album &album)
{
    PageInfo info;
    info.type = QStringLiteral("album");
    info.pageTitle = album.title;
    const QString year = album.year ? QString::number(*album.year) : pickText("未知", "Unknown");
    info.pageSubTitle = pickText("年代: ", "year: ") + year;
    info.id = album.id;
    return info;
}

QString albumsArtistKey(ServerKind kind, const QString &artistId)
{
    if (kind != ServerKind::audioStation)
        return artistId;
    const qsizetype space = artistId.lastIndexOf(QLatin1Char(' '));
    return space < 0 ? artistId : artistId.left(space);
}

QList<AlbumSortEntry> albumSortEntries()
{
    return {
        {SortType::addTimeAsc, pickText("按添加时间排序", "Sort by Add Time")},
        {SortType::addTimeDesc, pickText("按添加时间倒序", "Sort by Add Time Descending")},
        {SortType::nameAsc, pickText("按专辑名排序", "Sort by Album Name")},
        {SortType::nameDesc, pickText("按专辑名倒序", "Sort by Album Name Descending")},
        {SortType::artistAsc, pickText("按艺术家排序", "Sort by Artist")},
        {SortType::artistDesc, pickText("按艺术家倒序", "Sort by Artist Descending")},
        {SortType::publishTimeAsc, pickText("按发行时间排序", "Sort by Release Date")},
        {SortType::publishTimeDesc, pickText("按发行时间倒序", "Sort by Release Date Descending")},
    };
}

} // namespace lumora
