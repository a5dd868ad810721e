#pragma once

#include "core/AppPaths.h"
#include "core/Result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace lumora {

class DialogHost;
class EventBus;
class LocalLibraryQueries;
class NoticeState;
class PlayerController;
class ServerApi;
class SettingsStore;

// What the song and playlist actions work with. The server-side steps are
// functions so that a page works (and refuses politely) before a login.
struct SongServices {
    LocalLibraryQueries &library;
    SettingsStore &settings;
    EventBus &bus;
    NoticeState &notices;
    DialogHost &dialogs;
    AppPaths paths;
    // The backend of the current server; none before a login.
    std::function<ServerApi *()> currentApi{};
    std::function<bool()> isOnlineAvailable{};
    std::function<QCoro::Task<Status>(QString syncId)> syncPlaylists{};
    std::function<QCoro::Task<Status>(QString playlistId)> syncPlaylistSongs{};
    // Unset in tests without a player.
    PlayerController *player = nullptr;
    // The red confirmation (true: confirmed) and the text question (none:
    // cancelled); unset: the dialogs of the dialog host.
    std::function<QCoro::Task<bool>(QString message)> confirm{};
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString initialText)> askName{};
};

// The confirmation through the dialog host: "提示", the message, a red confirm button.
QCoro::Task<bool> confirmThroughHost(DialogHost &dialogs, QString message);
QCoro::Task<bool> confirmWith(const SongServices &services, QString message);

} // namespace lumora
