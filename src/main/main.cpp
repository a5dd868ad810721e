#include "BuildInfo.h"
#include "main/OverlayMain.h"

#include "core/AppPaths.h"
#include "core/Log.h"
#include "core/Startup.h"
#include "core/Texts.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

using namespace lumora;

namespace {

QCoro::Task<> runStartup(StartupSequence &sequence)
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
    app.setOrganizationName(QStringLiteral("Lumora"));
    app.setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    setAppLocale(systemAppLocale());

    const AppPaths paths = AppPaths::standard();
    QDir().mkpath(paths.logFolder);
    const LogPurgeReport purge = purgeOldLogs(paths.logFolder, QDateTime::currentDateTime());
    Logger logger(paths.logFolder);
    installLogger(&logger);
    installQtMessageHandler();
    for (const QString &failed : purge.errors)
        logError(QStringLiteral("删除旧日志失败：") + failed);

    StartupSequence startup;
    startup.add(QStringLiteral("version"), []() -> QCoro::Task<QString> {
        logInfo(QStringLiteral("当前版本：%1，构建次数：%2").arg(QStringLiteral(LUMORA_VERSION), QStringLiteral(LUMORA_BUILD_NUMBER)));
        co_return QString();
    });
    startup.add(QStringLiteral("done"), []() -> QCoro::Task<QString> {
        logDebug(QStringLiteral("应用初始化完毕"));
        co_return QString();
    });
    QCoro::waitFor(runStartup(startup));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lumora"));
    window.setCentralWidget(new QLabel(QStringLiteral("Lumora")));
    window.resize(1280, 800);
    window.show();
    const int rc = app.exec();
    installLogger(nullptr);
    return rc;
}
