#pragma once

#include "core/Enums.h"
#include "server/login/LoginFlow.h"

#include <QString>

#include <optional>

namespace lumora {

struct LoginFormErrors {
    std::optional<QString> address;
    std::optional<QString> username;
    std::optional<QString> password;
    bool ok() const { return !address && !username && !password; }
};

// Run on submit, not while typing. Only the AudioStation address rejects a text of blanks.
std::optional<QString> validateHostAddress(const QString &text);
std::optional<QString> validateAudioStationAddress(const QString &text);
std::optional<QString> validateUsername(const QString &text);
std::optional<QString> validatePassword(const QString &text);
LoginFormErrors validateLoginForm(const LoginForm &form);
// Blank gives "验证码不能为空" / "Verification code cannot be empty".
std::optional<QString> validateVerificationCode(const QString &text);

// An AudioStation address without any "." or ":" is a QuickConnect id.
bool isQuickConnectId(const QString &text);

// What the form tells about the connection it will make.
enum class AddressScheme { none, http, https, quickConnect };
// The scheme the login will use for this text: an address typed without one
// gets "http://" in front, the same rule as the login's address normalising.
AddressScheme schemeFor(ServerKind kind, const QString &address);
// The line under the address field: the address that will be used and, for
// plain HTTP, that the password travels unencrypted. Empty while nothing is typed.
QString schemeNotice(ServerKind kind, const QString &address);

} // namespace lumora
