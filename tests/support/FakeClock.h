#pragma once

#include "core/Clock.h"

#include <QObject>

#include <map>

namespace lumora::test {

// A clock that only moves when told. Sleepers resume, in deadline order, as
// advance() passes their deadlines.
class FakeClock : public QObject, public Clock {
    Q_OBJECT
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds duration, std::function<void()> action) override;
    int pendingTimers() const { return int(m_timers.size()); }

    // Moves time forward in steps so every sleeper wakes at its own deadline.
    void advance(std::chrono::milliseconds duration);
    void setNow(const QDateTime &now);
    int sleepers() const { return m_sleepers; }

Q_SIGNALS:
    void ticked();

private:
    QDateTime m_now;
    int m_sleepers = 0;
    QList<qint64> m_deadlines;
    struct Scheduled {
        qint64 deadline;
        std::function<void()> action;
    };
    std::map<quint64, Scheduled> m_timers;
    quint64 m_nextTimer = 0;
    void runDueTimers();
};

} // namespace lumora::test
