/*
 * Reduces a song, album or artist to the one shape used for asking for its cover.
 */
#include "core/library/CoverArtRequest.h"

#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"

namespace lumora {

CoverArtRequest CoverArtRequest::forSong(const Song &song)
{
    return CoverArtRequest{ItemType::song, song.id, song.title, song.album, song.artist};
}

CoverArtRequest CoverArtRequest::forAlbum(const Album &album)
{
    // An album artist that is set but empty counts as missing; otherwise the request would carry
    // an empty artist although album.artist has one.
    const QString artist = album.albumArtist && !album.albumArtist->isEmpty() ? *album.albumArtist : album.artist;
    return CoverArtRequest{ItemType::album, album.coverArtId, std::nullopt, album.title, artist};
}

CoverArtRequest CoverArtRequest::forArtist(const Artist &artist)
{
    return CoverArtRequest{ItemType::artist, artist.id, std::nullopt, std::nullopt, artist.name};
}

} // namespace lumora
