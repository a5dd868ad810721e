#include "server/login/ServerAddress.h"

#include "core/Log.h"
#include "core/Texts.h"

#include <QUrl>

namespace lumora {

namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

const QLatin1String kHttp("http://");
const QLatin1String kHttps("https://");

// The part between "scheme://" and the first "/", "?" or "#".
QString authorityOf(const QString &address)
{
    const int start = address.indexOf(QLatin1String("://")) + 3;
    int end = address.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = address.indexOf(stop, start);
        if (at >= 0)
            end = std::min(end, at);
    }
    return address.mid(start, end - start);
}

// The port text after the host ("" when the address names none); an IPv6
// host in brackets keeps its colons.
std::optional<QString> portTextOf(QString authority)
{
    const int userEnd = authority.lastIndexOf(QLatin1Char('@'));
    if (userEnd >= 0)
        authority = authority.mid(userEnd + 1);
    const int bracket = authority.lastIndexOf(QLatin1Char(']'));
    const int colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || colon < bracket)
        return std::nullopt;
    return authority.mid(colon + 1);
}

} // namespace

QString serverAddressOf(const QString &text)
{
    QString address = text.trimmed();
    QString scheme = kHttp;
    if (address.startsWith(kHttps, Qt::CaseInsensitive))
        scheme = kHttps;
    if (address.startsWith(scheme, Qt::CaseInsensitive))
        address = address.mid(scheme.size()).trimmed();
    address.prepend(scheme);
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}

QString normalizeServerAddress(const QString &text)
{
    const QString address = serverAddressOf(text);
    logInfo(QStringLiteral("组装访问地址：") + address);
    return address;
}

std::optional<QString> serverAddressProblem(const QString &text)
{
    const QString address = serverAddressOf(text);
    if (const std::optional<QString> port = portTextOf(authorityOf(address))) {
        bool number = !port->isEmpty();
        for (const QChar c : *port)
            number = number && c.isDigit() && c.unicode() < 0x80;
        const int value = number && port->size() <= 5 ? port->toInt() : -1;
        if (value < kLowestPort || value > kHighestPort)
            return pickText("端口必须是 1 到 65535 之间的数字", "The port must be a number from 1 to 65535");
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return pickText("地址无效，请输入主机名或 IP 地址，例如 192.168.1.2:4533",
                        "The address is not valid; enter a host name or IP address, for example 192.168.1.2:4533");
    return std::nullopt;
}

} // namespace lumora
