#include "playback/cache/OriginRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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

QNetworkRequest makeOriginRequest(const QUrl &url, const HeaderList &headers)
{
    QNetworkRequest request(url);
    request.setRawHeader("content-length", "0");
    for (const auto &[name, value] : headers) {
        if (isPrivateHeader(name))
            continue;
        request.setRawHeader(name, value);
    }
    // Identity encoding: the cache file and every byte offset are the file's own.
    request.setRawHeader("accept-encoding", "identity");
    QString version = QCoreApplication::applicationVersion();
    request.setRawHeader("user-agent", ("Lumora/" + (version.isEmpty() ? QStringLiteral("1.0") : version)).toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(20);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A server that stops sending ends the request instead of holding the
    // engine's answer open for ever (reset by every byte that arrives).
    request.setTransferTimeout(kOriginStallTimeoutMs);
    return request;
}

QNetworkReply *openOriginRequest(QNetworkAccessManager &nam, const QUrl &url, const HeaderList &headers)
{
    return nam.get(makeOriginRequest(url, headers));
}

QString urlForLog(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

} // namespace lumora
