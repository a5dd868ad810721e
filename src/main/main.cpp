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

#include <clocale>
#include <cstring>

using namespace lumora;

namespace {

QCoro::Task<> initApp(StartupSequence &sequence)
{
    co_await sequence.run();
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

    int rc = 0;
    {
        AppServices services(paths, Clock::system());
        StartupSequence startup;
        services.addStartupSteps(startup);
        QCoro::waitFor(initApp(startup));
        services.showMainWindow();
        rc = app.exec();
    }
    qInstallMessageHandler(nullptr);
    installLogger(nullptr);
    return rc;
}
