#pragma once

#include "core/Clock.h"

#include <chrono>
#include <functional>
#include <optional>

namespace lumora {

// Runs the action at once unless an earlier call ran it less than `window`
// ago; calls inside the window are dropped (double taps, bursts of track
// events).
class Throttle {
public:
    Throttle(const Clock &clock, std::chrono::milliseconds window) : m_clock(clock), m_window(window) {}

    // True when the action ran.
    bool run(const std::function<void()> &action)
    {
        const qint64 now = m_clock.nowMs();
        if (m_lastRun && now - *m_lastRun < m_window.count())
            return false;
        m_lastRun = now;
        action();
        return true;
    }

private:
    const Clock &m_clock;
    std::chrono::milliseconds m_window;
    std::optional<qint64> m_lastRun;
};

} // namespace lumora
