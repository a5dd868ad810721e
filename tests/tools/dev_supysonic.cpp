// A real Subsonic server for trying Lumora by hand: supysonic with a small
// generated library behind the token front, on loopback, until interrupted.
//
//     build/test/tests/tools/lumora_dev_supysonic [--password P]
#include "support/SupysonicServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

using namespace lumora::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    SupysonicServer server;
    const QString unavailable = SupysonicServer::unavailableReason();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "supysonic cannot run here: %s\n", qPrintable(unavailable));
        return 2;
    }
    const qsizetype p = args.indexOf(QStringLiteral("--password"));
    if (p > 0 && p + 1 < args.size())
        server.setUser(QStringLiteral("lumora"), args.at(p + 1));
    if (!server.start()) {
        std::fprintf(stderr, "supysonic did not start: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    std::printf("url: %s\nuser: %s\nmusic: %s\n", qPrintable(server.url().toString()), qPrintable(server.userName()),
                qPrintable(server.musicFolder()));
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
