/*
 * Derives the side menu's selection from the router's path and the home tab index, and turns taps
 * into navigation or a signal.
 */
#include "app/ShellMenuState.h"

#include "core/Texts.h"

#include "app/AppState.h"
#include "app/Router.h"

namespace lumora {

ShellMenuState::ShellMenuState(AppState &state, Router &router, QObject *parent)
    : QObject(parent), m_state(state), m_router(router)
{
}

// On other pages, such as "/songs", the last home tab stays selected. The prefix test also covers
// paths that continue after "/downloads".
int ShellMenuState::selectedIndex() const
{
    if (m_router.currentPath().startsWith(QLatin1String("/downloads")))
        return kDownloadsItem;
    return m_state.homeTabIndex();
}

bool ShellMenuState::visibleFor(double windowWidth) const
{
    return !m_state.loginMode() && windowWidth > 600;
}

// A tap on downloads leaves both the route and the selected tab as they are. The other items
// return to "/" first, whatever page is open, and then pick the tab.
void ShellMenuState::onShellTabTap(int index)
{
    if (index == kDownloadsItem) {
        Q_EMIT backgroundTasksRequested();
        return;
    }
    m_router.go(QStringLiteral("/"));
    m_state.setHomeTabIndex(index);
}

// An index outside 0 to 3 gives an empty string.
QString ShellMenuState::label(int index)
{
    // Every user text comes in both languages, the side menu too.
    switch (index) {
    case 0: return pickText("发现", "Discover");
    case 1: return pickText("我的", "Library");
    case 2: return pickText("设置", "Settings");
    case 3: return pickText("下载", "Downloads");
    }
    return {};
}

} // namespace lumora
