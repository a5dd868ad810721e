#include "main/OverlayMain.h"

#include "lyrics/desktop/DesktopLyricMessage.h"
#include "lyrics/desktop/DesktopLyricWindow.h"
#include "lyrics/desktop/OverlayInput.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumora {

namespace {

// Under "--overlay-report" each applied state and each painted frame is
// written to standard output, one compact JSON line each.
void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int overlayMain(int argc, char **argv)
{
    bool reporting = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--overlay-report") == 0)
            reporting = true;
    }
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumora"));
    app.setQuitOnLastWindowClosed(false);
    const bool chinese = QLocale::system().language() == QLocale::Chinese;
    DesktopLyricWindow window(chinese);
    window.setTitle(QString());
    qint64 frames = 0;
    if (reporting)
        window.framePainted = [&frames] { report("{\"frame\":" + QByteArray::number(++frames) + '}'); };
    // The window shows itself with the first message that has something to draw.

    // Read without blocking: the window keeps drawing while the main
    // instance is quiet. When the input closes (the main instance closed it,
    // quit or crashed), so do we.
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    OverlayInputLines input(kDesktopLyricMaxLine);
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0) {
                for (const QByteArray &line : input.feed(QByteArray(buffer, n))) {
                    if (!window.applyLine(line))
                        continue;
                    if (!reporting)
                        continue;
                    DesktopLyricState shown = window.reducer().state();
                    shown.playerSettings = window.reducer().settings();
                    report(shown.toJson().toText());
                }
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            notifier.setEnabled(false);
            app.quit();
            return;
        }
    });
    return app.exec();
}

} // namespace lumora
