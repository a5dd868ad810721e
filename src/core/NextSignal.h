#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace lumora {

// NextSignal wait(sender, &Sender::signal); co_await wait;
// resumes on the turn of the event loop after the signal or the sender's
// destruction, once. The wait belongs to the coroutine's frame: when the
// frame is destroyed first, the connections go with it and nothing resumes.
// (QCoro's signal wait reads its freed awaiter when the signal fires twice in
// one turn.) Keep it a named local: a temporary in the co_await operand is
// what GCC 12 destroys twice.
template <typename Sender, typename Signal>
class NextSignal {
public:
    NextSignal(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal) {}
    NextSignal(const NextSignal &) = delete;
    NextSignal &operator=(const NextSignal &) = delete;
    ~NextSignal() { disarm(); }

    // The awaiter refers to this wait, which holds the state.
    auto operator co_await() &
    {
        struct Awaiter {
            NextSignal *wait;
            bool await_ready() const noexcept { return wait->m_sender.isNull(); }
            void await_suspend(std::coroutine_handle<> handle) { wait->suspend(handle); }
            void await_resume() { wait->disarm(); }
        };
        return Awaiter{this};
    }

private:
    void suspend(std::coroutine_handle<> handle)
    {
        m_waiting = std::make_shared<std::coroutine_handle<>>(handle);
        const std::weak_ptr<std::coroutine_handle<>> waiting = m_waiting;
        auto wake = [this, waiting] {
            if (waiting.expired())
                return;
            QObject::disconnect(m_onSignal);
            QObject::disconnect(m_onDestroyed);
            // Resume from the event loop, not inside the sender's emit.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [waiting] {
                    if (const auto h = waiting.lock()) {
                        const std::coroutine_handle<> resume = *h;
                        *h = {};
                        if (resume)
                            resume.resume();
                    }
                },
                Qt::QueuedConnection);
        };
        m_onSignal = QObject::connect(m_sender.data(), m_signal, QCoreApplication::instance(), wake);
        m_onDestroyed = QObject::connect(m_sender.data(), &QObject::destroyed, QCoreApplication::instance(), wake);
    }

    void disarm()
    {
        QObject::disconnect(m_onSignal);
        QObject::disconnect(m_onDestroyed);
        m_waiting.reset();
    }

    QPointer<Sender> m_sender;
    Signal m_signal;
    std::shared_ptr<std::coroutine_handle<>> m_waiting;
    QMetaObject::Connection m_onSignal, m_onDestroyed;
};

} // namespace lumora
