#pragma once

#include "core/Enums.h"
#include "pages/albums/AlbumsPage.h"
#include "pages/songlist/SongPagesServices.h"

#include <functional>
#include <memory>

namespace lumora {

class LyricTranslator;

// What the search, artists and artist pages are built with (from main).
struct ArtistPagesServices {
    SongPagesServices songs;
    AlbumPagesServices albums;
    // The translator of the custom API settings; null when none is configured.
    std::function<std::shared_ptr<LyricTranslator>()> makeTranslator;
    std::function<TargetLanguage()> targetLanguage;
};

} // namespace lumora
