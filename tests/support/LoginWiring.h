#pragma once

// The connection state and the login flow wired as tests that do not watch
// the relay, the network kind, the toasts or the playback caches need them:
// no QuickConnect relay, Wi-Fi, toasts dropped, caches with nothing in them.

#include "server/connection/ConnectionState.h"
#include "server/login/LoginFlow.h"

#include <QCoroTask>

namespace lumora::test {

inline QCoro::Task<std::optional<QString>> noQuickConnectRelay(QString)
{
    co_return std::nullopt;
}

inline ConnectionState::Services quietConnectionServices(Clock &clock, EventBus &bus, SettingsStore &settings,
                                                         Required<ServerApi &()> currentApi)
{
    return ConnectionState::Services{
        .clock = clock,
        .bus = bus,
        .settings = settings,
        .currentApi = std::move(currentApi),
        .chooseQuickConnectAddress = noQuickConnectRelay,
        .networkKind = [] { return NetworkKind::wifi; },
        .showWarningToast = [](const QString &) {},
    };
}

inline LoginFlow::Services loginServicesWithoutCaches(SettingsStore &settings, LocalLibraryQueries &library,
                                                      ConnectionState &connection,
                                                      Required<ServerApi &(ServerKind)> apiFor, QString musicFolder)
{
    return LoginFlow::Services{
        .settings = settings,
        .library = library,
        .connection = connection,
        .apiFor = std::move(apiFor),
        .chooseQuickConnectAddress = noQuickConnectRelay,
        .clearCachedAudio = []() -> QCoro::Task<int> { co_return 0; },
        .clearDownloadTasks = []() -> QCoro::Task<int> { co_return 0; },
        .deleteCachedFilesOfSongs = [](QStringList) -> QCoro::Task<> { co_return; },
        .musicFolder = std::move(musicFolder),
    };
}

} // namespace lumora::test
