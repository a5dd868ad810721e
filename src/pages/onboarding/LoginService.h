#pragma once

#include "pages/onboarding/LoginForm.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace lumora {

// The login behind the form's "登录" button. The real one (connection and
// synchronisation side) wipes the old library and writes the new server
// configuration on success; the page only sees the outcome.
class LoginService {
public:
    // Asks the user for a one-time code; nothing when cancelled.
    using OtpAsker = LoginFlow::CodeAsker;

    virtual ~LoginService() = default;
    // Runs after the form was validated and `loading` reported; asks for a
    // one-time code through `askOtp` when the server wants one.
    virtual QCoro::Task<LoginOutcome> submitLogin(LoginForm form, OtpAsker askOtp) = 0;
};

} // namespace lumora
