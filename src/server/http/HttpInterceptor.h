#pragma once

#include "core/Result.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

namespace lumora {

// A step in a client's chain. Requests pass the interceptors in the order
// they were added; a rejection ends the request with that failure (and the
// error hooks still run).
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    virtual Status onRequest(HttpRequest &request)
    {
        Q_UNUSED(request);
        return {};
    }
    // Only for answers that the client accepted (2xx, or any status when the
    // request asked for it).
    virtual Status onResponse(const HttpRequest &request, HttpResponse &response)
    {
        Q_UNUSED(request);
        Q_UNUSED(response);
        return {};
    }
    // `reply` is the server's answer when one arrived (a refused status, or
    // an answer a later step refused); null for time-outs, refused
    // connections and requests refused before sending.
    virtual void onError(const HttpRequest &request, const Failure &failure, const HttpResponse *reply)
    {
        Q_UNUSED(request);
        Q_UNUSED(failure);
        Q_UNUSED(reply);
    }
};

} // namespace lumora
