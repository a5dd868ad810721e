#pragma once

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
    struct Hooks {
        std::function<void()> afterFirstFrame;       // e.g. reload playlists, version check
        std::function<void()> refreshHomeData;       // the home refresh beyond the synchronisation
        std::function<QCoro::Task<>(AskAutoPlay)> resumePlayback;
        std::function<void()> loadHomeSections;
        // The stored server, user name and address (no password).
        std::function<ReloginRequest()> currentLogin;
    };
    ServerStartupReactions(ConnectionState &connection, LibrarySync &sync, Hooks hooks = {});

    // The window that "moves to the background" (minimises).
    void setWindow(QWidget *window) { m_window = window; }

    void afterFirstFrame() override;
    void refreshHomeData() override;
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
