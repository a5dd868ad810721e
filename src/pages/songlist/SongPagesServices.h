#pragma once

#include "core/AppPaths.h"
#include "core/Enums.h"
#include "core/Result.h"
#include "core/library/CoverArtRequest.h"
#include "core/library/Song.h"
#include "playback/storage/LocalMusicList.h"
#include "pages/songlist/SongServices.h"
#include "server/customapi/CoverArtClient.h"

#include <QCoroTask>

#include <functional>

namespace lumora {

struct AppContext;
class LocalLibraryQueries;
class PlayActions;
class PlayerController;
class ServerApi;
class SettingsStore;

// What the song list and song details pages are built with (from main).
struct SongPagesServices {
    LocalLibraryQueries &library;
    SettingsStore &settings;
    PlayerController &player;
    PlayActions &playActions;
    AppPaths paths;
    std::function<ServerApi *()> currentApi{};
    std::function<bool()> isOnlineAvailable{};
    std::function<bool()> isOffline{};
    std::function<QCoro::Task<Status>(QString syncId)> syncPlaylists{};
    std::function<QCoro::Task<Status>(QString playlistId)> syncPlaylistSongs{};
    std::function<QCoro::Task<LocalMusicList>(SortType)> loadLocalMusic{};
    // Unset: placeholders are drawn.
    std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)> fetchCoverArt{};
    // The downloads side's dialog; unset: the entry tells it is not available.
    std::function<QCoro::Task<>(QList<Song>)> showDownloadDialog{};
    // Lyric candidates of a song (first is used); unset: no fetch.
    std::function<QCoro::Task<QStringList>(Song)> fetchSongLyrics{};
    // The current quote of the list footer; unset: none.
    std::function<QString()> listEndQuote{};
    // The song menus' artist entry; unset: the page opens from the song's fields.
    std::function<void(const Song &)> openArtist{};
    // The suggestion list was drawn anew (its page's refresh); the home page shows the new songs.
    std::function<void(const QList<Song> &)> suggestionsRedrawn{};
};

// The song and playlist actions' services of a page built with these, in the given shell.
SongServices songServicesFor(SongPagesServices &services, AppContext &context);

} // namespace lumora
