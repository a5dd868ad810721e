#include "playback/cache/OriginRequest.h"

#include "server/http/HttpClient.h"
#include "server/http/HttpStream.h"

#include <QCoreApplication>

namespace lumora {

bool isPrivateHeader(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == kRequestUrlHeader || n == kAcceptHeader || n == kContentLengthHeader;
}

std::optional<QByteArray> headerValue(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

HttpRequest makeOriginRequest(const QUrl &url, const HeaderList &headers)
{
    HttpRequest request = HttpRequest::get(url.toString(QUrl::FullyEncoded));
    request.headers.set("content-length", "0");
    for (const auto &[name, value] : headers) {
        if (isPrivateHeader(name))
            continue;
        request.headers.set(name, value);
    }
    // Identity encoding: the cache file and every byte offset are the file's own.
    request.headers.set("accept-encoding", "identity");
    const QString version = QCoreApplication::applicationVersion();
    request.headers.set("user-agent",
                        ("Lumora/" + (version.isEmpty() ? QStringLiteral("1.0") : version)).toUtf8());
    request.maxRedirects = kOriginMaxRedirects;
    request.acceptAnyStatus = true;
    // A server that stops sending ends the request instead of holding the
    // engine's answer open for ever.
    request.receiveTimeout = std::chrono::milliseconds(kOriginStallTimeoutMs);
    return request;
}

HttpStream *openOriginRequest(HttpClient &http, const QUrl &url, const HeaderList &headers, QObject *parent)
{
    return http.openStream(makeOriginRequest(url, headers), parent);
}

} // namespace lumora
