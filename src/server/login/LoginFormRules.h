#pragma once

#include "core/Enums.h"

#include <QString>

#include <optional>

namespace lumora {

// What the login form holds.
struct LoginForm {
    ServerKind kind = ServerKind::subsonic;
    QString address; // for AudioStation also a QuickConnect id
    QString userName;
    QString password;
};

// The form's error texts; the login form and the login check with the same rules.
struct LoginFormErrors {
    std::optional<QString> address;
    std::optional<QString> username;
    std::optional<QString> password;
    bool ok() const { return !address && !username && !password; }
};

// A blank address or user name is missing; a password is missing only when
// empty (blanks may be a password). An address that is no QuickConnect id
// must also be a usable server address (serverAddressProblem).
std::optional<QString> validateHostAddress(const QString &text);
std::optional<QString> validateAudioStationAddress(const QString &text);
std::optional<QString> validateUsername(const QString &text);
std::optional<QString> validatePassword(const QString &text);
LoginFormErrors validateLoginForm(const LoginForm &form);

// An AudioStation address without any "." or ":" is a QuickConnect id.
bool isQuickConnectId(const QString &text);
// Blank gives "验证码不能为空" / "Verification code cannot be empty".
std::optional<QString> validateVerificationCode(const QString &text);

} // namespace lumora
