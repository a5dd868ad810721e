#include "support/FakeClock.h"

#include <QCoroSignal>
#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace lumora::test {

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const qint64 deadline = m_now.toMSecsSinceEpoch() + duration.count();
    m_deadlines.append(deadline);
    ++m_sleepers;
    while (m_now.toMSecsSinceEpoch() < deadline)
        co_await qCoro(this, &FakeClock::ticked);
    --m_sleepers;
    m_deadlines.removeOne(deadline);
}

void FakeClock::callAfter(std::chrono::milliseconds duration, QObject *context, std::function<void()> fn)
{
    const qint64 deadline = m_now.toMSecsSinceEpoch() + duration.count();
    m_deadlines.append(deadline);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &FakeClock::ticked, context, [this, deadline, fn = std::move(fn), connection] {
        if (m_now.toMSecsSinceEpoch() < deadline)
            return;
        disconnect(*connection);
        m_deadlines.removeOne(deadline);
        fn();
    });
    // A context gone first leaves its deadline behind: advance() only steps
    // through it.
}

void FakeClock::advance(std::chrono::milliseconds duration)
{
    const qint64 target = m_now.toMSecsSinceEpoch() + duration.count();
    for (;;) {
        // Wake sleepers one deadline at a time, letting each react (and
        // perhaps sleep again) before time moves on.
        qint64 next = target;
        for (qint64 d : m_deadlines)
            if (d > m_now.toMSecsSinceEpoch() && d < next)
                next = d;
        m_now = QDateTime::fromMSecsSinceEpoch(next);
        Q_EMIT ticked();
        QCoreApplication::processEvents();
        if (next >= target)
            break;
    }
}

void FakeClock::setNow(const QDateTime &now)
{
    m_now = now;
    Q_EMIT ticked();
}

} // namespace lumora::test
