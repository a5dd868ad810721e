/*
 * Works out from the typed address how the login will connect and words that as a notice.
 * schemeNotice switches on schemeFor, and both use serverAddressOf, so the notice names the
 * address the scheme was judged by.
 */
#include "pages/onboarding/LoginForm.h"

#include "core/Texts.h"
#include "server/login/ServerAddress.h"

namespace lumora {

AddressScheme schemeFor(ServerKind kind, const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return AddressScheme::none;
    // Tested before the address is parsed, and only for audioStation; for other kinds the same
    // text is read as an ordinary address.
    if (kind == ServerKind::audioStation && isQuickConnectId(text))
        return AddressScheme::quickConnect;
    return serverAddressOf(text).startsWith(QLatin1String("https://")) ? AddressScheme::https : AddressScheme::http;
}

QString schemeNotice(ServerKind kind, const QString &address)
{
    switch (schemeFor(kind, address)) {
    case AddressScheme::none: return {};
    case AddressScheme::quickConnect:
        return pickText("将通过 QuickConnect 查找访问地址", "The address will be found through QuickConnect");
    case AddressScheme::https:
        return pickText("将使用加密连接：", "Encrypted connection: ") + serverAddressOf(address);
    case AddressScheme::http:
        return pickText("未加密连接：", "Unencrypted connection: ") + serverAddressOf(address)
               + pickText("（密码将以明文传输）", " (the password travels in clear text)");
    }
    return {};
}

} // namespace lumora
