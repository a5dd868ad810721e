#include "main/AppServices.h"
#include "main/OverlayMain.h"

#include "BuildInfo.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Startup.h"
#include "core/Texts.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

using namespace lumora;

namespace {

QCoro::Task<> initApp(StartupSequence &sequence)
{
    co_await sequence.run();
}

int g_signalPipe[2] = {-1, -1};

// A desktop session ends its programs with SIGTERM: quit through the event
// loop so the window frame, the queue and the settings are saved as on a
// normal close. The handler only writes a byte; the loop does the rest.
void quitOnTermination(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        if (::read(g_signalPipe[1], &byte, 1) > 0)
            logInfo(QStringLiteral("收到退出信号，正在退出"));
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--overlay") == 0)
            return overlayMain(argc, argv);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumora"));
    app.setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    // libmpv reads numbers with the C library's locale functions.
    std::setlocale(LC_NUMERIC, "C");
    setAppLocale(systemAppLocale());

    // Logging comes first, outside the guard, so every later step may log.
    const AppPaths paths = AppPaths::standard();
    QDir().mkpath(paths.logFolder);
    const LogPurgeReport purge = purgeOldLogs(paths.logFolder, QDateTime::currentDateTime());
    Logger logger(paths.logFolder);
    installLogger(&logger);
    installQtMessageHandler();
    for (const QString &failed : purge.errors)
        logError(QStringLiteral("删除旧日志失败：") + failed);

    quitOnTermination(app);

    int rc = 0;
    {
        AppServices services(paths, Clock::system(), AppServices::Platform::desktop());
        StartupSequence startup;
        services.addStartupSteps(startup);
        QCoro::waitFor(initApp(startup));
        services.showMainWindow();
        rc = app.exec();
    }
    // Coroutines the teardown woke (requests cut short) resume on the next
    // turn of the loop and end there; left waiting they would never be freed.
    QCoreApplication::sendPostedEvents();
    qInstallMessageHandler(nullptr);
    installLogger(nullptr);
    return rc;
}
