#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

namespace lumora::test {

struct FakeRequest {
    QByteArray method;
    QString path;       // decoded path, e.g. "/rest/ping.view"
    QUrlQuery query;    // decoded query
    QByteArray rawTarget;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

struct FakeResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;            // before the head is sent
    int chunkSize = 0;          // 0: the body in one write
    int chunkDelayMs = 0;       // between chunks
    qint64 cutAfter = -1;       // close the connection after this many body bytes
    bool sendContentLength = true;
    bool hang = false;          // never answer (for time-outs)

    FakeResponse &header(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
    static FakeResponse text(int status, const QByteArray &body, const QByteArray &type = "text/plain");
    static FakeResponse json(const QByteArray &body, int status = 200);
    static FakeResponse xml(const QByteArray &body, int status = 200);
    // 200, or 206 with Content-Range when the request has a Range header.
    static FakeResponse ranged(const FakeRequest &request, const QByteArray &data,
                               const QByteArray &type = "audio/mpeg");
};

// One scriptable loopback HTTP/1.1 server: every fake backend and the proxy's
// fake origin are built on it. Each answer closes its connection.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool listen(); // 127.0.0.1, a free port
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:PORT/

    // Exact path match (method empty: any method); the last route added wins.
    void route(const QString &path, Handler handler, const QByteArray &method = {});
    // Paths starting with prefix.
    void routePrefix(const QString &prefix, Handler handler, const QByteArray &method = {});
    void setFallback(Handler handler);

    const QList<FakeRequest> &requests() const { return m_requests; }
    QList<FakeRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    int openConnections() const { return m_open; }

    // Answers the requests on a connection accepted elsewhere (a TLS
    // server, say) as if it had come in on this server's own port.
    void serveConnection(QTcpSocket *socket);

Q_SIGNALS:
    void requestReceived(const QString &path);

private:
    struct Route {
        QString path;
        bool prefix;
        QByteArray method;
        Handler handler;
    };
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const FakeRequest &request);
    void sendResponse(QPointer<QTcpSocket> socket, FakeResponse response);

    QTcpServer m_server;
    QList<Route> m_routes;
    Handler m_fallback;
    QList<FakeRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_open = 0;
};

} // namespace lumora::test
