/*
 * Moves the volume one step by running pactl without blocking, and hands the step to the player's
 * own volume when that fails. up and down both lead to step, and each failure path ends in
 * fallBack, which also remembers the failure.
 */
#include "playback/controls/SystemVolume.h"

#include "core/Log.h"

#include <QProcess>
#include <QStandardPaths>

namespace lumora {

SystemVolume::SystemVolume(std::function<void(double)> ownStep, QObject *parent)
    : QObject(parent), m_ownStep(std::move(ownStep))
{
}

void SystemVolume::up() { step(true); }

void SystemVolume::down() { step(false); }

// The flag is never cleared, so after one failure later steps skip pactl and the warning is logged
// just once.
void SystemVolume::fallBack(bool up, const QString &why)
{
    if (!m_soundServerFailed)
        logWarning(QStringLiteral("无法调整系统音量，改为调整播放器音量：%1").arg(why));
    m_soundServerFailed = true;
    if (m_ownStep)
        m_ownStep(up ? ownStepSize : -ownStepSize);
    Q_EMIT stepped(false);
}

void SystemVolume::step(bool up)
{
    if (m_soundServerFailed) {
        fallBack(up, QString());
        return;
    }
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pactl.isEmpty()) {
        fallBack(up, QStringLiteral("pactl not found"));
        return;
    }
    auto *process = new QProcess(this);
    // Error output is merged in so that readAll can give pactl's message as the reason.
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::finished, this, [this, process, up](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0) {
            Q_EMIT stepped(true);
            return;
        }
        fallBack(up, QString::fromLocal8Bit(process->readAll()).trimmed());
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, up](QProcess::ProcessError error) {
        // A process that fails to start sends no finished signal. Other errors are left to the
        // handler above, else a crash would take the step twice.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        fallBack(up, process->errorString());
    });
    process->start(pactl, {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                           up ? QStringLiteral("+5%") : QStringLiteral("-5%")});
}

} // namespace lumora
