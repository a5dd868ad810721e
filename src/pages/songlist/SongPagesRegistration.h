#pragma once

#include "pages/songlist/SongPagesServices.h"

namespace lumora {

class PageRegistry;

// Registers "/songs" (every song collection) and "/song_info" (one song's details).
void registerSongListPages(PageRegistry &registry, SongPagesServices services);

} // namespace lumora
