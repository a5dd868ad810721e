#pragma once

#include "core/library/Row.h"
#include "core/library/Song.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// A playlist of the server (table song_list). Its members and their order
// live in song_list_relation.
struct SongList {
    QString id;                    // _id
    QString name;                  // name
    int songCount = 0;             // songCount
    int duration = 0;              // duration (seconds)
    bool isPublic = true;          // public
    QString owner;                 // owner
    QDateTime createTime;          // create_time
    QDateTime updateTime;          // update_time
    std::optional<QString> syncId; // sync_id

    // Filled by the song-list queries; starts empty.
    QList<Song> songs;

    SongList() = default;
    SongList(QDateTime createTime, QString id, QString name, QString owner, QDateTime updateTime, int songCount = 0,
             int duration = 0, bool isPublic = true, std::optional<QString> syncId = std::nullopt);

    // _id, name, songCount, duration, public, owner, create_time, update_time, sync_id.
    Row toRow() const;
    // Unreadable dates become `now` (the current time by default); public is
    // true exactly when the column holds 1.
    static SongList fromRow(const Row &row, const QDateTime &now = QDateTime());
    static const QStringList &columnNames();
};

} // namespace lumora
