#pragma once

#include "core/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace lumora {

// Runs an action once the calls have been quiet for `quiet`; each trigger()
// restarts the wait. Used for the queue save (1 s) and the window frame (50 ms).
class Debouncer : public QObject {
    Q_OBJECT
public:
    Debouncer(Clock &clock, std::chrono::milliseconds quiet, std::function<void()> action,
              QObject *parent = nullptr);

    void trigger();
    void cancel();
    bool pending() const { return m_timer != nullptr; }

private:
    Clock &m_clock;
    std::chrono::milliseconds m_quiet;
    std::function<void()> m_action;
    // A timer, not a pending sleep: it goes with the debouncer, where a sleep
    // would stay suspended (and leak) when its owner ends first.
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace lumora
