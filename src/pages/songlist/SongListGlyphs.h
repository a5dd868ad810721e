#pragma once

namespace lumora::glyph {

// Material Icons code points used by the song lists.
inline constexpr char16_t moreVert = 0xe5d4, playlistAdd = 0xe03b, deleteIcon = 0xe872, playlistRemove = 0xeb80,
                          person = 0xe7fd, album = 0xe019, info = 0xe88e, favorite = 0xe87d,
                          favoriteBorder = 0xe87e, heartBroken = 0xeac2, shuffle = 0xe043, repeat = 0xe040,
                          checkBox = 0xe834, checkBoxBlank = 0xe835, myLocation = 0xe55c, checklist = 0xe6b1,
                          playArrow = 0xe037, download = 0xf090, downloadDone = 0xf091, search = 0xe8b6,
                          close = 0xe5cd, folder = 0xe2c7, sort = 0xe164, upload = 0xe2c6, refresh = 0xe5d5,
                          equalizer = 0xe01d, copy = 0xe14d, lyrics = 0xec0b, openInNew = 0xe89e,
                          arrowBack = 0xe5c4, check = 0xe5ca, numbers = 0xeac7, musicNote = 0xe405,
                          sentiment = 0xe811, chevronRight = 0xe5cc, playNext = 0xe03b, cloudDone = 0xe2bf;

} // namespace lumora::glyph
