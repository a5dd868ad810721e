#pragma once

#include "app/WindowFrame.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace lumora {

class AppState;
class ShellSettings;

// Saves and restores the main window's frame in the window frame settings.
// A minimised window stands for the (-32000, -32000) position: it is never
// saved, and a saved frame at that position is never restored.
class WindowFramePersistence {
public:
    WindowFramePersistence(ShellSettings &settings, const AppState &state);

    void setWindow(QWidget *window) { m_window = window; }

    // The frame to restore, or nothing (no saved "x", or the minimised position).
    static std::optional<QRectF> frameToRestore(const WindowFrame &saved);
    // Restores the saved frame onto the window; logs "恢复窗口信息：".
    bool restore();

    // Runs only when `force` is set or the app is in the background. Stores the
    // frame when it differs from the saved one; logs "保存窗口信息：".
    // Returns whether it wrote the settings.
    bool saveWindowFrame(bool force = false);
    // The current frame of the window; nothing while minimised or without a window.
    std::optional<QRectF> currentFrame() const;

private:
    ShellSettings &m_settings;
    const AppState &m_state;
    QPointer<QWidget> m_window;
};

} // namespace lumora
