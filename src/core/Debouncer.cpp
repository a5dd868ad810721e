/*
 * Keeps one timer at a time, whose handle also answers pending().
 */
#include "core/Debouncer.h"

namespace lumora {

Debouncer::Debouncer(Clock &clock, std::chrono::milliseconds quiet, std::function<void()> action,
                     QObject *parent)
    : QObject(parent), m_clock(clock), m_quiet(quiet), m_action(std::move(action))
{
}

void Debouncer::trigger()
{
    // Replacing the handle destroys the previous timer, which restarts the wait.
    m_timer = m_clock.startTimer(m_quiet, [this] {
        // Cleared before the action, so pending() is false inside it and a trigger() made there is
        // kept.
        m_timer.reset();
        m_action();
    });
}

void Debouncer::cancel()
{
    m_timer.reset();
}

} // namespace lumora
