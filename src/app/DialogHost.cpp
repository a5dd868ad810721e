/*
 * Runs one dialog at a time and turns its closing into an awaited result. show installs the
 * content and suspends on a completer; dismiss fills that completer at once, and closeDialog
 * removes the content after the hide time. Each show raises m_generation, so a coroutine that
 * wakes from its sleep can tell that a newer dialog has taken over.
 */
#include "app/DialogHost.h"

#include "core/Clock.h"

#include <QCoroSignal>

namespace lumora {

using namespace std::chrono_literals;

void DialogCompleter::complete(const QVariant &result)
{
    if (m_done)
        return;
    m_done = true;
    // Stored before the signal, because a waiting show reads it as soon as it resumes.
    m_result = result;
    Q_EMIT completed();
}

DialogHost::DialogHost(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

DialogHost::~DialogHost()
{
    if (m_pending)
        m_pending->complete(QVariant());
    delete m_content.data();
}

QCoro::Task<QVariant> DialogHost::show(QWidget *content, bool centeredInLandscape, bool modal)
{
    QPointer<DialogHost> self(this);
    QPointer<QWidget> guarded(content);
    const quint64 generation = ++m_generation;
    if (m_content) {
        dismiss();
        co_await m_clock.sleep(std::chrono::milliseconds(kHideMs));
        if (!self) {
            delete guarded.data();
            co_return QVariant();
        }
        if (generation != m_generation) {
            // A later show replaced this one while it waited.
            delete guarded.data();
            co_return QVariant();
        }
    }
    if (m_content && m_content != content)
        m_content->deleteLater();
    m_centered = centeredInLandscape;
    m_modal = modal;
    m_content = content;
    m_visible = true;
    m_present = true;
    auto completer = std::make_shared<DialogCompleter>();
    m_pending = completer;
    Q_EMIT changed();
    // A slot on changed may already have closed the dialog; awaiting a signal that has fired would
    // never end.
    if (!completer->isDone())
        co_await qCoro(completer.get(), &DialogCompleter::completed);
    // The local shared pointer keeps the completer alive even if the host is gone.
    co_return completer->result();
}

void DialogHost::dismiss(const QVariant &result)
{
    m_visible = false;
    if (m_pending && !m_pending->isDone())
        m_pending->complete(result);
    Q_EMIT changed();
}

QCoro::Task<> DialogHost::closeDialog(const QVariant &result)
{
    QPointer<DialogHost> self(this);
    const quint64 generation = m_generation;
    dismiss(result);
    co_await m_clock.sleep(std::chrono::milliseconds(kHideMs));
    if (!self || generation != m_generation)
        co_return; // a new dialog took the layer meanwhile
    if (m_content)
        m_content->deleteLater();
    m_content = nullptr;
    m_present = false;
    Q_EMIT changed();
}

void DialogHost::close(const QVariant &result)
{
    closeDialog(result);
}

} // namespace lumora
