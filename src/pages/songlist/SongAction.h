#pragma once

namespace lumora {

// What a song menu, a list menu or a multi-select button asks for.
enum class SongAction {
    star, unStar, nextPlay, download, remove, addSongList, removeFromSongList, artist, album, songInfo,
    refresh, sort, suggestionSize, importPlaylist, exportPlaylist, downloadAll, deleteAll,
    rename, setFavoriteSongList, createPlaylist, syncPlaylist
};

} // namespace lumora
