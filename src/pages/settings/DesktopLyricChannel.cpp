/*
 * Refuses every request to show the window and logs only an object's first.
 */
#include "pages/settings/DesktopLyricChannel.h"

#include "core/Log.h"

namespace lumora {

bool AbsentDesktopLyricChannel::showDesktopLyric()
{
    if (!m_logged) {
        m_logged = true;
        logWarning(QStringLiteral("桌面歌词窗口不可用"));
    }
    return false;
}

} // namespace lumora
