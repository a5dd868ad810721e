#pragma once

#include "core/library/Artist.h"

#include <QList>

namespace lumora {

// What getArtistInfo() answers: the artist (name "" and its biography) and
// the artists the server finds similar.
struct ArtistInfo {
    Artist artist;
    QList<Artist> similarArtists;
};

} // namespace lumora
