/*
 * Works out where the panel stands from three values between 0 and 1: how far it is open, the
 * page's fade and the bar's presence. Drags set the first two directly, releases and flag changes
 * start runs, and advance() moves them on by the time it is given. After a drag's run, m_pending
 * tells which flag value to request, and the changed signal tells the view to lay out again.
 */
#include "app/NowPlayingPanelState.h"

#include <algorithm>
#include <cmath>

namespace lumora {

bool PanelAnimation::forward() const
{
    if (m_running)
        return m_forward;
    if (m_value >= 1)
        return true;
    if (m_value <= 0)
        return false;
    return m_forward;
}

void PanelAnimation::set(double value)
{
    m_running = false;
    m_value = std::clamp(value, 0.0, 1.0);
}

void PanelAnimation::animateTo(double target, double fullMs)
{
    target = std::clamp(target, 0.0, 1.0);
    m_forward = target > m_value || (target == m_value && target >= 1);
    m_target = target;
    // The speed fits the whole range, so a part of it takes less: 0.4 to 1 in a 300 ms animation
    // takes 180 ms.
    m_speedPerMs = fullMs > 0 ? 1.0 / fullMs : 1e9;
    m_running = m_value != target;
}

void PanelAnimation::fling(bool forward, double perSecond)
{
    m_forward = forward;
    m_target = forward ? 1 : 0;
    m_speedPerMs = perSecond / 1000.0;
    m_running = m_value != m_target;
}

bool PanelAnimation::advance(double ms)
{
    if (!m_running)
        return false;
    const double step = m_speedPerMs * ms;
    // A step that would reach or pass the target lands on it exactly: at 0.98, a 16 ms step of
    // about 0.053 ends at 1.
    if (std::abs(m_target - m_value) <= step) {
        m_value = m_target;
        m_running = false;
        return true;
    }
    m_value += m_target > m_value ? step : -step;
    return false;
}

NowPlayingPanelState::NowPlayingPanelState(bool visible, bool barVisible, QObject *parent)
    : QObject(parent), m_open(visible ? 1 : 0), m_content(visible ? 1 : 0), m_bar(barVisible ? 1 : 0),
      m_visible(visible)
{
}

void NowPlayingPanelState::setHeights(double collapsed, double full)
{
    m_collapsed = collapsed;
    // At least 1, because onDragUpdate() and panelOffset() divide by it.
    m_full = std::max(1.0, full);
    Q_EMIT changed();
}

void NowPlayingPanelState::followVisible(bool visible)
{
    m_visible = visible;
    // A flag that comes back after the panel's own request finds it already there, so no new run
    // starts.
    if (m_open.forward() != visible) {
        m_open.fling(visible, kFlingPerSecond);
        m_content.fling(m_open.forward(), kFlingPerSecond);
        // The flag now leads; a drag's pending hand-over would only undo it.
        m_pending = Pending::none;
    }
    Q_EMIT changed();
}

void NowPlayingPanelState::followBarVisible(bool visible)
{
    if (m_bar.forward() != visible)
        m_bar.fling(visible, kFlingPerSecond);
    Q_EMIT changed();
}

void NowPlayingPanelState::onDragUpdate(double dy)
{
    if (!m_openAllowed && !m_visible)
        return;
    // The open fraction moves half as fast again as the finger: 80 px up in a height of 800 adds
    // 0.15.
    const double delta = dy / m_full * 1.5;
    m_open.set(m_open.value() - delta);
    m_content.set(m_content.value() - delta);
    m_pending = Pending::none;
    Q_EMIT changed();
}

void NowPlayingPanelState::onDragEnd(double velocity)
{
    if (velocity > 0) {
        close();
    } else if (velocity == 0) {
        if (m_open.value() >= 0.5)
            open();
        else
            close();
    } else if (m_openAllowed || m_visible) {
        // Without the allowance a fling up only returns an open panel to
        // where it was, rather than leaving it half way.
        open();
    }
}

void NowPlayingPanelState::open()
{
    m_open.animateTo(1, kAnimationMs);
    m_content.animateTo(1, kAnimationMs);
    m_pending = Pending::open;
    // Already at the end, there is no run to finish, so the flag request is made now.
    if (!m_open.running())
        advance(0);
    Q_EMIT changed();
}

void NowPlayingPanelState::close()
{
    m_open.animateTo(0, kAnimationMs);
    m_content.animateTo(0, kAnimationMs);
    m_pending = Pending::close;
    if (!m_open.running())
        advance(0);
    Q_EMIT changed();
}

void NowPlayingPanelState::advance(double ms)
{
    const bool wasAnimating = animating();
    const bool openEnded = m_open.advance(ms);
    m_content.advance(ms);
    m_bar.advance(ms);
    if ((openEnded || !m_open.running()) && m_pending != Pending::none) {
        const bool visible = m_pending == Pending::open;
        // Cleared before the signal, whose handler sets the app's flag and can come back through
        // followVisible().
        m_pending = Pending::none;
        if (visible != m_visible)
            Q_EMIT visibleRequested(visible);
    }
    if (wasAnimating || openEnded)
        Q_EMIT changed();
}

bool NowPlayingPanelState::animating() const
{
    return m_open.running() || m_content.running() || m_bar.running();
}

double NowPlayingPanelState::barOpacity() const
{
    const double t = m_open.value();
    return t >= 1.0 / 9 ? 0 : 1 - t * 9;
}

double NowPlayingPanelState::contentOpacity() const
{
    const double t = m_content.value();
    return t >= 0.5 ? 1 : t * 2;
}

double NowPlayingPanelState::barHideOffset() const
{
    return std::clamp(-kHideDistance * m_open.value() - kHideDistance * (1 - m_bar.value()), -kHideDistance,
                      kHideDistance);
}

double NowPlayingPanelState::panelOffset() const
{
    const double shown = m_collapsed + barHideOffset();
    const double start = (m_full - shown) / m_full * m_full;
    // For a height of 800 and a bar of 80, shown in full, this gives 720 when shut, 382.5 at half
    // and 0 when open.
    return start * (1 - m_open.value());
}

} // namespace lumora
