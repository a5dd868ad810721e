#pragma once

#include "server/http/HttpHeaders.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace lumora {

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HttpHeaders headers;
    QByteArray body;
    QUrl url; // where the answer came from, after redirects

    // The first value of the named reply header, or nothing.
    std::optional<QByteArray> headerValue(const QByteArray &name) const { return headers.find(name); }
    QByteArray contentType() const { return headers.value("content-type"); }
};

} // namespace lumora
