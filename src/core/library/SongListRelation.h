#pragma once

#include "core/library/Row.h"

#include <QString>

namespace lumora {

// One entry of a playlist (table song_list_relation).
struct SongListRelation {
    QString songListId;   // song_list_id
    QString songListName; // song_list_name: the playlist's name at sync time
    QString songId;       // song_id
    QString songTitle;    // song_title
    int listIndex = 0;    // list_index: 0-based position in the server's playlist
    QString removeId;     // remove_id: what the server needs to remove this entry

    // song_list_id, song_list_name, song_id, song_title, list_index, remove_id.
    Row toRow() const;
    static SongListRelation fromRow(const Row &row);
    static const QStringList &columnNames();

    bool operator==(const SongListRelation &other) const = default;
};

} // namespace lumora
