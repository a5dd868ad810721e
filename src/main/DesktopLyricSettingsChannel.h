#pragma once

#include "lyrics/desktop/DesktopLyricController.h"
#include "pages/settings/DesktopLyricChannel.h"

namespace lumora {

// The lyrics settings page's line to the real desktop lyric. The page asks
// and moves on; the controller runs each show and close in the order asked,
// so nothing here waits.
class DesktopLyricSettingsChannel : public DesktopLyricChannel {
public:
    explicit DesktopLyricSettingsChannel(DesktopLyricController &controller) : m_controller(controller) {}

    bool isShown() const override { return m_controller.desktopLyricShown(); }
    bool showDesktopLyric() override
    {
        m_controller.showDesktopLyric();
        return true;
    }
    void sendToDesktopLyric(const DesktopLyricState &state) override { m_controller.sendToDesktopLyric(state); }
    void closeDesktopLyric(bool force = false) override { m_controller.closeDesktopLyric(force); }
    void setInSettingPage(bool on) override
    {
        if (on == m_inSettingPage)
            return;
        m_inSettingPage = on;
        if (on)
            m_controller.lyricSettingsPageOpened();
        else
            m_controller.lyricSettingsPageClosed();
    }
    bool inSettingPage() const override { return m_inSettingPage; }

private:
    DesktopLyricController &m_controller;
    bool m_inSettingPage = false;
};

} // namespace lumora
