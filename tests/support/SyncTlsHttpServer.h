#pragma once

#include "support/FakeHttpServer.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>

namespace lumora::test {

// A loopback HTTPS responder for code that only speaks "https://": one request
// per connection, answered by a handler with FakeHttpServer's request and
// response records. trustCertificate() makes the process's default TLS
// configuration accept its self-signed certificate.
class SyncTlsHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = FakeHttpServer::Handler;

    explicit SyncTlsHttpServer(QObject *parent = nullptr);

    // Loads the certificate and key (PEM files) and listens on 127.0.0.1.
    bool listen(const QString &certificatePath, const QString &keyPath);
    quint16 port() const { return m_server.serverPort(); }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<FakeRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Adds the server's certificate to the default CA list of new requests.
    void trustCertificate() const;

private:
    void onReadyRead(QSslSocket *socket);

    QSslServer m_server;
    QSslCertificate m_certificate;
    Handler m_handler;
    QList<FakeRequest> m_requests;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

} // namespace lumora::test
