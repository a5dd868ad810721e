#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

namespace lumora {

// co_await SignalWait(sender, &Sender::signal, timeout): resumes on the next
// turn of the event loop after the signal, the sender's destruction or the
// time-out, whichever comes first, and only once. (QCoro's own wait with a
// time-out can resume a coroutine whose awaiter is already gone when both
// the signal and the time-out fire in the same turn.)
template <typename Sender, typename Signal>
class SignalWait {
public:
    SignalWait(Sender *sender, Signal signal, std::chrono::milliseconds timeout)
        : m_sender(sender), m_signal(signal), m_timeout(timeout)
    {
    }

    bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        struct State {
            std::coroutine_handle<> handle;
            bool fired = false;
            QMetaObject::Connection onSignal, onDestroyed, onTimeout;
            QTimer *timer = nullptr;
        };
        auto state = std::make_shared<State>();
        state->handle = handle;
        auto finish = [state] {
            if (state->fired)
                return;
            state->fired = true;
            QObject::disconnect(state->onSignal);
            QObject::disconnect(state->onDestroyed);
            QObject::disconnect(state->onTimeout);
            state->timer->stop();
            state->timer->deleteLater();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h = state->handle] { h.resume(); }, Qt::QueuedConnection);
        };
        state->timer = new QTimer();
        state->timer->setSingleShot(true);
        state->onTimeout = QObject::connect(state->timer, &QTimer::timeout, finish);
        state->onSignal = QObject::connect(m_sender.data(), m_signal, finish);
        state->onDestroyed = QObject::connect(m_sender.data(), &QObject::destroyed, finish);
        state->timer->start(m_timeout);
    }

    void await_resume() const noexcept {}

private:
    QPointer<Sender> m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_timeout;
};

} // namespace lumora
