#pragma once

#include "pages/songlist/SongServices.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace lumora {

class SongListController;

// Playlists are changed on the server first; the local rows follow by a
// synchronisation (or, for a delete, at once).
class PlaylistActions {
public:
    explicit PlaylistActions(SongServices services) : m_services(std::move(services)) {}

    // Creates (no id) or renames a playlist with the name the user types.
    QCoro::Task<bool> editPlaylistName(std::optional<QString> playlistId, QString currentName = {});
    // The same with the name already chosen.
    QCoro::Task<bool> savePlaylistName(std::optional<QString> playlistId, QString name);
    QCoro::Task<bool> deletePlaylist(QString playlistId);
    QCoro::Task<bool> confirmAndDeletePlaylist(QString playlistId, QString name);
    QCoro::Task<bool> addSongsToPlaylist(QStringList songIds, QString playlistId);
    // Asks first; removes the entries of these songs on the server, then locally.
    QCoro::Task<bool> removeSongsFromPlaylist(const SongListController &list, QStringList songIds);
    // The same after the confirmation.
    QCoro::Task<bool> removeConfirmedFromPlaylist(QString playlistId, QStringList songIds);
    // AudioStation: the playlist that holds the favourites.
    QCoro::Task<> assignFavoritePlaylist(QString playlistId);

private:
    bool refuseOffline() const;
    QCoro::Task<> resync();

    SongServices m_services;
};

// "title", or "title等 N 首歌曲" past three songs: the names in a confirmation.
QString songNamesForConfirm(const QString &firstTitle, int count);

} // namespace lumora
