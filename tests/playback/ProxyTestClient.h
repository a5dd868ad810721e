/*
 * Sends one hand-written GET-style request over a blocking-free socket wait and splits what came
 * back into status, headers and body. rawRequest gathers bytes until the peer disconnects or the
 * timeout runs out, then parses them in one go, so a RawAnswer can hold a parsed reply and still
 * have closed false. The body stays as received: no chunked decoding and no length check.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace lumora::test {

// A plain HTTP/1.1 client for the proxy tests: sends one request and reads
// until the proxy closes the connection, so a test also sees that it closes.
struct RawAnswer {
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    bool closed = false;

    // Keys are stored in lower case, so ask for "content-range"; an absent header gives an empty
    // array.
    QByteArray header(const QByteArray &name) const { return headers.value(name); }
};

inline RawAnswer rawRequest(const QUrl &url, const QByteArray &method = "GET", const QByteArray &range = {},
                            int timeoutMs = 10000)
{
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    RawAnswer answer;
    if (!socket.waitForConnected(2000))
        return answer;
    QByteArray request = method + ' ' + url.path(QUrl::FullyEncoded).toLatin1()
                         + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray())
                         + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + "\r\n";
    if (!range.isEmpty())
        request += "Range: " + range + "\r\n";
    request += "\r\n";
    socket.write(request);
    QByteArray data;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { data += socket.readAll(); });
    // qWaitFor runs the event loop, which lets a server in the same thread answer meanwhile.
    answer.closed = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    data += socket.readAll();
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return answer;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    // "HTTP/1.1 206 Partial Content" gives 206; a malformed line gives 0.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at '\n' leaves a '\r' on each line, which trimmed() drops.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            answer.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    answer.body = data.mid(headEnd + 4);
    return answer;
}

} // namespace lumora::test
