/*
 * Simulates time that stands still until advance() or setNow() moves it. Both emit ticked, on
 * which suspended sleepers recheck their deadlines, and then run the timers that have come due.
 * Deadlines are kept as milliseconds since the epoch.
 */
#include "support/FakeClock.h"

#include <QCoroSignal>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace lumora::test {

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const qint64 deadline = m_now.toMSecsSinceEpoch() + duration.count();
    m_deadlines.append(deadline);
    ++m_sleepers;
    // Any move of the clock emits ticked, so the deadline is checked again after each one. A zero
    // or negative duration returns without suspending.
    while (m_now.toMSecsSinceEpoch() < deadline)
        co_await qCoro(this, &FakeClock::ticked);
    --m_sleepers;
    m_deadlines.removeOne(deadline);
}

namespace {
class FakeClockTimer final : public ClockTimer {
public:
    FakeClockTimer(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    ~FakeClockTimer() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};
} // namespace

std::unique_ptr<ClockTimer> FakeClock::startTimer(std::chrono::milliseconds duration, std::function<void()> action)
{
    const quint64 id = ++m_nextTimer;
    m_timers[id] = Scheduled{m_now.toMSecsSinceEpoch() + duration.count(), std::move(action)};
    QPointer<FakeClock> self(this);
    // Destroying the handle cancels the timer. Ids are not reused, so erasing one that has fired
    // does nothing; the QPointer covers a handle that outlives the clock.
    return std::make_unique<FakeClockTimer>([self, id] {
        if (self)
            self->m_timers.erase(id);
    });
}

void FakeClock::runDueTimers()
{
    for (;;) {
        auto due = std::find_if(m_timers.begin(), m_timers.end(),
                                [this](const auto &t) { return t.second.deadline <= m_now.toMSecsSinceEpoch(); });
        if (due == m_timers.end())
            return;
        // Copied out and erased before the call, because the action may itself start or cancel
        // timers; the search then begins afresh.
        const std::function<void()> action = due->second.action;
        m_timers.erase(due);
        action();
    }
}

void FakeClock::advance(std::chrono::milliseconds duration)
{
    const qint64 target = m_now.toMSecsSinceEpoch() + duration.count();
    for (;;) {
        // Wake sleepers and timers one deadline at a time, letting each
        // react (and perhaps sleep again) before time moves on.
        qint64 next = target;
        // With deadlines 30 and 70 ms away, advance(100) stops at 30, 70 and 100. Deadlines
        // already reached are skipped, so each pass moves on.
        for (qint64 d : m_deadlines)
            if (d > m_now.toMSecsSinceEpoch() && d < next)
                next = d;
        for (const auto &[id, t] : m_timers)
            if (t.deadline > m_now.toMSecsSinceEpoch() && t.deadline < next)
                next = t.deadline;
        m_now = QDateTime::fromMSecsSinceEpoch(next);
        Q_EMIT ticked();
        runDueTimers();
        QCoreApplication::processEvents();
        if (next >= target)
            break;
    }
}

void FakeClock::setNow(const QDateTime &now)
{
    // A single jump: timers that come due together run in the order they were started, not by
    // deadline.
    m_now = now;
    Q_EMIT ticked();
    runDueTimers();
}

} // namespace lumora::test
