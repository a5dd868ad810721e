#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>

namespace lumora {

// Hands a burst of finished replies back to their callers one per turn of
// the event loop. Replies that finish together (five pages of a window, the
// album pages beside them) are otherwise all parsed in one pass of the
// loop, which then holds timers, input and painting for all of them; one a
// turn, the loop runs between two.
class LoopTurns : public QObject {
    Q_OBJECT
public:
    // The one of the calling thread.
    static LoopTurns &ofThisThread();

    // Returns at once when no reply had its turn in this pass of the loop;
    // otherwise in a later pass, after those that asked before.
    QCoro::Task<> take();
    // Always returns in a later pass of the loop, after those that asked
    // before: long work on a reply gives the loop its turns between slices.
    QCoro::Task<> yieldTurn();

private:
    void scheduleTurnOver();
    void turnOver();

    bool m_busy = false;
    std::deque<QPointer<QObject>> m_waiting;
};

// Long work on the loop in slices: spent() once a slice has run for its
// budget, then the caller awaits LoopTurns::yieldTurn() and restart()s.
class TurnSlice {
public:
    static constexpr std::chrono::milliseconds defaultBudget{4};

    explicit TurnSlice(std::chrono::milliseconds budget = defaultBudget) : m_budget(budget.count())
    {
        m_timer.start();
    }
    bool spent() const { return m_timer.elapsed() >= m_budget; }
    void restart() { m_timer.restart(); }

private:
    QElapsedTimer m_timer;
    qint64 m_budget;
};

} // namespace lumora
