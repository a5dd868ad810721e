#pragma once

#include <QString>

#include <optional>

namespace lumora {

// The base address form every backend expects, made the same way for the
// login form and the login: blanks trimmed (also between the scheme and the
// host), "http://" in front unless the text starts with "http://" or
// "https://", and a trailing "/".
QString serverAddressOf(const QString &text);
// serverAddressOf, logged as the address the login will use.
QString normalizeServerAddress(const QString &text);

// Why a non-blank address text is no usable server address (the form's
// error text), or nothing: a port outside 1 to 65535, or no valid host.
std::optional<QString> serverAddressProblem(const QString &text);

} // namespace lumora
