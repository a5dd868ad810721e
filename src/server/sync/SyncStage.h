#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Song.h"

#include <QList>

namespace lumora {

class Database;

// Holding tables for a synchronisation's songs and albums while their pages
// arrive: temporary tables of the same connection, which nothing else reads.
// The library tables change only in commitSongs/commitAlbums, called inside
// the run's one final transaction. Writing each window as it comes keeps the
// memory per step small and the event loop free between windows.
class SyncStage {
public:
    explicit SyncStage(Database &db) : m_db(db) {}

    // Creates the holding tables when missing and empties them.
    Status begin();
    Status stageSongs(const QList<Song> &songs);
    Status stageAlbums(const QList<Album> &albums);
    int stagedSongs() const { return m_songs; }
    int stagedAlbums() const { return m_albums; }
    // Insert-or-replace of every held row into the library table.
    Status commitSongs();
    Status commitAlbums();
    // Empties the holding tables.
    void clear();
    Status clearSongs();

private:
    Status run(const QString &sql);

    Database &m_db;
    int m_songs = 0;
    int m_albums = 0;
};

} // namespace lumora
