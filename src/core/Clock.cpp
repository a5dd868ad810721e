/*
 * Runs the clock on real time, with both sleeps and timers served by the event loop, so neither
 * completes unless a loop is running. Destroying a timer handle destroys the QTimer inside it,
 * which is how a pending call is cancelled.
 */
#include "core/Clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace lumora {

namespace {
class EventLoopTimer final : public ClockTimer {
public:
    EventLoopTimer(std::chrono::milliseconds duration, std::function<void()> action) : m_action(std::move(action))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto action = m_action; // the action may destroy this handle
            action();
        });
        m_timer.start(duration);
    }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
} // namespace

std::unique_ptr<ClockTimer> Clock::startTimer(std::chrono::milliseconds duration, std::function<void()> action)
{
    return std::make_unique<EventLoopTimer>(duration, std::move(action));
}

Clock &Clock::system()
{
    // Created on first use and shared by every caller.
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace lumora
