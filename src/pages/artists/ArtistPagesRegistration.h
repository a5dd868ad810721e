#pragma once

#include "pages/artists/ArtistPagesServices.h"

namespace lumora {

class PageRegistry;

// Registers "/search", "/artists" and "/artist_info".
void registerArtistPages(PageRegistry &registry, ArtistPagesServices services);

} // namespace lumora
