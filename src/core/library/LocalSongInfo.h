#pragma once

#include "core/library/Row.h"

#include <QString>

#include <optional>

namespace lumora {

class RowReader;

// What the player knows of a song locally (table local_song), kept apart
// from the server's data so that a synchronisation can replace song rows.
struct LocalSongInfo {
    QString id;                             // _id: the song's id
    std::optional<QString> cachedFilePath;  // cached_file_path (relative to the music folder)
    std::optional<QString> recommendDate;   // recommend_date: yyyy-MM-dd of the daily pick
    std::optional<qint64> lastQueueOrder;   // last_queue_order: position in the saved queue
    std::optional<qint64> lyricOffset;      // lyric_offset (milliseconds)
    std::optional<QString> savedLyrics;     // saved_lyrics
    std::optional<qint64> lastPlayProgress; // last_play_progress (seconds)

    // Display text of the cached file's size; never stored.
    QString sizeText;

    // The columns this record really knows. A record read from a row knows
    // only the columns that row held (a song read carries no
    // last_play_progress); a save writes only those, so it never erases
    // what the reader did not see. A record made in code knows all.
    enum Column : unsigned {
        CachedFilePath = 1u << 0,
        RecommendDate = 1u << 1,
        LastQueueOrder = 1u << 2,
        LyricOffset = 1u << 3,
        SavedLyrics = 1u << 4,
        LastPlayProgress = 1u << 5,
        AllColumns = (1u << 6) - 1,
    };
    unsigned knownColumns = AllColumns;

    LocalSongInfo() = default;
    explicit LocalSongInfo(QString songId) : id(std::move(songId)) {}

    // The seven columns in order: _id, cached_file_path, recommend_date,
    // last_queue_order, lyric_offset, saved_lyrics, last_play_progress.
    Row toRow() const;
    static LocalSongInfo fromRow(const Row &row);
    static LocalSongInfo fromReader(const RowReader &reader);
    // With the positions of the six columns after _id (negative: not in the row).
    static LocalSongInfo fromReader(const RowReader &reader, const QString &id, const int (&positions)[6]);
    // The column names in row order.
    static const QStringList &columnNames();

    bool knows(Column c) const { return (knownColumns & c) != 0; }
    // Every stored column is empty (the record adds nothing to a song).
    bool isBlank() const;

    bool operator==(const LocalSongInfo &other) const;
};

// "b.cached_file_path,b.recommend_date,b.last_queue_order,b.lyric_offset,b.saved_lyrics"
// for alias "b": the local columns that song reads join.
QString localSongColumns(const QString &alias);

} // namespace lumora
