#include "core/Debouncer.h"

namespace lumora {

Debouncer::Debouncer(Clock &clock, std::chrono::milliseconds quiet, std::function<void()> action,
                     QObject *parent)
    : QObject(parent), m_clock(clock), m_quiet(quiet), m_action(std::move(action))
{
}

void Debouncer::trigger()
{
    m_pending = true;
    wait(++m_generation);
}

void Debouncer::cancel()
{
    ++m_generation;
    m_pending = false;
}

QCoro::Task<> Debouncer::wait(quint64 generation)
{
    QPointer<Debouncer> self(this);
    co_await m_clock.sleep(m_quiet);
    if (!self || generation != m_generation)
        co_return;
    m_pending = false;
    m_action();
}

} // namespace lumora
