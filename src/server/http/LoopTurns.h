#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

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

private:
    void scheduleTurnOver();
    void turnOver();

    bool m_busy = false;
    std::deque<QPointer<QObject>> m_waiting;
};

} // namespace lumora
