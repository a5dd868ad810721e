#include "server/login/ServerAddress.h"

#include "core/Log.h"

namespace lumora {

QString normalizeServerAddress(const QString &text)
{
    QString address = text;
    if (!address.startsWith(QLatin1String("http")))
        address.prepend(QLatin1String("http://"));
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    logInfo(QStringLiteral("组装访问地址：") + address);
    return address;
}

} // namespace lumora
