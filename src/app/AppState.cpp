#include "app/AppState.h"

namespace lumora {

void AppState::setLoginMode(bool on)
{
    if (m_loginMode == on)
        return;
    m_loginMode = on;
    Q_EMIT loginModeChanged(on);
}

void AppState::setNowPlayingVisible(bool on)
{
    if (m_nowPlayingVisible == on)
        return;
    m_nowPlayingVisible = on;
    Q_EMIT nowPlayingVisibleChanged(on);
}

void AppState::setHomeTabIndex(int index)
{
    if (m_homeTabIndex == index)
        return;
    m_homeTabIndex = index;
    Q_EMIT homeTabIndexChanged(index);
}

void AppState::setBottomActionBar(QWidget *bar)
{
    if (m_bottomActionBar == bar)
        return;
    m_bottomActionBar = bar;
    Q_EMIT bottomActionBarChanged();
}

} // namespace lumora
