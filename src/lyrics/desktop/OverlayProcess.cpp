/*
 * Drives one child QProcess from start to end: showOverlay starts it, shareData writes
 * newline-ended messages to it, and closeOverlay or the destructor closes its input, waits, and
 * kills it if it lingers. What the child prints is cut into lines and emitted as childLine, while
 * a finished process or a failed start leads to overlayGone. shareData and closeOverlay leave a
 * process that isn't running alone.
 */
#include "lyrics/desktop/OverlayProcess.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QPointer>

namespace lumora {

OverlayProcess::OverlayProcess(QString program, QStringList extraArguments, QObject *parent)
    : OverlayService(parent), m_program(std::move(program)), m_arguments(std::move(extraArguments))
{
    if (m_program.isEmpty())
        m_program = QCoreApplication::applicationFilePath();
    m_arguments.prepend(QStringLiteral("--overlay"));
}

OverlayProcess::~OverlayProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Disconnected first, so the finished signal that arrives during the wait can't run a
        // handler on an object being destroyed.
        m_process->disconnect(this);
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kExitWaitMs)) {
            m_process->kill();
            m_process->waitForFinished(500);
        }
    }
}

bool OverlayProcess::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

QCoro::Task<std::optional<bool>> OverlayProcess::checkPermission() { co_return true; }

QCoro::Task<> OverlayProcess::showOverlay(QString title)
{
    if (running())
        co_return;
    m_process = std::make_unique<QProcess>();
    QProcess *p = m_process.get();
    p->setReadChannel(QProcess::StandardOutput);
    // The child's warnings go to our log stream unchanged.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(p, &QProcess::readyReadStandardOutput, this, [this, p] {
        m_pendingOutput += p->readAllStandardOutput();
        qsizetype end;
        // A read can stop in the middle of a line, so the rest stays in the buffer until its
        // newline arrives.
        while ((end = m_pendingOutput.indexOf('\n')) >= 0) {
            const QByteArray line = m_pendingOutput.left(end);
            m_pendingOutput.remove(0, end + 1);
            Q_EMIT childLine(line);
        }
    });
    connect(p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        logInfo(QStringLiteral("桌面歌词进程已结束：%1%2")
                    .arg(code)
                    .arg(status == QProcess::CrashExit ? QStringLiteral("（崩溃）") : QString()));
        Q_EMIT overlayGone();
    });
    QStringList args = m_arguments;
    args << QStringLiteral("--overlay-title") << title;
    p->start(m_program, args, QIODevice::ReadWrite);
    // The exec is reported within milliseconds, a failed one too (the
    // awaitable start would wait for a "started" that never comes).
    const bool started = p->waitForStarted(kExitWaitMs);
    if (!started) {
        logError(QStringLiteral("桌面歌词进程启动失败：") + p->errorString());
        // After the caller has marked the window shown, so the mark is undone.
        QMetaObject::invokeMethod(this, &OverlayService::overlayGone, Qt::QueuedConnection);
    }
}

QCoro::Task<bool> OverlayProcess::closeOverlay()
{
    if (!running())
        co_return true;
    // Guarded, because the process object can be deleted while this coroutine is suspended.
    QPointer<QProcess> p(m_process.get());
    p->closeWriteChannel();
    const bool finished = co_await qCoro(p.data()).waitForFinished(std::chrono::milliseconds(kExitWaitMs));
    if (!finished && p && p->state() != QProcess::NotRunning) {
        logWarning(QStringLiteral("桌面歌词进程未退出，已强制结束"));
        p->kill();
        co_await qCoro(p.data()).waitForFinished(std::chrono::milliseconds(1000));
    }
    co_return true;
}

QCoro::Task<> OverlayProcess::shareData(QByteArray message)
{
    if (!running())
        co_return;
    // The newline marks the end of a message for the reader, so it is added when the caller left
    // it out.
    if (!message.endsWith('\n'))
        message += '\n';
    m_process->write(message);
    co_return;
}

} // namespace lumora
