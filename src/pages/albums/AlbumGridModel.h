#pragma once

#include "core/library/Album.h"

#include <QAbstractListModel>

#include <functional>

namespace lumora {

// The shown albums of a grid as a list model. It reads them from its owner
// (the page state or the artist tab), so a keystroke copies nothing.
class AlbumGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Subtitle { artist, year };
    enum Role { subtitleRole = Qt::UserRole + 1, albumIdRole };

    AlbumGridModel(std::function<int()> count, std::function<const Album &(int)> at, Subtitle subtitle,
                   QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Album *albumAt(int row) const;
    QString subtitleOf(const Album &album) const;

    // The owner replaced its albums, or shows more of them.
    void resetAll();
    void grow(int first, int last);

private:
    std::function<int()> m_count;
    std::function<const Album &(int)> m_at;
    Subtitle m_subtitle;
    int m_rows = 0;
};

} // namespace lumora
