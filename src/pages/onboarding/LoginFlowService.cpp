#include "pages/onboarding/LoginFlowService.h"

#include "server/login/LoginFlow.h"

namespace lumora {

QCoro::Task<LoginProgressState> LoginFlowService::submitLogin(LoginForm form, OtpAsker askOtp)
{
    (void)askOtp; // the flow holds its own asker
    const LoginResult result = co_await m_flow.submitLogin(std::move(form));
    co_return result == LoginResult::success ? LoginProgressState::success : LoginProgressState::fail;
}

} // namespace lumora
