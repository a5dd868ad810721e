#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <ctime>

namespace lumora::test {

// Proves the event loop kept running during a co_await: a 5 ms timer must
// have ticked, and no gap between ticks may exceed `maxGapMs`.
//
// A gap is wall-clock time by default, which catches a loop blocked in a
// wait as well as one kept busy. `Gap::threadCpu` counts only the time this
// thread spent running between ticks: it catches work done on the loop's
// thread, and not the time a loaded machine left the test unscheduled.
class EventLoopChecker : public QTimer {
public:
    enum class Gap { wallClock, threadCpu };

    explicit EventLoopChecker(int maxGapMs = 200, Gap gap = Gap::wallClock) : m_maxGap(maxGapMs), m_gap(gap)
    {
        setInterval(5);
        connect(this, &QTimer::timeout, this, [this] {
            const qint64 now = nowMs();
            if (m_ticks > 0)
                m_worst = std::max<qint64>(m_worst, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        start();
    }
    bool responsive() const { return m_ticks > 0 && m_worst <= m_maxGap; }
    int ticks() const { return m_ticks; }
    qint64 worstGapMs() const { return m_worst; }

private:
    qint64 nowMs() const
    {
        if (m_gap == Gap::wallClock) {
            if (!m_wall.isValid())
                m_wall.start();
            return m_wall.elapsed();
        }
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    int m_maxGap;
    Gap m_gap;
    int m_ticks = 0;
    qint64 m_worst = 0;
    qint64 m_last = 0;
    mutable QElapsedTimer m_wall;
};

} // namespace lumora::test
