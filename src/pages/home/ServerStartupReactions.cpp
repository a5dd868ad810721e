/*
 * Connects the home shell's start-up events to the connection and the library synchronisation,
 * with optional hooks for the rest. An unset hook is skipped, except that the home refresh falls
 * back to a plain synchronisation. Login trouble flows the other way, from the connection's signal
 * to the watcher's handler.
 */
#include "pages/home/ServerStartupReactions.h"

#include "server/connection/ConnectionState.h"
#include "server/sync/LibrarySync.h"

namespace lumora {

ServerStartupReactions::ServerStartupReactions(ConnectionState &connection, LibrarySync &sync, Hooks hooks)
    : m_connection(connection), m_sync(sync), m_hooks(std::move(hooks))
{
}

void ServerStartupReactions::afterFirstFrame()
{
    if (m_hooks.afterFirstFrame.available("afterFirstFrame"))
        m_hooks.afterFirstFrame();
    // Not awaited: the caller goes on while the check runs.
    m_connection.checkConnection(false);
}

void ServerStartupReactions::refreshHomeData()
{
    if (m_hooks.refreshHomeData.available("refreshHomeData"))
        m_hooks.refreshHomeData();
    else
        syncLibraryIfLoggedIn();
}

void ServerStartupReactions::syncLibraryIfLoggedIn()
{
    if (!m_connection.loginNeed())
        m_sync.syncLibraryFromServer(false);
}

QCoro::Task<> ServerStartupReactions::resumePlaybackAtLaunch(AskAutoPlay ask)
{
    if (m_hooks.resumePlayback.available("resumePlayback"))
        co_await m_hooks.resumePlayback(std::move(ask));
}

void ServerStartupReactions::loadHomeSections()
{
    if (m_hooks.loadHomeSections.available("loadHomeSections"))
        m_hooks.loadHomeSections();
}

QCoro::Task<> ServerStartupReactions::recheckServer()
{
    // Awaited first, so that the server status is asked for only once the forced check has
    // finished.
    co_await m_connection.checkConnection(true);
    co_await m_sync.refreshServerStatus();
}

void ServerStartupReactions::watchLogin(QObject *context, std::function<void(const ReloginRequest &)> handler)
{
    QObject::connect(&m_connection, &ConnectionState::loginNeeded, context,
                     [this, handler](ConnectionState::LoginNeed need) {
                         // Without the hook the request keeps its defaults, with an empty address
                         // and user name. The signal's need then sets passwordRefused, overriding
                         // what the hook gave.
                         ReloginRequest request = m_hooks.currentLogin.available("currentLogin") ? m_hooks.currentLogin() : ReloginRequest{};
                         request.passwordRefused = need == ConnectionState::LoginNeed::passwordRefused;
                         handler(request);
                     });
}

void ServerStartupReactions::moveToBackground()
{
    // Null before setWindow and after the window is destroyed; the call then does nothing.
    if (m_window)
        m_window->showMinimized();
}

} // namespace lumora
