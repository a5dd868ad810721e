#pragma once

#include "core/Enums.h"
#include "server/login/LoginFlow.h"
#include "server/login/LoginFormRules.h"

#include <QString>

namespace lumora {

// What the form tells about the connection it will make.
enum class AddressScheme { none, http, https, quickConnect };
// The scheme the login will use for this text: the login's own address rule.
AddressScheme schemeFor(ServerKind kind, const QString &address);
// The line under the address field: the address that will be used and, for
// plain HTTP, that the password travels unencrypted. Empty while nothing is typed.
QString schemeNotice(ServerKind kind, const QString &address);

} // namespace lumora
