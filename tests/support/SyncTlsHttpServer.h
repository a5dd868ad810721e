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

    void setHandler(Handler handler) { m_http.setFallback(std::move(handler)); }
    const QList<FakeRequest> &requests() const { return m_http.requests(); }
    void clearRequests() { m_http.clearRequests(); }

    // Adds the server's certificate to the default CA list of new requests.
    void trustCertificate() const;

private:
    QSslServer m_server;
    QSslCertificate m_certificate;
    // Reads the requests and writes the answers once TLS is set up; it
    // listens on no port of its own.
    FakeHttpServer m_http;
};

} // namespace lumora::test
