/*
 * Watches the traffic of an HTTP client without changing it: requests go to the log, and exchanges
 * with the custom lyric address go to a record of the last one. The hooks resolve the request to
 * its full address first, because the request itself may hold only a relative path. Text,
 * addresses and headers pass through the masking helpers before they are logged or stored. Success
 * and failure both end in setExchange(), so a later exchange replaces an earlier one.
 */
#include "server/http/AppHttpInterceptor.h"

#include "core/Log.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"
#include "server/http/LastCustomApiRequest.h"
#include "server/http/SecretMask.h"

namespace lumora {

namespace {
QString pathAndQuery(const QUrl &url)
{
    QString text = url.path();
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query();
    return maskSecretsInText(text);
}

HttpHeaders maskedHeaderList(const HttpHeaders &headers)
{
    // A secret header keeps its name and place and loses only its value, so the record still shows
    // that it was sent.
    HttpHeaders out;
    for (const auto &e : headers.entries())
        out.add(e.first, isSecretHeader(e.first) ? QByteArray(kMaskedSecret) : e.second);
    return out;
}
} // namespace

AppHttpInterceptor::AppHttpInterceptor(UrlResolver resolver, TextSource customLyricUrl,
                                       LastCustomApiRequest *lastRequest)
    : m_resolve(std::move(resolver)), m_customLyricUrl(std::move(customLyricUrl)), m_lastRequest(lastRequest)
{
}

bool AppHttpInterceptor::isCustomApi(const QUrl &url) const
{
    if (!m_customLyricUrl || !m_lastRequest)
        return false;
    // The setting is read on each call, so a changed address applies at once. The blank test must
    // come first: every string contains the empty one, so an unset address would match all
    // requests.
    const QString lyricUrl = m_customLyricUrl();
    return !isNullOrBlank(lyricUrl) && url.toString().contains(lyricUrl);
}

Status AppHttpInterceptor::onRequest(HttpRequest &request)
{
    // The method is upper-cased before the comparison, so a request given as "head" is left out of
    // the log too.
    if (request.method.toUpper() != "HEAD")
        logDetail(QString::fromLatin1(request.method.toUpper()) + QLatin1Char(':') + maskedUrl(m_resolve(request)));
    return {};
}

Status AppHttpInterceptor::onResponse(const HttpRequest &request, HttpResponse &response)
{
    const QUrl url = m_resolve(request);
    // The match also guards the pointer: isCustomApi() is false when m_lastRequest is null or its
    // object has been destroyed.
    if (isCustomApi(url)) {
        m_lastRequest->setExchange({pathAndQuery(url), QString::fromLatin1(request.method.toUpper()), response.status,
                                    QString::fromUtf8(response.reason), maskedHeaders(request.headers),
                                    maskSecretsInText(QString::fromUtf8(response.body)), maskedUrl(url),
                                    maskedHeaderList(request.headers), maskedHeaderList(response.headers)});
    }
    return {};
}

void AppHttpInterceptor::onError(const HttpRequest &request, const Failure &failure, const HttpResponse *reply)
{
    const QUrl url = m_resolve(request);
    if (!isCustomApi(url))
        return;
    // A server's error page is what tells the user why it refused, so it is
    // kept like any other answer; without one, the failure speaks.
    if (reply) {
        m_lastRequest->setExchange({pathAndQuery(url), QString::fromLatin1(request.method.toUpper()), reply->status,
                                    reply->reason.isEmpty() ? failure.message : QString::fromUtf8(reply->reason),
                                    maskedHeaders(request.headers), maskSecretsInText(QString::fromUtf8(reply->body)),
                                    maskedUrl(url), maskedHeaderList(request.headers), maskedHeaderList(reply->headers)});
        return;
    }
    // With no reply there are no response headers and no body. The status is 0 unless the failure
    // itself carries an HTTP code, so a time-out is recorded as 0 with its message as the reason.
    m_lastRequest->setExchange({pathAndQuery(url), QString::fromLatin1(request.method.toUpper()),
                                failure.kind == FailureKind::HttpStatus ? failure.code : 0, failure.message,
                                maskedHeaders(request.headers), QString(), maskedUrl(url),
                                maskedHeaderList(request.headers), std::nullopt});
}

void setUpSharedHttpClient(HttpClient &client, AppHttpInterceptor::TextSource customLyricUrl,
                           LastCustomApiRequest *lastRequest)
{
    client.setTimeout(std::chrono::seconds(3));
    HttpClient *c = &client;
    // Call this once per client: interceptors are appended, so a second call would log each
    // request twice. Resolving through the client makes the logged address include its base URL
    // and the query.
    client.addInterceptor(std::make_shared<AppHttpInterceptor>([c](const HttpRequest &r) { return c->resolve(r); },
                                                                std::move(customLyricUrl), lastRequest));
}

} // namespace lumora
