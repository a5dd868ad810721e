#include "main/OverlayMain.h"

#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

namespace lumora {

int overlayMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumora"));
    app.setQuitOnLastWindowClosed(false);
    // The main instance owns us through our standard input: when it closes
    // (the main instance quit or crashed), so do we.
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            app.quit();
    });
    return app.exec();
}

} // namespace lumora
