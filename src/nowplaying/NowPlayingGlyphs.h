#pragma once

namespace lumora::glyph {

// Material Icons code points used by the player views (the host supplies the font).
inline constexpr char16_t play = 0xe037, pause = 0xe034, queueMusic = 0xe03d, skipNext = 0xe044,
                          skipPrevious = 0xe045, repeat = 0xe040, repeatOne = 0xe041, shuffle = 0xe043,
                          favorite = 0xe87d, favoriteBorder = 0xe87e, moreVert = 0xe5d4, collapse = 0xe313,
                          volumeOff = 0xe04f, volumeDown = 0xe04d, volumeUp = 0xe050, close = 0xe5cd,
                          downloadDone = 0xf091, download = 0xf090, speaker = 0xe32d, playlistAdd = 0xe03b,
                          deleteIcon = 0xe872, timer = 0xe425, person = 0xe7fd, album = 0xe019, speed = 0xe9e4,
                          info = 0xe88e, graphicEq = 0xe1b8, add = 0xe145, tune = 0xe429, search = 0xe8b6;

} // namespace lumora::glyph
