/*
 * Accepts TLS connections on a loopback port and hands each decrypted socket to the inner
 * FakeHttpServer, which does the HTTP work. listen() must succeed before trustCertificate(), since
 * it loads the certificate that call adds.
 */
#include "support/SyncTlsHttpServer.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

namespace lumora::test {

SyncTlsHttpServer::SyncTlsHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            m_http.serveConnection(socket);
    });
}

bool SyncTlsHttpServer::listen(const QString &certificatePath, const QString &keyPath)
{
    QFile certFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    // Data that doesn't parse as PEM yields null objects rather than an error.
    if (m_certificate.isNull() || key.isNull())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(m_certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void SyncTlsHttpServer::trustCertificate() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace lumora::test
