/*
 * Fills a numeric text request for the one-time code and hands it to the app's text dialog, whose
 * result, possibly empty, is returned unchanged.
 */
#include "pages/onboarding/OneTimeCodeDialog.h"

#include "app/TextInputDialog.h"
#include "core/Texts.h"
#include "pages/onboarding/LoginForm.h"

namespace lumora {

QCoro::Task<std::optional<QString>> askForVerificationCode(DialogHost &host)
{
    TextInputRequest request;
    request.title = pickText("输入验证码", "Enter Verification Code");
    request.hint = pickText("6 位数字验证码", "6-digit verification code");
    request.note = pickText("登录成功后将自动记住此设备", "The device will be remembered after successful login");
    request.numeric = true;
    // Takes the text by value, so the coroutine owns its copy while it runs.
    request.validator = [](QString text) -> QCoro::Task<std::optional<QString>> {
        co_return validateVerificationCode(text);
    };
    co_return co_await askForText(host, std::move(request));
}

} // namespace lumora
