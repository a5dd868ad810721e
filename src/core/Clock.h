#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>

#include <memory>

namespace lumora {

// A pending call of Clock::startTimer; destroying it cancels the call.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// Time as the program sees it. Everything that waits or reads the time takes
// a Clock, so tests can run a 30-second re-check in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Completes after `duration` of this clock's time.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
    // Calls `action` once, `duration` of this clock's time from now, unless
    // the handle is gone by then. For waits that their owner may outlive
    // (a sleep that never ends is a coroutine that is never freed).
    // The default runs on the event loop's own timers.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds duration,
                                                                 std::function<void()> action);

    // The wall clock with real timers on the event loop.
    static Clock &system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};

} // namespace lumora
