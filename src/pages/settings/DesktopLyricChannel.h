#pragma once

#include "core/settings/DesktopLyricState.h"

namespace lumora {

// The lyrics settings page's line to the floating desktop-lyric window.
class DesktopLyricChannel {
public:
    virtual ~DesktopLyricChannel() = default;
    virtual bool isShown() const = 0;
    // Opens the window on first show; false when it cannot be shown.
    virtual bool showDesktopLyric() = 0;
    // Delivered only while the window is shown.
    virtual void sendToDesktopLyric(const DesktopLyricState &state) = 0;
    // Closes the window unless the lyrics settings page is open, or when forced.
    virtual void closeDesktopLyric(bool force = false) = 0;
    // The app-wide flag the window's state carries while the page is open.
    virtual void setInSettingPage(bool on) = 0;
    virtual bool inSettingPage() const = 0;
};

// Until the window exists: never shown, so nothing is sent.
class AbsentDesktopLyricChannel : public DesktopLyricChannel {
public:
    bool isShown() const override { return false; }
    bool showDesktopLyric() override;
    void sendToDesktopLyric(const DesktopLyricState &) override {}
    void closeDesktopLyric(bool) override {}
    void setInSettingPage(bool on) override { m_inSettingPage = on; }
    bool inSettingPage() const override { return m_inSettingPage; }

private:
    bool m_inSettingPage = false;
    bool m_logged = false;
};

} // namespace lumora
