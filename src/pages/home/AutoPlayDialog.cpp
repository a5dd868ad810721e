/*
 * Counts down in a small dialog and reports whether the time ran out or the user cancelled.
 * `showAutoPlayDialog` hands the dialog to the host and waits; the dialog starts
 * `AutoPlayCountdown`, whose signals update the number or end in `onClosed`, and that closes the
 * host with the answer. A generation number ties each running loop to the `start` that made it.
 */
#include "pages/home/AutoPlayDialog.h"

#include "app/DialogHost.h"
#include "core/Clock.h"
#include "core/Texts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumora {

using namespace std::chrono_literals;

AutoPlayCountdown::AutoPlayCountdown(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

// Does nothing while a count is running. `m_remaining` is not set back, so a start after a cancel
// goes on from the number reached.
void AutoPlayCountdown::start()
{
    if (m_running)
        return;
    m_running = true;
    run(++m_generation);
}

// The sleeping loop is not woken; it sees the new generation after its sleep and ends without a
// signal.
void AutoPlayCountdown::cancel()
{
    m_running = false;
    ++m_generation;
}

QCoro::Task<> AutoPlayCountdown::run(quint64 generation)
{
    QPointer<AutoPlayCountdown> self(this);
    while (true) {
        co_await m_clock.sleep(1s);
        // The object may be gone after the sleep, so `self` is tested before a member is read.
        if (!self || generation != m_generation)
            co_return;
        --m_remaining;
        // From 3, the first two seconds emit `ticked` with 2 and 1, and the third emits
        // `finished`; 0 is not sent as a tick.
        if (m_remaining <= 0) {
            m_running = false;
            Q_EMIT finished();
            co_return;
        }
        Q_EMIT ticked(m_remaining);
    }
}

AutoPlayDialog::AutoPlayDialog(Clock &clock, std::function<void(bool)> onClosed, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("autoPlayDialog"));
    m_countdown = new AutoPlayCountdown(clock, this);
    auto *card = new QFrame(this);
    card->setProperty("surface", QStringLiteral("dialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    auto *title = new QLabel(pickText("自动播放", "Auto Play"), card);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);
    m_number = new QLabel(QString::number(m_countdown->remaining()), card);
    m_number->setObjectName(QStringLiteral("autoPlayNumber"));
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setStyleSheet(QStringLiteral("font-size: 56px; font-weight: 700;"));
    column->addWidget(m_number, 1);
    auto *cancel = new QPushButton(pickText("取消", "Cancel"), card);
    cancel->setObjectName(QStringLiteral("autoPlayCancel"));
    column->addWidget(cancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    connect(m_countdown, &AutoPlayCountdown::ticked, this, [this](int n) { m_number->setText(QString::number(n)); });
    connect(m_countdown, &AutoPlayCountdown::finished, this, [onClosed]() {
        if (onClosed)
            onClosed(true);
    });
    // The count is stopped before the answer is given, so `finished` cannot add a second one.
    connect(cancel, &QPushButton::clicked, this, [this, onClosed]() {
        m_countdown->cancel();
        if (onClosed)
            onClosed(false);
    });
    // Started last, when the signals are connected.
    m_countdown->start();
}

AutoPlayDialog::~AutoPlayDialog()
{
    m_countdown->cancel();
}

QCoro::Task<bool> showAutoPlayDialog(DialogHost &host, Clock &clock)
{
    QPointer<DialogHost> guard(&host);
    auto *dialog = new AutoPlayDialog(clock, [guard](bool played) {
        // An empty QVariant stands for a cancel; the result below is true only for a valid, true
        // value.
        if (guard)
            guard->close(played ? QVariant(true) : QVariant());
    });
    const QVariant result = co_await host.show(dialog, true, true);
    co_return result.isValid() && result.toBool();
}

} // namespace lumora
