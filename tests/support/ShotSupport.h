#pragma once

#include "pages/onboarding/LoginService.h"

#include <QEventLoop>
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

// Grabs the widget into `file` and prints the path, which the tools list.
inline void saveShot(QWidget &widget, const QString &file)
{
    if (!widget.grab().save(file))
        qWarning("could not write %s", qPrintable(file));
    qInfo("%s", qPrintable(file));
}

} // namespace lumora::test
