#pragma once

#include <QObject>
#include <QString>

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
