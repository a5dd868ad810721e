#pragma once

#include "server/http/HttpInterceptor.h"

#include <QPointer>
#include <QUrl>

#include <functional>

namespace lumora {

class HttpClient;
class LastCustomApiRequest;

// The interceptor of the shared client: logs every request but HEAD as
// "METHOD:URL" (secrets masked, detail level), and records the last exchange
// with the custom lyric API.
class AppHttpInterceptor : public HttpInterceptor {
public:
    using UrlResolver = std::function<QUrl(const HttpRequest &)>;
    using TextSource = std::function<QString()>;

    AppHttpInterceptor(UrlResolver resolver, TextSource customLyricUrl, LastCustomApiRequest *lastRequest);

    Status onRequest(HttpRequest &request) override;
    Status onResponse(const HttpRequest &request, HttpResponse &response) override;
    void onError(const HttpRequest &request, const Failure &failure, const HttpResponse *reply) override;

private:
    bool isCustomApi(const QUrl &url) const;

    UrlResolver m_resolve;
    TextSource m_customLyricUrl;
    QPointer<LastCustomApiRequest> m_lastRequest;
};

// The app-wide client outside the backends (QuickConnect, custom API,
// covers, update check): a 3-second time-out and the app's interceptor.
void setUpSharedHttpClient(HttpClient &client, AppHttpInterceptor::TextSource customLyricUrl,
                           LastCustomApiRequest *lastRequest);

} // namespace lumora
