#pragma once

#include "pages/onboarding/LoginService.h"

namespace lumora {

class LoginFlow;

// The onboarding page's login over the server layer's LoginFlow. The flow
// asks for the one-time code through the function it was built with (give
// it askForVerificationCode on the app's dialog host).
class LoginFlowService : public LoginService {
public:
    explicit LoginFlowService(LoginFlow &flow) : m_flow(flow) {}
    QCoro::Task<LoginProgressState> submitLogin(LoginForm form, OtpAsker askOtp) override;

private:
    LoginFlow &m_flow;
};

} // namespace lumora
