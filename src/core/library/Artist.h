#pragma once

#include "core/library/QueryParams.h"
#include "core/library/Row.h"
#include "core/settings/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lumora {

// One artist of the server's library (table artist).
struct Artist {
    QString id;                            // _id
    QString name;                          // name
    std::optional<QString> biography;      // biography
    int albumCount = 0;                    // album_count
    std::optional<int> songCount;          // song_count
    std::optional<int> playCount;          // play_count
    std::optional<int> rating;             // rating
    std::optional<double> size;            // size
    std::optional<QString> artistImageUrl; // artist_image_url
    QString indexType = QStringLiteral("#"); // index_type: "A".."Z", "#" or "@"
    std::optional<QDateTime> playDate;     // play_date
    std::optional<QDateTime> starred;      // starred
    std::optional<QString> syncId;         // sync_id

    // In memory only, for list pages: "top" / "bottom" placeholder rows and a mark.
    std::optional<QString> placeholder;
    bool checked = false;

    Artist() = default;
    explicit Artist(QString artistName) : name(std::move(artistName)) {}
    // A placeholder row of the artist list: empty name, its index letter and "top" or "bottom".
    static Artist makePlaceholder(const QString &indexLetter, const QString &position);

    // The 13 columns of table artist in table order.
    Row toRow() const;
    // A missing name gives an empty name; a missing index "#".
    static Artist fromRow(const Row &row);
    static const QStringList &columnNames();

    // Keys "id", "name", "biography", "albumCount", "songCount", "playCount",
    // "rating", "size", "artistImageUrl", "indexType", "playDate", "starred".
    OrderedJson toJson() const;

    // Route parameters of the artist pages (sync_id is not passed).
    QueryParams toQueryParams() const;
    static Artist fromQueryParams(const QueryParams &params);

    bool operator==(const Artist &other) const = default;
};

// Order of the artist list by index letter: "@" first, "#" last, letters in
// between by text. Two "@" or two "#" compare equal, so it is a strict weak
// ordering. -1, 0 or 1.
int compareArtistIndex(QStringView a, QStringView b);
int compareArtistIndex(const Artist &a, const Artist &b);
// Sorts stably by compareArtistIndex (names keep the query's order).
void sortArtistsByIndex(QList<Artist> &artists);

} // namespace lumora
