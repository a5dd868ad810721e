#pragma once

#include "lyrics/desktop/DesktopLyricController.h"

#include <QProcess>
#include <QStringList>

#include <memory>

namespace lumora {

// The desktop lyric as a child process ("lumora --overlay"): messages go to
// its standard input, one line each, and closing that input ends it. No
// socket or other endpoint is opened, so only this instance can feed the window.
class OverlayProcess : public OverlayService {
    Q_OBJECT
public:
    static constexpr int kExitWaitMs = 2000;

    // The app's own program unless a test names another; `extraArguments`
    // follow "--overlay".
    explicit OverlayProcess(QString program = {}, QStringList extraArguments = {}, QObject *parent = nullptr);
    ~OverlayProcess() override;

    QCoro::Task<std::optional<bool>> checkPermission() override;
    QCoro::Task<> showOverlay(QString title) override;
    QCoro::Task<bool> closeOverlay() override;
    QCoro::Task<> shareData(QByteArray message) override;

    bool running() const;
    QProcess *process() const { return m_process.get(); }

Q_SIGNALS:
    // The child's standard output, one line at a time (its diagnostic reports).
    void childLine(const QByteArray &line);

private:
    QString m_program;
    QStringList m_arguments;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pendingOutput;
};

} // namespace lumora
