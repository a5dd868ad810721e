/*
 * Logs each request's resolved address, secrets masked, at detail level, leaving the request
 * unchanged.
 */
#include "server/http/RequestLogInterceptor.h"

#include "core/Log.h"
#include "server/http/SecretMask.h"

namespace lumora {

Status RequestLogInterceptor::onRequest(HttpRequest &request)
{
    logDetail(QStringLiteral("请求地址:") + maskedUrl(m_resolve(request)));
    return {};
}

} // namespace lumora
