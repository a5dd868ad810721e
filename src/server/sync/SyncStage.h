#pragma once

#include "core/db/WriteBatch.h"
#include "core/library/Album.h"
#include "core/library/Song.h"

#include <QList>

namespace lumora {

// Holding tables for a synchronisation's songs and albums while their pages
// arrive: temporary tables of the database thread's connection, which
// nothing else reads. The library tables change only through the commit
// statements, run inside the run's one final batch. Writing each window as
// it comes keeps the memory per step small.
//
// Each batch is made on the GUI thread (the records convert to rows there)
// and run on the database thread's connection.
class SyncStage {
public:
    // Creates the holding tables when missing and empties them.
    static WriteBatch begin();
    static WriteBatch stageSongs(const QList<Song> &songs);
    static WriteBatch stageAlbums(const QList<Album> &albums);
    // Empties the holding tables (both, or the songs only).
    static WriteBatch clear();
    static WriteBatch clearSongs();
    // Insert-or-replace of every held row into the library table.
    static QString commitSongsSql();
    static QString commitAlbumsSql();
};

} // namespace lumora
