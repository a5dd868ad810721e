#pragma once

#include "pages/onboarding/LoginService.h"

#include <QDir>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace lumora::test {

// A login that never succeeds: screenshot tools and benchmarks show pages, not the login.
class NoLogin : public LoginService {
public:
    QCoro::Task<LoginOutcome> submitLogin(LoginForm, OtpAsker) override
    {
        co_return LoginOutcome::failed(LoginFailureCause::other);
    }
};

// Lets the event loop run for `ms` (animations, deferred layouts) before a grab.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Where a tool writes its shots: its first argument that is no option, else
// `fallback`; made when missing.
inline QString shotFolder(const QStringList &args, const QString &fallback)
{
    QString dir = fallback;
    for (qsizetype i = 1; i < args.size(); ++i)
        if (!args.at(i).startsWith(QLatin1String("--"))) {
            dir = args.at(i);
            break;
        }
    QDir().mkpath(dir);
    return dir;
}

// Grabs the widget into `file` and prints the path, which the tools list.
inline void saveShot(QWidget &widget, const QString &file)
{
    if (!widget.grab().save(file))
        qWarning("could not write %s", qPrintable(file));
    qInfo("%s", qPrintable(file));
}

} // namespace lumora::test
