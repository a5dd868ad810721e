#include "nowplaying/TapDetector.h"

#include "nowplaying/PlayerViewPaint.h"

namespace lumora {

TapDetector::TapDetector(QObject *parent) : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        if (onTap)
            onTap();
    });
}

void TapDetector::pressed()
{
    const bool offered = onDoubleTap && doubleTapOffered && doubleTapOffered();
    if (!offered) {
        if (onTap)
            onTap();
        return;
    }
    if (m_wait.isActive()) {
        m_wait.stop();
        onDoubleTap();
        return;
    }
    m_wait.start(doubleTapWaitMs());
}

} // namespace lumora
