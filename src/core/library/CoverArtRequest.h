#pragma once

#include <QString>

#include <optional>

namespace lumora {

struct Album;
struct Artist;
struct Song;

enum class ItemType { album, artist, song };

// What the cover fetcher is given about one item. It has no row.
struct CoverArtRequest {
    ItemType type = ItemType::song;
    QString id;                    // song: its _id; album: its cover_art_id; artist: its _id
    std::optional<QString> title;  // texts a custom cover address receives
    std::optional<QString> album;
    std::optional<QString> artist;

    static CoverArtRequest forSong(const Song &song);
    // No title; the album title as album; the album artist, else the artist.
    static CoverArtRequest forAlbum(const Album &album);
    // The artist's name in the artist field.
    static CoverArtRequest forArtist(const Artist &artist);

    bool operator==(const CoverArtRequest &other) const = default;
};

} // namespace lumora
