#include "core/Clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace lumora {

void Clock::callAfter(std::chrono::milliseconds duration, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(duration, context, std::move(fn));
}

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace lumora
