#pragma once

#include "core/Required.h"
#include "pages/home/StartupReactions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace lumora {

class ConnectionState;
class LibrarySync;

// The start-up reactions over the server layer: the connection check after
// the first frame, the synchronisation on the first finished connection, and
// the forced re-check with the server status for the library's refresh.
// Playback restore and the extra home work come in as optional hooks.
class ServerStartupReactions : public StartupReactions {
public:
    // Each unset hook is logged once, the first time it would have run.
    struct Hooks {
        OptionalHook<void()> afterFirstFrame; // e.g. reload playlists, version check
        // The whole home refresh; it starts the synchronisation itself
        // (syncLibraryIfLoggedIn). Unset: only the synchronisation runs.
        OptionalHook<void()> refreshHomeData;
        OptionalHook<QCoro::Task<>(AskAutoPlay)> resumePlayback;
        OptionalHook<void()> loadHomeSections;
        // The stored server, user name and address (no password).
        OptionalHook<ReloginRequest()> currentLogin;
    };
    ServerStartupReactions(ConnectionState &connection, LibrarySync &sync, Hooks hooks = {});

    // The window that "moves to the background" (minimises).
    void setWindow(QWidget *window) { m_window = window; }

    void afterFirstFrame() override;
    void refreshHomeData() override;
    // A login the server refused would only fail the synchronisation too.
    void syncLibraryIfLoggedIn();
    QCoro::Task<> resumePlaybackAtLaunch(AskAutoPlay ask) override;
    void loadHomeSections() override;
    QCoro::Task<> recheckServer() override;
    void moveToBackground() override;
    void watchLogin(QObject *context, std::function<void(const ReloginRequest &)> handler) override;

private:
    ConnectionState &m_connection;
    LibrarySync &m_sync;
    Hooks m_hooks;
    QPointer<QWidget> m_window;
};

} // namespace lumora
