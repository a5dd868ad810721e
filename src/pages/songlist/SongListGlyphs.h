#pragma once

#include "nowplaying/NowPlayingGlyphs.h"

namespace lumora::glyph {

// Material Icons code points the song lists use beyond the player views' ones.
inline constexpr char16_t playlistRemove = 0xeb80, heartBroken = 0xeac2, checkBox = 0xe834, checkBoxBlank = 0xe835,
                          myLocation = 0xe55c, checklist = 0xe6b1, playArrow = 0xe037, folder = 0xe2c7,
                          sort = 0xe164, upload = 0xe2c6, refresh = 0xe5d5, equalizer = 0xe01d, copy = 0xe14d,
                          lyrics = 0xec0b, openInNew = 0xe89e, arrowBack = 0xe5c4, check = 0xe5ca,
                          numbers = 0xeac7, musicNote = 0xe405, sentiment = 0xe811, chevronRight = 0xe5cc,
                          playNext = 0xe03b, cloudDone = 0xe2bf;

} // namespace lumora::glyph
