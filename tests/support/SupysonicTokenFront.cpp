/*
 * Turns token-authenticated Subsonic requests into password-authenticated ones for a server behind
 * it. Bytes from each client connection gather in a buffer of their own until one whole request is
 * there; the request is then either answered here with an XML error or rewritten and sent over a
 * new upstream socket, whose bytes are copied back unchanged. The users and the upstream address
 * are read while a request is handled, so both have to be set before a client connects.
 */
#include "support/SupysonicTokenFront.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace lumora::test {

SupysonicTokenFront::SupysonicTokenFront(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SupysonicTokenFront::onNewConnection);
}

SupysonicTokenFront::~SupysonicTokenFront() = default;

bool SupysonicTokenFront::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl SupysonicTokenFront::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void SupysonicTokenFront::onNewConnection()
{
    // Several sockets may be waiting by the time this slot runs, so the queue is drained until it
    // returns null.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onClientData(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            // The buffer is keyed by the socket's address, so the entry has to go before the
            // socket is deleted; a later socket at the same address would otherwise inherit stale
            // bytes.
            m_buffers.remove(client);
            client->deleteLater();
        });
    }
}

void SupysonicTokenFront::reject(QTcpSocket *client, int code, const QByteArray &message)
{
    ++m_rejected;
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<subsonic-response xmlns=\"http://subsonic.org/restapi\" status=\"failed\" "
                            "version=\"1.10.2\"><error code=\""
                            + QByteArray::number(code) + "\" message=\"" + message + "\"/></subsonic-response>";
    // The refusal travels as HTTP 200, with the failure in the XML body, so a client has to read
    // the error code from there and not from the HTTP status.
    client->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // disconnectFromHost() still sends what is waiting to be written, which abort() would drop.
    client->disconnectFromHost();
}

void SupysonicTokenFront::onClientData(QTcpSocket *client)
{
    QByteArray &buffer = m_buffers[client];
    buffer += client->readAll();
    // A request can arrive in pieces. Without the blank line that ends the head, the bytes stay in
    // the buffer and the next readyRead continues from there.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // Stays 0 without a Content-Length header, so a plain GET is complete as soon as its head is.
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length)
        return;
    // Copied out before the buffer is removed, because `buffer` refers into the hash and is
    // invalid after that.
    const QByteArray body = buffer.mid(headEnd + 4, length);
    m_buffers.remove(client);
    // One request per connection: later bytes from this client are not read, which fits the
    // "Connection: close" sent upstream.
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    const QByteArray target = first.value(1);
    // Recorded before any check, so refused requests show up in targets() too.
    m_targets << QString::fromUtf8(target);

    // The request target is a bare path and query; the made-up host makes it a full URL for
    // parsing and is not forwarded.
    QUrl url = QUrl::fromEncoded("http://front" + target);
    QUrlQuery query(url);
    const QString user = query.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("p"))) {
        reject(client, 41, "Password authentication is not accepted here");
        return;
    }
    const QString salt = query.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded);
    const QString token = query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
    if (salt.isEmpty() || token.isEmpty() || user.isEmpty()) {
        reject(client, 10, "Required parameter is missing");
        return;
    }
    const auto password = m_passwords.find(user);
    const QString expected =
        password == m_passwords.end()
            ? QString()
            : QString::fromLatin1(
                  QCryptographicHash::hash((*password + salt).toUtf8(), QCryptographicHash::Md5).toHex());
    // An unknown user leaves `expected` empty and gets the same answer as a wrong token. Past this
    // point `password` is a valid iterator, which the rewrite below relies on.
    if (expected.isEmpty() || expected != token.toLower()) {
        reject(client, 40, "Wrong username or password.");
        return;
    }
    query.removeAllQueryItems(QStringLiteral("s"));
    query.removeAllQueryItems(QStringLiteral("t"));
    // The password as "enc:" hex, so no character of it needs escaping.
    query.addQueryItem(QStringLiteral("p"), QStringLiteral("enc:") + QString::fromLatin1(password->toUtf8().toHex()));
    url.setQuery(query);
    // For example "/rest/ping.view?u=ann&t=...&s=...&c=x" goes on as
    // "/rest/ping.view?u=ann&c=x&p=enc:...", with the method and the other parameters kept.
    QByteArray forwarded = method + ' ' + url.path(QUrl::FullyEncoded).toUtf8() + '?'
                           + url.query(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QByteArray lower = line.toLower();
        if (line.isEmpty() || lower.startsWith("connection:") || lower.startsWith("host:"))
            continue;
        forwarded += line + "\r\n";
    }
    forwarded += "Host: " + m_upstream.host().toUtf8() + ':' + QByteArray::number(m_upstream.port()) + "\r\n";
    // The response is relayed without being parsed, so the server closing the connection is what
    // marks its end.
    forwarded += "Connection: close\r\n\r\n" + body;

    // As a child of the client socket, the upstream socket is deleted along with it when the
    // client goes away first.
    auto *upstream = new QTcpSocket(client);
    QPointer<QTcpSocket> guard(client);
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, forwarded] { upstream->write(forwarded); });
    connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, guard] {
        if (guard)
            guard->write(upstream->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, upstream, [upstream, guard] {
        if (!guard)
            return;
        // Passes on what is still unread before closing, or the tail of the response could be
        // lost.
        guard->write(upstream->readAll());
        guard->disconnectFromHost();
    });
    connect(upstream, &QTcpSocket::errorOccurred, upstream, [upstream, guard](QAbstractSocket::SocketError e) {
        // A close by the server is the normal end of a response and is left to the disconnected
        // handler. Other errors, such as a refused connection, drop the client without an HTTP
        // answer.
        if (e == QAbstractSocket::RemoteHostClosedError || !guard)
            return;
        guard->abort();
        Q_UNUSED(upstream);
    });
    upstream->connectToHost(QHostAddress::LocalHost, quint16(m_upstream.port()));
}

} // namespace lumora::test
