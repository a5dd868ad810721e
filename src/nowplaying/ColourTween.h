#pragma once

#include <QColor>

namespace lumora {

class Clock;

// A colour fade from one value to another over a fixed time on the clock.
class ColourTween {
public:
    ColourTween(Clock &clock, qint64 durationMs, QColor from, QColor to);

    void restart(QColor from, QColor to);
    QColor valueNow() const;
    bool running() const;
    QColor target() const { return m_to; }

private:
    Clock *m_clock;
    qint64 m_durationMs;
    QColor m_from, m_to;
    qint64 m_startMs;
};

} // namespace lumora
