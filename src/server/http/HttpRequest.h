#pragma once

#include "server/http/HttpCancellation.h"
#include "server/http/HttpHeaders.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace lumora {

using QueryItems = QList<QPair<QString, QString>>;

// One request as the backends build it. Time-outs left unset take the
// client's defaults; a value set here is for this request only.
struct HttpRequest {
    QByteArray method = "GET";
    // Relative to the client's base URL, or an absolute URL.
    QString path;
    // Added after any query already in `path`, in this order; repeated keys allowed.
    QueryItems query;
    HttpHeaders headers;
    QByteArray body;

    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;

    // Any status is handed back as a response instead of an HttpStatus failure.
    bool acceptAnyStatus = false;
    int maxRedirects = 5;
    // Free entries for interceptors (for example "backend").
    QVariantMap extra;
    QPointer<HttpCancellation> cancellation;

    static HttpRequest get(QString path, QueryItems query = {})
    {
        HttpRequest r;
        r.path = std::move(path);
        r.query = std::move(query);
        return r;
    }
    static HttpRequest withBody(QByteArray method, QString path, QByteArray body,
                                QByteArray contentType = "application/json")
    {
        HttpRequest r;
        r.method = std::move(method);
        r.path = std::move(path);
        r.body = std::move(body);
        if (!contentType.isEmpty())
            r.headers.set("Content-Type", contentType);
        return r;
    }
};

} // namespace lumora
