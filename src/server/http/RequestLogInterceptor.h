#pragma once

#include "server/http/HttpInterceptor.h"

#include <QUrl>

#include <functional>

namespace lumora {

// The backends' request log: "请求地址:" and the URL, secrets masked, at
// detail level.
class RequestLogInterceptor : public HttpInterceptor {
public:
    // The URL that the request will go to, for the log line.
    using Resolver = std::function<QUrl(const HttpRequest &)>;
    explicit RequestLogInterceptor(Resolver resolver) : m_resolve(std::move(resolver)) {}

    Status onRequest(HttpRequest &request) override;

private:
    Resolver m_resolve;
};

} // namespace lumora
