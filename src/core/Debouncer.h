#pragma once

#include "core/Clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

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
    bool pending() const { return m_pending; }

private:
    QCoro::Task<> wait(quint64 generation);

    Clock &m_clock;
    std::chrono::milliseconds m_quiet;
    std::function<void()> m_action;
    quint64 m_generation = 0;
    bool m_pending = false;
};

} // namespace lumora
