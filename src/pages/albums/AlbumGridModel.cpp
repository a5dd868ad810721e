#include "pages/albums/AlbumGridModel.h"

#include "pages/albums/AlbumGrid.h"

namespace lumora {

AlbumGridModel::AlbumGridModel(std::function<int()> count, std::function<const Album &(int)> at, Subtitle subtitle,
                               QObject *parent)
    : QAbstractListModel(parent), m_count(std::move(count)), m_at(std::move(at)), m_subtitle(subtitle),
      m_rows(m_count())
{
}

int AlbumGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

const Album *AlbumGridModel::albumAt(int row) const
{
    // A row drawn before the list changed may no longer exist.
    if (row < 0 || row >= m_rows)
        return nullptr;
    return &m_at(row);
}

QString AlbumGridModel::subtitleOf(const Album &album) const
{
    if (m_subtitle == Subtitle::artist)
        return albumArtistLine(album);
    return album.year ? QString::number(*album.year) : QString();
}

QVariant AlbumGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Album *album = albumAt(index.row());
    if (!album)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return album->title;
    case Qt::ToolTipRole:
        return album->title + QLatin1Char('\n') + subtitleOf(*album);
    case subtitleRole:
        return subtitleOf(*album);
    case albumIdRole:
        return album->id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AlbumGridModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(subtitleRole, "subtitle");
    names.insert(albumIdRole, "albumId");
    return names;
}

void AlbumGridModel::resetAll()
{
    beginResetModel();
    m_rows = m_count();
    endResetModel();
}

void AlbumGridModel::grow(int first, int last)
{
    if (last < first || first != m_rows) {
        resetAll();
        return;
    }
    beginInsertRows({}, first, last);
    m_rows = last + 1;
    endInsertRows();
}

} // namespace lumora
