#pragma once

// What the screenshot tools share: waiting for the window to settle, and a
// login that never succeeds (the shots show pages, not the onboarding).
#include "pages/onboarding/LoginService.h"

#include <QEventLoop>
#include <QTimer>

namespace lumora::test {

inline void settle(int ms = 500)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class NoLogin : public LoginService {
public:
    QCoro::Task<LoginOutcome> submitLogin(LoginForm, OtpAsker) override
    {
        co_return LoginOutcome::failed(LoginFailureCause::other);
    }
};

} // namespace lumora::test
