#pragma once

#include "core/Enums.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QObject;

namespace lumora {

// The stored login that the server refused (or that kept no password): what
// the onboarding form is opened with to log in again.
struct ReloginRequest {
    ServerKind kind = ServerKind::subsonic;
    QString address;
    QString userName;
    bool passwordRefused = true; // false: no password was kept (no keyring)
};

// The start-up work the home shell triggers; the connection, synchronisation
// and player sides provide the real one. Every hook may be left as is.
class StartupReactions {
public:
    using AskAutoPlay = std::function<QCoro::Task<bool>()>;
    virtual ~StartupReactions() = default;

    // After the shell's first frame: reload the playlists, check for a newer
    // version and run the connection check without force.
    virtual void afterFirstFrame() {}
    // The first finished connection: the home refresh (which synchronises the library).
    virtual void refreshHomeData() {}
    // Restores the saved queue; with auto-play on and a current song asks
    // through `ask` and plays on a yes.
    virtual QCoro::Task<> resumePlaybackAtLaunch(AskAutoPlay ask)
    {
        (void)ask;
        co_return;
    }
    // The discover tab was chosen.
    virtual void loadHomeSections() {}
    // The library home's refresh: the forced connection check, then the server status.
    virtual QCoro::Task<> recheckServer() { co_return; }
    // Moves the main window to the background without quitting.
    virtual void moveToBackground() {}
    // Calls `handler` (for as long as `context` lives) whenever a connection
    // check finds that the stored login needs the user.
    virtual void watchLogin(QObject *context, std::function<void(const ReloginRequest &)> handler)
    {
        (void)context;
        (void)handler;
    }
};

} // namespace lumora
