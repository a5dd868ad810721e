#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace lumora::test {

// Proves the event loop kept running during a co_await: a 5 ms timer must
// have ticked, and no gap between ticks may exceed `maxGapMs`.
class EventLoopChecker : public QTimer {
public:
    explicit EventLoopChecker(int maxGapMs = 200) : m_maxGap(maxGapMs)
    {
        setInterval(5);
        connect(this, &QTimer::timeout, this, [this] {
            if (m_last.isValid())
                m_worst = std::max<qint64>(m_worst, m_last.restart());
            else
                m_last.start();
            ++m_ticks;
        });
        start();
    }
    bool responsive() const { return m_ticks > 0 && m_worst <= m_maxGap; }
    int ticks() const { return m_ticks; }
    qint64 worstGapMs() const { return m_worst; }

private:
    int m_maxGap;
    int m_ticks = 0;
    qint64 m_worst = 0;
    QElapsedTimer m_last;
};

} // namespace lumora::test
