#pragma once

#include "core/library/Song.h"

namespace lumora {

// Songs or their local data changed (a counted play, a saved long-audio
// position, a download, a deletion): list pages reload.
struct LibraryDataChangedEvent {};

// One song's record after it was fetched again from the server and saved.
struct SongUpdatedEvent {
    Song song;
};

} // namespace lumora
