/*
 * Works out the angle from the clock whenever it is asked, with no timer of its own. The signal
 * tells of starts, stops and resets, not of the angle moving on.
 */
#include "nowplaying/RotationController.h"

#include "core/Clock.h"

#include <cmath>

namespace lumora {

RotationController::RotationController(Clock &clock, qint64 periodMs, QObject *parent)
    : QObject(parent), m_clock(clock), m_periodMs(std::max<qint64>(1, periodMs))
{
}

double RotationController::turn() const
{
    if (!m_running)
        return m_base;
    const double elapsed = double(m_clock.nowMs() - m_startMs) / double(m_periodMs);
    // With m_base 0.25 and 1.5 periods elapsed, 1.75 wraps to 0.75; a clock that went back counts
    // as no time.
    return std::fmod(m_base + std::max(0.0, elapsed), 1.0);
}

void RotationController::repeat()
{
    if (m_running)
        return;
    m_startMs = m_clock.nowMs();
    m_running = true;
    Q_EMIT changed();
}

void RotationController::stop()
{
    if (!m_running)
        return;
    // This has to run before m_running is cleared, since a stopped turn() returns the old m_base.
    m_base = turn();
    m_running = false;
    Q_EMIT changed();
}

void RotationController::reset()
{
    const bool was = m_running || m_base != 0;
    m_running = false;
    m_base = 0;
    if (was)
        Q_EMIT changed();
}

} // namespace lumora
