#pragma once

#include "core/Clock.h"

#include <QObject>

namespace lumora::test {

// A clock that only moves when told. Sleepers resume, in deadline order, as
// advance() passes their deadlines.
class FakeClock : public QObject, public Clock {
    Q_OBJECT
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void callAfter(std::chrono::milliseconds duration, QObject *context, std::function<void()> fn) override;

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
};

} // namespace lumora::test
