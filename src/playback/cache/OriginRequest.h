#pragma once

#include "server/http/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class QObject;

namespace lumora {

class HttpClient;
class HttpStream;

// Request headers in the order they are set.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The three headers that the backend puts on a caching source for the proxy's
// own use; they never reach the server.
inline constexpr const char *kRequestUrlHeader = "x-request-url";
inline constexpr const char *kAcceptHeader = "x-accept";
inline constexpr const char *kContentLengthHeader = "x-content-length";

// Milliseconds without a byte from the server after which a request fails.
inline constexpr int kOriginStallTimeoutMs = 30000;
inline constexpr int kOriginMaxRedirects = 20;

bool isPrivateHeader(const QByteArray &name);
// The first value of a header (names compared without case), or none.
std::optional<QByteArray> headerValue(const HeaderList &headers, const QByteArray &name);

// A GET of `url` carrying every given header except the private ones, plus
// "content-length: 0" and the app's user agent; at most 20 redirects, no
// compression (byte offsets must stay those of the file). Any status is
// handed back: the caller decides what it accepts.
HttpRequest makeOriginRequest(const QUrl &url, const HeaderList &headers);
HttpStream *openOriginRequest(HttpClient &http, const QUrl &url, const HeaderList &headers,
                              QObject *parent = nullptr);

} // namespace lumora
