#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace lumora::test {

// A loopback front for a server that only understands password
// authentication: a request with "u", "s" and "t" is accepted when
// t = md5(password + s), and forwarded with "p" in place of "s" and "t".
// A bad token is answered with Subsonic error 40, as a server would.
// Requests that carry "p" themselves are refused (error 41 style), so a test
// sees a client that sends the password.
class SupysonicTokenFront : public QObject {
    Q_OBJECT
public:
    explicit SupysonicTokenFront(QObject *parent = nullptr);
    ~SupysonicTokenFront() override;

    void addUser(const QString &name, const QString &password) { m_passwords.insert(name, password); }
    // Where accepted requests go (host and port of the real server).
    void setUpstream(const QUrl &upstream) { m_upstream = upstream; }
    bool listen(); // 127.0.0.1, a free port
    QUrl baseUrl() const; // http://127.0.0.1:PORT/

    // Request targets as the client sent them (path and query).
    const QStringList &targets() const { return m_targets; }
    int rejected() const { return m_rejected; }
    void clear()
    {
        m_targets.clear();
        m_rejected = 0;
    }

private:
    struct Exchange;
    void onNewConnection();
    void onClientData(QTcpSocket *client);
    void reject(QTcpSocket *client, int code, const QByteArray &message);

    QTcpServer m_server;
    QUrl m_upstream;
    QHash<QString, QString> m_passwords;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_targets;
    int m_rejected = 0;
};

} // namespace lumora::test
