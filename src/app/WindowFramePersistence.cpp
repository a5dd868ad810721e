/*
 * Carries the window's frame between the widget and the settings. Restoring checks the saved
 * values before touching the window; saving reads the live frame, applies the same
 * minimised-position rule and writes only when the printed frame has changed. Both need setWindow
 * first and give false when they did nothing.
 */
#include "app/WindowFramePersistence.h"

#include "app/AppState.h"
#include "app/ShellSettings.h"
#include "core/Log.h"

namespace lumora {

WindowFramePersistence::WindowFramePersistence(ShellSettings &settings, const AppState &state)
    : m_settings(settings), m_state(state)
{
}

std::optional<QRectF> WindowFramePersistence::frameToRestore(const WindowFrame &saved)
{
    if (!saved.x)
        return std::nullopt;
    // An absent y falls back to 0, while an absent size becomes 0 and is refused below.
    const double x = *saved.x, y = saved.y.value_or(0);
    if (x == kMinimisedPosition && y == kMinimisedPosition)
        return std::nullopt;
    const double w = saved.width.value_or(0), h = saved.height.value_or(0);
    if (w <= 0 || h <= 0)
        return std::nullopt;
    return QRectF(x, y, w, h);
}

bool WindowFramePersistence::restore()
{
    const auto rect = frameToRestore(m_settings.windowFrame());
    if (!rect || !m_window)
        return false;
    m_window->resize(rect->size().toSize());
    m_window->move(rect->topLeft().toPoint());
    logInfo(QStringLiteral("恢复窗口信息：") + frameText(*rect));
    return true;
}

std::optional<QRectF> WindowFramePersistence::currentFrame() const
{
    if (!m_window || m_window->isMinimized())
        return std::nullopt;
    const QRect geo = m_window->geometry();
    // pos() counts the window's border and geometry() does not, which matches move() and resize()
    // in restore().
    return QRectF(m_window->pos(), geo.size());
}

bool WindowFramePersistence::saveWindowFrame(bool force)
{
    if (!force && !m_state.inBackground())
        return false;
    const auto frame = currentFrame();
    if (!frame)
        return false;
    if (frame->x() == kMinimisedPosition && frame->y() == kMinimisedPosition)
        return false;
    const WindowFrame next = WindowFrame::fromRect(*frame);
    // Texts are compared, so an unchanged frame costs no write.
    if (next.text() == m_settings.windowFrame().text())
        return false;
    m_settings.saveWindowFrame(next);
    logInfo(QStringLiteral("保存窗口信息：") + next.text());
    return true;
}

} // namespace lumora
