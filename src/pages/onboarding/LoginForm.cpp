#include "pages/onboarding/LoginForm.h"

#include "core/Texts.h"

namespace lumora {

std::optional<QString> validateHostAddress(const QString &text)
{
    if (text.isEmpty())
        return pickText("主机地址不能为空", "Host address cannot be empty");
    return std::nullopt;
}

std::optional<QString> validateAudioStationAddress(const QString &text)
{
    if (text.trimmed().isEmpty())
        return pickText("地址或 QuickConnect ID 不能为空", "Address or QuickConnect ID cannot be empty");
    return std::nullopt;
}

std::optional<QString> validateUsername(const QString &text)
{
    if (text.isEmpty())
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

std::optional<QString> validateVerificationCode(const QString &text)
{
    const QString error = LoginFlow::validateVerificationCode(text);
    return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
}

bool isQuickConnectId(const QString &text)
{
    return LoginFlow::isQuickConnectId(text);
}

namespace {
QString effectiveAddress(const QString &text)
{
    QString address = text.trimmed();
    if (!address.startsWith(QLatin1String("http")))
        address.prepend(QLatin1String("http://"));
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}
} // namespace

AddressScheme schemeFor(ServerKind kind, const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return AddressScheme::none;
    if (kind == ServerKind::audioStation && isQuickConnectId(text))
        return AddressScheme::quickConnect;
    return effectiveAddress(text).startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? AddressScheme::https
                                                                                              : AddressScheme::http;
}

QString schemeNotice(ServerKind kind, const QString &address)
{
    switch (schemeFor(kind, address)) {
    case AddressScheme::none: return {};
    case AddressScheme::quickConnect:
        return pickText("将通过 QuickConnect 查找访问地址", "The address will be found through QuickConnect");
    case AddressScheme::https:
        return pickText("将使用加密连接：", "Encrypted connection: ") + effectiveAddress(address);
    case AddressScheme::http:
        return pickText("未加密连接：", "Unencrypted connection: ") + effectiveAddress(address)
               + pickText("（密码将以明文传输）", " (the password travels in clear text)");
    }
    return {};
}

} // namespace lumora
