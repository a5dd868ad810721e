#pragma once

#include <QObject>

namespace lumora {

class Clock;

// A turn that repeats every `periodMs` while running. Stopping keeps the
// angle, resetting returns to the start; the views read the turn when they paint.
class RotationController : public QObject {
    Q_OBJECT
public:
    RotationController(Clock &clock, qint64 periodMs, QObject *parent = nullptr);

    bool running() const { return m_running; }
    // 0..1 of a full turn at this moment.
    double turn() const;
    qint64 periodMs() const { return m_periodMs; }

    void repeat();
    void stop();
    void reset();

Q_SIGNALS:
    void changed();

private:
    Clock &m_clock;
    qint64 m_periodMs;
    bool m_running = false;
    double m_base = 0;     // turn when last started or stopped
    qint64 m_startMs = 0;  // clock time of the last start
};

} // namespace lumora
