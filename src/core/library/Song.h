#pragma once

#include "core/library/LocalSongInfo.h"
#include "core/library/Row.h"
#include "core/settings/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lumora {

class RowReader;
class Statement;
class TextInterner;

// One song of the server's library (table song). Filled from any server kind
// and from database rows. Two songs are equal when their ids are equal.
struct Song {
    QString id;                           // _id
    QString title;                        // title
    QString album;                        // album
    QString artist;                       // artist (several joined as the server does)
    std::optional<QString> albumArtist;   // album_artist
    std::optional<int> discNumber;        // disc_number
    std::optional<QString> discSubtitle;  // disc_subtitle
    std::optional<int> track;             // track
    std::optional<int> year;              // year
    std::optional<QString> coverArtId;    // cover_art_id
    qint64 size = 0;                      // size (bytes)
    std::optional<QString> contentType;   // content_type
    std::optional<QString> suffix;        // suffix (no dot)
    std::optional<QDateTime> starred;     // starred: when starred; none when not
    int duration = 0;                     // duration (seconds)
    int bitRate = 0;                      // bit_rate (kbit/s)
    std::optional<QString> path;          // path on the server
    int playCount = 0;                    // play_count
    std::optional<QDateTime> createTime;  // create_time: added on the server
    QString albumId;                      // album_id
    QString artistId;                     // artist_id
    std::optional<QString> albumArtistId; // album_artist_id
    QString type;                         // type: the server's item type text
    std::optional<QDateTime> lastPlayTime; // last_play_time
    std::optional<QString> lyric;         // lyric delivered by the server
    int rating = 0;                       // rating
    QString titleAlpha;                   // title_alpha (derived)
    QString artistAlpha;                  // artist_alpha (derived)
    QString albumAlpha;                   // album_alpha (derived)
    std::optional<QString> syncId;        // sync_id
    double albumPeak = 0.0;               // album_peak
    double trackPeak = 0.0;               // track_peak
    double albumGain = 0.0;               // album_gain (dB)
    double trackGain = 0.0;               // track_gain (dB)
    std::optional<QString> folderId;      // folder_id: deepest folder of the path
    std::optional<QString> mediaSourceId; // media_source_id

    // In memory only.
    std::optional<LocalSongInfo> localInfo;
    std::optional<QString> removeId;      // entry id inside a song list (joined relation row)
    QString localFilePath;                // cached file found on disk (storage pages)
    QString localFileSuffix;

    // The 36 columns of table song, in table order; dates as ISO text.
    Row toRow() const;
    // The row plus "cached_file_path" and "recommend_date" of the local info.
    OrderedJson toJson() const;
    // From a song row joined with its local_song columns. Reads "remove_id"
    // when present, ignores "song_list_id" and the stored sort keys, and
    // attaches a LocalSongInfo when any local column holds a value.
    static Song fromRow(const Row &row);
    // The same from the current row of a song select (large reads).
    // Column positions and shared texts of one statement's rows.
    struct ReadCache;
    // Texts that repeat from row to row are shared through the cache, and the
    // column positions are looked up once.
    static Song fromStatement(const Statement &statement, ReadCache &cache);
    // The same into a default-constructed song (a list's new element), so a
    // large read builds each record once, in place.
    static void readStatement(Song &into, const Statement &statement, ReadCache &cache);
    static const QStringList &columnNames();

    // Derives title_alpha, artist_alpha and album_alpha.
    void fillSortLetters();

    bool operator==(const Song &other) const { return id == other.id; }

private:
    static void read(Song &into, const RowReader &song, const RowReader &local, const ReadCache &columns,
                     TextInterner *interner);
};

struct Song::ReadCache {
    enum Field {
        Id, Title, Album, Artist, AlbumArtist, DiscNumber, DiscSubtitle, Track, Year, CoverArtId, Size, ContentType,
        Suffix, Starred, Duration, BitRate, Path, PlayCount, CreateTime, AlbumId, ArtistId, AlbumArtistId, Type,
        LastPlayTime, Lyric, Rating, SyncId, AlbumPeak, TrackPeak, AlbumGain, TrackGain, FolderId, MediaSourceId,
        RemoveId, FieldCount
    };
    int at[FieldCount] = {};
    int local[6] = {};
    bool resolved = false;
    TextInterner *interner = nullptr;

    void resolve(const RowReader &reader);
};

} // namespace lumora
