#include "nowplaying/VolumePopupState.h"

#include "core/Clock.h"

#include <QPointer>

#include <cmath>

namespace lumora {

VolumePopupState::VolumePopupState(Clock &clock, double volume, std::function<void(double)> onVolume,
                                   std::function<void(bool)> onDragging, QObject *parent)
    : QObject(parent), m_clock(clock), m_onVolume(std::move(onVolume)), m_onDragging(std::move(onDragging)),
      m_slider(std::clamp(volume, 0.0, 1.0) * kTrack)
{
}

double VolumePopupState::clampX(double x)
{
    return std::clamp(x, 0.0, kTrack);
}

int VolumePopupState::level() const
{
    const double v = m_slider / kTrack;
    if (v <= 0)
        return 0;
    return v >= 0.5 ? 2 : 1;
}

QString VolumePopupState::percentTextFor(double value)
{
    // A hair of float noise (0.734 * 144 / 144) must not round 73.4 up twice.
    const double percent = std::round(value / kTrack * 100.0 * 1e6) / 1e6;
    return QString::number(int(std::ceil(percent))) + QLatin1Char('%');
}

QString VolumePopupState::percentText() const
{
    return percentTextFor(m_preview != 0 ? m_preview : m_slider);
}

void VolumePopupState::setVolume(double volume)
{
    m_slider = std::clamp(volume, 0.0, 1.0) * kTrack;
    Q_EMIT changed();
}

void VolumePopupState::show()
{
    if (m_shown)
        return;
    m_shown = true;
    Q_EMIT shownChanged(true);
    Q_EMIT changed();
}

void VolumePopupState::cancelHide()
{
    ++m_generation;
    m_hidePending = false;
}

void VolumePopupState::pointerEntered()
{
    cancelHide();
}

void VolumePopupState::pointerLeft()
{
    m_hidePending = true;
    hideLater(++m_generation);
    m_preview = 0;
    Q_EMIT changed();
}

void VolumePopupState::pointerMoved(double x, bool pressed)
{
    if (pressed) {
        if (!m_dragging) {
            m_dragging = true;
        }
        if (m_onDragging)
            m_onDragging(true);
        m_slider = clampX(x);
    } else {
        m_preview = clampX(x);
    }
    Q_EMIT changed();
}

void VolumePopupState::pointerPressed(double x)
{
    cancelHide();
    m_preview = 0;
    m_slider = clampX(x);
    Q_EMIT changed();
}

void VolumePopupState::pointerReleased()
{
    m_dragging = false;
    if (m_onDragging)
        m_onDragging(false);
    if (m_onVolume)
        m_onVolume(m_slider / kTrack);
}

QCoro::Task<> VolumePopupState::hideLater(quint64 generation)
{
    QPointer<VolumePopupState> self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(kHideMs));
    if (!self || generation != m_generation)
        co_return;
    m_hidePending = false;
    m_shown = false;
    Q_EMIT shownChanged(false);
    Q_EMIT changed();
}

} // namespace lumora
