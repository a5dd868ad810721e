/*
 * Works out a colour from the time elapsed on the clock at each call; no timer runs here, so a
 * caller must keep asking to see the fade move.
 */
#include "nowplaying/ColourTween.h"

#include "core/Clock.h"

#include <algorithm>

namespace lumora {

// A duration of zero or less becomes 1 ms, so valueNow() never divides by zero.
ColourTween::ColourTween(Clock &clock, qint64 durationMs, QColor from, QColor to)
    : m_clock(&clock), m_durationMs(std::max<qint64>(1, durationMs)), m_from(from), m_to(to),
      m_startMs(clock.nowMs())
{
}

void ColourTween::restart(QColor from, QColor to)
{
    m_from = from;
    m_to = to;
    m_startMs = m_clock->nowMs();
}

bool ColourTween::running() const
{
    return m_clock->nowMs() - m_startMs < m_durationMs;
}

QColor ColourTween::valueNow() const
{
    const double t = std::clamp(double(m_clock->nowMs() - m_startMs) / double(m_durationMs), 0.0, 1.0);
    // Returns the end colour exactly, without rounding from the float mix.
    if (t >= 1.0)
        return m_to;
    auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(m_from.redF(), m_to.redF()), mix(m_from.greenF(), m_to.greenF()),
                            mix(m_from.blueF(), m_to.blueF()), mix(m_from.alphaF(), m_to.alphaF()));
}

} // namespace lumora
