#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"

#include <QList>

namespace lumora {

// The songs playable without the server (downloaded or in the audio cache),
// with the bytes they take together.
struct LocalMusicList {
    qint64 totalBytes = 0;
    QList<Song> songs;

    // Orders the songs for `sortType`: add time, title, artist or album (texts
    // compared as they are); any other value by add time, newest first.
    static void sortSongs(QList<Song> &songs, SortType sortType);
    // The songs page subtitle: "共计占用 <size> 空间" / "Total space occupied: <size>".
    static QString subtitle(qint64 totalBytes);
};

} // namespace lumora
