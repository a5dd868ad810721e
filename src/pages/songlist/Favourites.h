#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"
#include "pages/songlist/SongServices.h"

#include <QCoroTask>
#include <QStringList>

namespace lumora {

// Stars and unstars songs on the server and mirrors the marks locally. On
// AudioStation the favourites are a playlist the user chose.
class Favourites {
public:
    explicit Favourites(SongServices services) : m_services(std::move(services)) {}

    // Stars (or unstars) the songs; true when the server took every one.
    QCoro::Task<bool> toggleFavourite(bool star, QStringList songIds, bool notify = true);
    // AudioStation: replaces the range of the playlist that holds the entries.
    QCoro::Task<bool> removeFromFavoritePlaylist(QString playlistId, QStringList entryIds);
    // The favourites from the server (when usable), then from the store.
    QCoro::Task<QList<Song>> refreshStarredSongs(SortType sortType);

private:
    bool offlineRefusal() const;
    void markLocally(bool star, const QStringList &ids);

    SongServices m_services;
};

// The text of the offline refusal.
QString offlineRefusalText();

} // namespace lumora
