#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace lumora {

class DialogHost;

// The one-time code dialog of a login that asks for one: numeric input,
// "输入验证码" / "Enter Verification Code", validated by validateVerificationCode.
QCoro::Task<std::optional<QString>> askForVerificationCode(DialogHost &host);

} // namespace lumora
