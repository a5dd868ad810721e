/*
 * Passes the form and the code prompt on to LoginFlow, then hands back the outcome it awaits.
 */
#include "pages/onboarding/LoginFlowService.h"

#include "server/login/LoginFlow.h"

namespace lumora {

QCoro::Task<LoginOutcome> LoginFlowService::submitLogin(LoginForm form, OtpAsker askOtp)
{
    auto login = m_flow.submitLogin(std::move(form), std::move(askOtp));
    const LoginOutcome outcome = co_await login;
    co_return outcome;
}

} // namespace lumora
