#include "server/login/LoginFormRules.h"

#include "core/Texts.h"
#include "server/ServerHelpers.h"
#include "server/login/ServerAddress.h"

namespace lumora {

std::optional<QString> validateHostAddress(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("主机地址不能为空", "Host address cannot be empty");
    return serverAddressProblem(text);
}

std::optional<QString> validateAudioStationAddress(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("地址或 QuickConnect ID 不能为空", "Address or QuickConnect ID cannot be empty");
    if (isQuickConnectId(text.trimmed()))
        return std::nullopt;
    return serverAddressProblem(text);
}

std::optional<QString> validateUsername(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("用户名不能为空", "Username cannot be empty");
    return std::nullopt;
}

std::optional<QString> validatePassword(const QString &text)
{
    if (text.isEmpty())
        return pickText("密码不能为空", "Password cannot be empty");
    return std::nullopt;
}

LoginFormErrors validateLoginForm(const LoginForm &form)
{
    LoginFormErrors e;
    e.address = form.kind == ServerKind::audioStation ? validateAudioStationAddress(form.address)
                                                      : validateHostAddress(form.address);
    e.username = validateUsername(form.userName);
    e.password = validatePassword(form.password);
    return e;
}

bool isQuickConnectId(const QString &text)
{
    return !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(':'));
}

std::optional<QString> validateVerificationCode(const QString &text)
{
    if (isNullOrBlank(text))
        return pickText("验证码不能为空", "Verification code cannot be empty");
    return std::nullopt;
}

} // namespace lumora
