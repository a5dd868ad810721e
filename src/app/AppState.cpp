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
    if (m_bottomActionBar)
        disconnect(m_bottomActionBar, &QObject::destroyed, this, nullptr);
    m_bottomActionBar = bar;
    // A bar that goes with its page is noticed after the current frame, when
    // whoever shows it (possibly being torn down itself) has settled.
    if (bar)
        connect(bar, &QObject::destroyed, this, [this]() { Q_EMIT bottomActionBarChanged(); }, Qt::QueuedConnection);
    Q_EMIT bottomActionBarChanged();
}

} // namespace lumora
