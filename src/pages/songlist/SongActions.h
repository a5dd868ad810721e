#pragma once

#include "core/library/PageInfo.h"
#include "core/library/Song.h"
#include "pages/songlist/Favourites.h"
#include "pages/songlist/PlaylistActions.h"
#include "pages/songlist/SongAction.h"
#include "pages/songlist/SongServices.h"

#include <QCoroTask>

#include <functional>

namespace lumora {

class SongListController;
struct Location;

// What the song menus and the multi-select bar do with the songs of a list.
class SongActions {
public:
    struct Hooks {
        std::function<void(const Location &)> push;
        std::function<QCoro::Task<>(QStringList songIds)> showAddToPlaylist;
        std::function<QCoro::Task<>(QList<Song> songs)> showDeleteDialog;
        // The download dialog belongs to the downloads side; unset: a notice.
        std::function<QCoro::Task<>(QList<Song> songs)> showDownloadDialog;
        // The artist entry's opener (a lookup, then the page); unset: the
        // page is pushed from the song's fields.
        std::function<void(const Song &)> openArtist;
    };

    SongActions(SongServices services, Hooks hooks);

    Favourites &favourites() { return m_favourites; }
    PlaylistActions &playlists() { return m_playlists; }

    // One action on the visible song at `index`; true when a star changed the list.
    QCoro::Task<bool> runSongAction(SongListController &list, SongAction action, int index);
    QCoro::Task<bool> setSongStar(SongListController &list, bool star, QString songId);
    // Queues the song right after the current one in play order.
    void playNext(Song song);
    QCoro::Task<> removeSongsFromFavourites(SongListController &list, QStringList songIds);

    // Multi-select: each asks for a selection and leaves select mode afterwards.
    QCoro::Task<> removeSelectedFromFavourites(SongListController &list);
    QCoro::Task<> addSelectedToPlaylist(SongListController &list);
    QCoro::Task<> deleteSelectedSongs(SongListController &list);
    QCoro::Task<> downloadSelectedSongs(SongListController &list);
    QCoro::Task<> removeSelectedFromPlaylist(SongListController &list);

    QCoro::Task<> download(QList<Song> songs);

private:
    bool refuseEmptySelection(const SongListController &list) const;

    SongServices m_services;
    Hooks m_hooks;
    Favourites m_favourites;
    PlaylistActions m_playlists;
};

// The "/songs" page of a song's album; the subtitle is empty without a year.
PageInfo albumPageOf(const Song &song);
// "id" = the song id on "/song_info".
Location songInfoLocation(const QString &songId);
// "/artist_info" with the artist's fields as its query.
Location artistLocationOf(const Song &song);

} // namespace lumora
