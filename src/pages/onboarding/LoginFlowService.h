#pragma once

#include "pages/onboarding/LoginService.h"

namespace lumora {

class LoginFlow;

// The onboarding page's login over the server layer's LoginFlow; the page's
// one-time code dialog is the one the flow asks through.
class LoginFlowService : public LoginService {
public:
    explicit LoginFlowService(LoginFlow &flow) : m_flow(flow) {}
    QCoro::Task<LoginOutcome> submitLogin(LoginForm form, OtpAsker askOtp) override;

private:
    LoginFlow &m_flow;
};

} // namespace lumora
