#pragma once

#include "core/Enums.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace lumora {

struct AppContext;
class DialogHost;
class LocalLibraryQueries;
class SongActions;

// The deletion question; with `offerServer` the "同时从服务器删除" box
// (off at start). None when cancelled, else the box's state.
QCoro::Task<std::optional<bool>> askDeleteSongs(DialogHost &dialogs, QString question, bool offerServer);

// "添加到歌单": favourites and the playlists; a tap adds the songs there.
QCoro::Task<> showAddToPlaylistSheet(AppContext &context, LocalLibraryQueries &library, ServerKind kind,
                                     QString favoriteSongListId, QStringList songIds, SongActions &actions);

} // namespace lumora
