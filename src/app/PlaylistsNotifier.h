#pragma once

#include "core/Enums.h"
#include "core/library/SongList.h"

#include <QList>
#include <QObject>

#include <functional>

namespace lumora {

class EventBus;
class LocalLibraryQueries;

// The app-wide list of playlists with their songs, newest first, for the
// library home and the playlists page.
class PlaylistsNotifier : public QObject {
    Q_OBJECT
public:
    // `songSortType`: the order of each playlist's songs, read at each reload.
    PlaylistsNotifier(LocalLibraryQueries &library, std::function<SortType()> songSortType,
                      QObject *parent = nullptr);

    const QList<SongList> &songLists() const { return m_lists; }
    // Loads every playlist with its songs (correcting stored song counts)
    // and notifies.
    void reloadSongListsWithSongs();
    // Reloads after every finished playlist synchronisation and every library change.
    void followChanges(EventBus &bus);

Q_SIGNALS:
    void changed();

private:
    LocalLibraryQueries &m_library;
    std::function<SortType()> m_songSortType;
    QList<SongList> m_lists;
};

} // namespace lumora
