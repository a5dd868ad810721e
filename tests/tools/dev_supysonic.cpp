// A real Subsonic server for trying Lumora by hand: supysonic with a small
// generated library behind the token front, on loopback, until interrupted.
//
//     build/test/tests/tools/lumora_dev_supysonic [--password P] [--seconds S] [--tracks N]
//
// --seconds makes every generated track S seconds long (default 1), long
// enough to watch the player views while one plays. --tracks adds short
// generated tracks up to N in all, to watch a large library's sync; its
// files take about a minute per 5,000 to make.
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
    const qsizetype count = args.indexOf(QStringLiteral("--tracks"));
    if (count > 0 && count + 1 < args.size())
        server.setTracks(SupysonicServer::generatedTracks(args.at(count + 1).toInt()));
    const qsizetype secs = args.indexOf(QStringLiteral("--seconds"));
    if (secs > 0 && secs + 1 < args.size()) {
        const double seconds = args.at(secs + 1).toDouble();
        if (seconds > 0) {
            QList<SupysonicTrack> tracks = server.tracks();
            for (SupysonicTrack &t : tracks)
                t.seconds = seconds;
            server.setTracks(tracks);
        }
    }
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
