/*
 * Raises a flag at each mark and leaves a sleeping coroutine to lower it.
 */
#include "nowplaying/CoverSpinState.h"

#include "core/Clock.h"

#include <QPointer>

namespace lumora {

CoverSpinState::CoverSpinState(Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_rotation(clock, kTurnMs)
{
}

void CoverSpinState::markActive()
{
    m_active = true;
    Q_EMIT activeChanged(true);
    expireLater(++m_generation);
}

QCoro::Task<> CoverSpinState::expireLater(quint64 generation)
{
    QPointer<CoverSpinState> self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(kActiveMs));
    // Marks at 0 s and 2 s leave two sleepers: the first wakes at 3 s, finds a newer generation
    // and quits, so the flag falls at 5 s. The guarded pointer covers destruction during the
    // sleep.
    if (!self || generation != m_generation)
        co_return;
    m_active = false;
    Q_EMIT activeChanged(false);
}

} // namespace lumora
