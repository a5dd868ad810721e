#include "app/ShellMenuState.h"

#include "app/AppState.h"
#include "app/Router.h"

namespace lumora {

ShellMenuState::ShellMenuState(AppState &state, Router &router, QObject *parent)
    : QObject(parent), m_state(state), m_router(router)
{
}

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

void ShellMenuState::onShellTabTap(int index)
{
    if (index == kDownloadsItem) {
        Q_EMIT backgroundTasksRequested();
        return;
    }
    m_router.go(QStringLiteral("/"));
    m_state.setHomeTabIndex(index);
}

QString ShellMenuState::label(int index)
{
    // The labels are these texts in both locales.
    switch (index) {
    case 0: return QStringLiteral("发现");
    case 1: return QStringLiteral("我的");
    case 2: return QStringLiteral("设置");
    case 3: return QStringLiteral("下载");
    }
    return {};
}

} // namespace lumora
