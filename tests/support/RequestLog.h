#pragma once

#include "server/http/HttpInterceptor.h"
#include "server/http/HttpRequest.h"

#include <QStringList>

namespace lumora::test {

// The requests a backend sends, by the last part of their paths: added to
// its HttpClient, it tells which calls a run made and how many.
class RequestLog : public HttpInterceptor {
public:
    Status onRequest(HttpRequest &request) override
    {
        methods << request.path.section(QLatin1Char('/'), -1);
        return Status();
    }
    QStringList methods;
};

} // namespace lumora::test
