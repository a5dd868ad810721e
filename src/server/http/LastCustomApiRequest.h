#pragma once

#include "server/http/HttpHeaders.h"

#include <QObject>
#include <QString>

#include <optional>

namespace lumora {

// The last exchange with the user's custom lyric API, shown on its settings
// page. Header values that carry secrets are kept masked.
struct CustomApiExchange {
    QString pathAndQuery;
    QString method;
    int statusCode = 0;
    QString statusMessage;
    QString requestHeaders;
    QString replyText;
    // The full address with secret query values masked.
    QString url;
    // Header by header, secret values already masked; no reply headers when
    // no response arrived.
    HttpHeaders requestHeaderList;
    std::optional<HttpHeaders> responseHeaders;
};

class LastCustomApiRequest : public QObject {
    Q_OBJECT
public:
    explicit LastCustomApiRequest(QObject *parent = nullptr) : QObject(parent) {}

    const CustomApiExchange &exchange() const { return m_exchange; }
    bool hasExchange() const { return m_has; }
    void setExchange(CustomApiExchange exchange)
    {
        m_exchange = std::move(exchange);
        m_has = true;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    CustomApiExchange m_exchange;
    bool m_has = false;
};

} // namespace lumora
