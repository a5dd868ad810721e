#pragma once

#include "core/library/Row.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace lumora {

// One album of the server's library (table album).
struct Album {
    QString id;                                // _id
    QString title;                             // title
    QString artist;                            // artist
    std::optional<QString> albumArtist;        // album_artist
    std::optional<int> year;                   // year; none when unknown
    QString coverArtId;                        // cover_art_id
    int duration = 0;                          // duration (seconds)
    QDateTime createTime;                      // create_time
    QString artistId;                          // artist_id
    std::optional<QString> albumArtistId;      // album_artist_id
    int songCount = 0;                         // song_count
    std::optional<QString> cachedCoverArtPath; // cached_cover_art_path
    std::optional<QString> cachedCoverArtMd5;  // cached_cover_art_md5
    QString titleAlpha;                        // title_alpha (derived)
    QString artistAlpha;                       // artist_alpha (derived)
    std::optional<QString> syncId;             // sync_id

    // The 16 columns of table album in table order: _id, title, artist, year,
    // cover_art_id, duration, create_time, artist_id, song_count,
    // cached_cover_art_path, cached_cover_art_md5, title_alpha, artist_alpha,
    // sync_id, album_artist, album_artist_id.
    Row toRow() const;
    // An unreadable create_time becomes `now` (the current time by default).
    static Album fromRow(const Row &row, const QDateTime &now = QDateTime());
    static const QStringList &columnNames();

    // title_alpha and artist_alpha: converted, lower case (no digit padding).
    void fillSortKeys();

    // "Album{id: ..., title: ..., ...}" for log lines.
    QString toString() const;

    bool operator==(const Album &other) const = default;
};

} // namespace lumora
