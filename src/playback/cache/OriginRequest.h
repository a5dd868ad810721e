#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumora {

// Request headers in the order they are set.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The three headers that the backend puts on a caching source for the proxy's
// own use; they never reach the server.
inline constexpr const char *kRequestUrlHeader = "x-request-url";
inline constexpr const char *kAcceptHeader = "x-accept";
inline constexpr const char *kContentLengthHeader = "x-content-length";

// Milliseconds without a byte from the server after which a request fails.
inline constexpr int kOriginStallTimeoutMs = 30000;

bool isPrivateHeader(const QByteArray &name);
// The first value of a header (names compared without case), or none.
std::optional<QByteArray> headerValue(const HeaderList &headers, const QByteArray &name);

// A GET of `url` carrying every given header except the private ones, plus
// "content-length: 0" and the app's user agent; at most 20 redirects, no
// compression (byte offsets must stay those of the file).
QNetworkRequest makeOriginRequest(const QUrl &url, const HeaderList &headers);
QNetworkReply *openOriginRequest(QNetworkAccessManager &nam, const QUrl &url, const HeaderList &headers);

// A stream URL for the log: stream URLs carry the login (u, t, s, token,
// api_key, _sid) in their query, so the log gets scheme, host and path only.
QString urlForLog(const QUrl &url);

} // namespace lumora
