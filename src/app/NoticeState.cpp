/*
 * Holds the one current notice and signals each change; all but an update of a progress notice
 * already showing pass through set(), where toasts get their hide timer.
 */
#include "app/NoticeState.h"

#include "core/Clock.h"

#include <QPointer>

#include <algorithm>

namespace lumora {

NoticeState::NoticeState(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

NoticeState::~NoticeState() = default;

void NoticeState::showSuccess(const QString &text) { set(Kind::success, text, true); }
void NoticeState::showError(const QString &text) { set(Kind::error, text, true); }
void NoticeState::showInfo(const QString &text) { set(Kind::info, text, true); }
void NoticeState::showLoading(const QString &status) { set(Kind::loading, status, false); }

void NoticeState::showProgress(double fraction, const QString &status)
{
    // Stored before either branch signals, so listeners read the new fraction.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    if (m_kind == Kind::progress) {
        m_text = status;
        Q_EMIT changed();
        return;
    }
    set(Kind::progress, status, false);
}

void NoticeState::dismiss() { set(Kind::none, {}, false); }

void NoticeState::set(Kind kind, const QString &text, bool timed)
{
    m_kind = kind;
    m_text = text;
    // Dropping the old handle first keeps an earlier toast's timer from ending this notice: a
    // toast at 0 ms replaced by another at 1500 ms stays until 3500 ms.
    m_hideTimer.reset();
    Q_EMIT changed();
    if (timed)
        m_hideTimer = m_clock.startTimer(std::chrono::milliseconds(kToastMs), [this] { dismiss(); });
}

} // namespace lumora
