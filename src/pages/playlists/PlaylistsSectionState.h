#pragma once

#include "core/Enums.h"
#include "core/library/PageInfo.h"
#include "core/library/SongList.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// The playlists the library home lists: all but the favourites playlist,
// and without `showAll` only those the user owns; newest first as given.
QList<SongList> visiblePlaylists(const QList<SongList> &lists, const std::optional<QString> &favoriteSongListId,
                                 bool showAll, const std::optional<QString> &userName);

// The first song with a file size above 0, whose cover stands for the playlist.
std::optional<Song> firstCoverSong(const SongList &list);

// "刚刚" / "just now", "5 分钟前" / "5 minutes ago", … up to years. A time
// after `now` (a clock set differently) reads as just now.
QString relativeTimeText(const QDateTime &then, const QDateTime &now);

// "创建于 " / "Created at: " and the relative time; empty on AudioStation.
QString playlistCreatedText(ServerKind kind, const QDateTime &createTime, const QDateTime &now);

// What a tap on a row opens: "/songs" with type "song_list".
PageInfo playlistPageInfo(const SongList &list, ServerKind kind, const QDateTime &now);

// "全部歌单" / "All Playlists" or "我的歌单" / "Playlists".
QString playlistsSectionTitle(bool showAll);

enum class PlaylistMenuAction {
    rename,
    remove,
    setFavoriteSongList,
    exportPlaylist,
    downloadAll,
    createPlaylist,
    importPlaylist,
    syncPlaylist,
};

struct PlaylistMenuEntry {
    QString label;
    PlaylistMenuAction action;
};

// One playlist's menu: rename, delete, (AudioStation) assign as favourites, export, download all.
QList<PlaylistMenuEntry> playlistMenuEntries(ServerKind kind);
QString playlistMenuTitle(const QString &name);
// The section's menu: create, import, synchronise.
QList<PlaylistMenuEntry> sectionMenuEntries();

} // namespace lumora
