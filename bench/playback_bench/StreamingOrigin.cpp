/*
 * Serves one made-up file over HTTP on the loopback address, for a bench that needs a large
 * download without a large buffer. Each new connection gets a parser for its request head and a
 * pump that writes the body in pieces, and the two share the read buffer and the current and end
 * offsets. The parser sets the offsets once and starts the pump; after that the socket's own
 * bytesWritten signal keeps it going until the range is sent and the connection closes.
 */
#include "StreamingOrigin.h"

#include <QTcpSocket>

#include <memory>

StreamingOrigin::StreamingOrigin(qint64 fileSize, QByteArray prefix, QObject *parent)
    : QObject(parent), m_size(fileSize), m_prefix(std::move(prefix))
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamingOrigin::onConnection);
}

bool StreamingOrigin::listen(quint16 port)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

char StreamingOrigin::byteAt(qint64 i)
{
    // Depends on i alone, so a range answer matches the same part of a full one. Byte 0 is 0; for
    // byte 1, 2654435761 >> 13 is 324027, whose low eight bits are 187.
    return char((i * 2654435761u) >> 13);
}

void StreamingOrigin::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        // -1 means no request has been parsed yet. The state is shared through pointers because
        // the lambdas outlive this function.
        auto pos = std::make_shared<qint64>(-1);
        auto end = std::make_shared<qint64>(0);
        auto pump = [this, socket, pos, end] {
            // Stops once 4 MB wait unsent, so a slow reader cannot make the socket's buffer grow
            // with the file; bytesWritten calls it again as the buffer drains.
            while (*pos >= 0 && *pos < *end && socket->bytesToWrite() < 4 * 1024 * 1024) {
                const qint64 n = std::min<qint64>(256 * 1024, *end - *pos);
                QByteArray chunk(n, Qt::Uninitialized);
                for (qint64 k = 0; k < n; ++k) {
                    const qint64 i = *pos + k;
                    chunk[k] = i < m_prefix.size() ? m_prefix[i] : byteAt(i);
                }
                socket->write(chunk);
                *pos += n;
            }
            // Qt still sends what is buffered before it closes, so the tail of the body is kept.
            if (*pos >= *end && *pos >= 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, pos, end, pump] {
            *buffer += socket->readAll();
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            // A head may come in several reads, so wait for its blank line. Once an answer has
            // begun, further input is ignored: one answer per connection.
            if (headEnd < 0 || *pos >= 0)
                return;
            qint64 start = 0, last = m_size - 1;
            bool ranged = false;
            for (const QByteArray &line : buffer->left(headEnd).split('\n')) {
                const QByteArray l = line.trimmed().toLower();
                if (l.startsWith("range: bytes=")) {
                    // "Range: bytes=100-" gives start 100 and leaves last at m_size - 1; an end
                    // past the file is cut to its last byte.
                    const QList<QByteArray> parts = l.mid(13).split('-');
                    start = parts.value(0).toLongLong();
                    if (!parts.value(1).isEmpty())
                        last = std::min(last, parts.value(1).toLongLong());
                    ranged = true;
                }
            }
            QByteArray head = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
            head += "Content-Type: audio/x-wav\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
            // Both ends are inclusive, hence the + 1: bytes 100 to 199 are 100 bytes.
            head += "Content-Length: " + QByteArray::number(last - start + 1) + "\r\n";
            if (ranged)
                head += "Content-Range: bytes " + QByteArray::number(start) + '-' + QByteArray::number(last) + '/'
                        + QByteArray::number(m_size) + "\r\n";
            socket->write(head + "\r\n");
            *pos = start;
            *end = last + 1;
            pump();
        });
    }
}
