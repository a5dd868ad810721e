#pragma once

#include "pages/onboarding/LoginService.h"

#include <QEventLoop>
#include <QTimer>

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

} // namespace lumora::test
