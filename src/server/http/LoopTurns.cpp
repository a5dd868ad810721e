#include "server/http/LoopTurns.h"

#include <QCoroSignal>

namespace lumora {

// What one waiting caller awaits; it lives in the caller's frame, so a
// caller that is gone is skipped.
class LoopTurnTicket : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void called();
};

LoopTurns &LoopTurns::ofThisThread()
{
    static thread_local LoopTurns turns;
    return turns;
}

QCoro::Task<> LoopTurns::take()
{
    if (!m_busy) {
        m_busy = true;
        scheduleTurnOver();
        co_return;
    }
    LoopTurnTicket ticket;
    m_waiting.emplace_back(&ticket);
    co_await qCoro(&ticket, &LoopTurnTicket::called);
}

QCoro::Task<> LoopTurns::yieldTurn()
{
    LoopTurnTicket ticket;
    m_waiting.emplace_back(&ticket);
    if (!m_busy) {
        m_busy = true;
        scheduleTurnOver();
    }
    co_await qCoro(&ticket, &LoopTurnTicket::called);
}

void LoopTurns::scheduleTurnOver()
{
    // A posted call runs in the next pass, after what this pass still holds.
    QMetaObject::invokeMethod(this, &LoopTurns::turnOver, Qt::QueuedConnection);
}

void LoopTurns::turnOver()
{
    while (!m_waiting.empty()) {
        QPointer<QObject> next = m_waiting.front();
        m_waiting.pop_front();
        if (auto *ticket = qobject_cast<LoopTurnTicket *>(next.data())) {
            scheduleTurnOver();
            Q_EMIT ticket->called();
            return;
        }
    }
    m_busy = false;
}

} // namespace lumora

#include "LoopTurns.moc"
