#pragma once

#include "core/library/Row.h"
#include "core/library/Song.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// One level of a song's path (table folder).
struct MusicFolder {
    QString id;                      // _id (built from the path)
    QString folderName;              // folder_name: last path element
    QString folderNameAlpha;         // folder_name_alpha (derived)
    QString folderPath;              // folder_path
    std::optional<QString> parentId; // parent_id: none at the top level

    // Filled by the folder view; never stored.
    QList<Song> songs;
    QList<MusicFolder> children;

    // _id, folder_name, folder_name_alpha, folder_path, parent_id.
    Row toRow() const;
    // folder_name_alpha is derived again from the name.
    static MusicFolder fromRow(const Row &row);
    static const QStringList &columnNames();

    // Digit runs padded to `padWidth` (10 unless a caller needs another width).
    void fillSortKey(int padWidth = 10);
};

} // namespace lumora
