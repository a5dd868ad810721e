/*
 * Serves canned HTTP responses on a loopback port, one request per connection. Bytes gather in a
 * buffer per socket until a request is complete; it is then recorded, announced by a signal and
 * matched against the routes. The chosen handler returns a response whose fields can delay it,
 * leave it unanswered, cut it short or spread it over timed chunks. Everything runs on the event
 * loop, so a test that blocks its thread gets no answer.
 */
#include "support/FakeHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace lumora::test {

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}
} // namespace

FakeResponse FakeResponse::text(int status, const QByteArray &body, const QByteArray &type)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.header("Content-Type", type);
    return r;
}

FakeResponse FakeResponse::json(const QByteArray &body, int status)
{
    return text(status, body, "application/json; charset=utf-8");
}

FakeResponse FakeResponse::xml(const QByteArray &body, int status)
{
    return text(status, body, "text/xml; charset=utf-8");
}

// Answers a "bytes=start-end" request with that slice, both ends included. For 10 bytes of data,
// "bytes=2-5" gives 4 bytes and "bytes 2-5/10", and "bytes=8-" gives the last two. Without such a
// header the whole data is returned.
FakeResponse FakeResponse::ranged(const FakeRequest &request, const QByteArray &data, const QByteArray &type)
{
    FakeResponse r;
    r.header("Content-Type", type);
    r.header("Accept-Ranges", "bytes");
    const QByteArray range = request.header("range");
    if (!range.startsWith("bytes=")) {
        r.body = data;
        return r;
    }
    const QList<QByteArray> parts = range.mid(6).split('-');
    qint64 start = parts.value(0).toLongLong();
    qint64 end = parts.value(1).isEmpty() ? data.size() - 1 : parts.value(1).toLongLong();
    // An end beyond the data is clamped to the last byte; a start beyond it gets 416 below, as
    // does any range on empty data.
    end = std::min<qint64>(end, data.size() - 1);
    if (start >= data.size() || start > end) {
        r.status = 416;
        r.header("Content-Range", "bytes */" + QByteArray::number(data.size()));
        return r;
    }
    r.status = 206;
    r.header("Content-Range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                                  + QByteArray::number(data.size()));
    r.body = data.mid(start, end - start + 1);
    return r;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::listen()
{
    // Port 0 lets the system pick a free port, so port() and baseUrl() are useful only after this
    // has succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return m_server.serverPort();
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

void FakeHttpServer::route(const QString &path, Handler handler, const QByteArray &method)
{
    // Prepended, so a later route overrides an earlier one that matches the same request.
    m_routes.prepend({path, false, method, std::move(handler)});
}

void FakeHttpServer::routePrefix(const QString &prefix, Handler handler, const QByteArray &method)
{
    // Compared as plain text: the prefix "/a" also matches "/ab". It shares one list with the
    // exact routes, so the newest match wins, not the longest.
    m_routes.prepend({prefix, true, method, std::move(handler)});
}

void FakeHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

QList<FakeRequest> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<FakeRequest> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out << r;
    return out;
}

void FakeHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        serveConnection(socket);
}

void FakeHttpServer::serveConnection(QTcpSocket *socket)
{
    ++m_open;
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --m_open;
        // The buffer is keyed by the socket's address, which a later socket could reuse, so it
        // goes with the connection. The socket is deleted later because its own signal is still
        // being delivered.
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

// May run several times for one request: it returns early, keeping the bytes, until the headers
// and the full body have arrived.
void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    FakeRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.rawTarget = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Names are stored in lowercase, the form the lookups in this file use.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qint64 length = request.header("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // Emptied before the handler runs; bytes after the body are dropped, as the connection carries
    // a single request.
    buffer.clear();
    // The target is only a path and query, so a dummy host makes it a full URL. The path is
    // matched decoded, while rawTarget keeps the bytes as sent.
    const QUrl url = QUrl::fromEncoded("http://fake" + request.rawTarget);
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    // Recorded before the signal and the handler, so both can already find this request in the
    // list.
    m_requests.append(request);
    Q_EMIT requestReceived(request.path);
    respond(socket, request);
}

void FakeHttpServer::respond(QTcpSocket *socket, const FakeRequest &request)
{
    Handler handler;
    for (const Route &r : std::as_const(m_routes)) {
        // An empty method on a route accepts any method.
        if (!r.method.isEmpty() && r.method != request.method)
            continue;
        if (r.prefix ? request.path.startsWith(r.path) : request.path == r.path) {
            handler = r.handler;
            break;
        }
    }
    if (!handler)
        handler = m_fallback;
    FakeResponse response = handler ? handler(request) : FakeResponse::text(404, "not found");
    // Nothing is written and the socket stays open, so the client waits until it gives up.
    if (response.hang)
        return;
    // The client may disconnect during the delay, which deletes the socket; the guard then turns
    // null and nothing is sent.
    QPointer<QTcpSocket> guard(socket);
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, [this, guard, response] { sendResponse(guard, response); });
    else
        sendResponse(guard, response);
}

void FakeHttpServer::sendResponse(QPointer<QTcpSocket> socket, FakeResponse response)
{
    if (!socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                      + "\r\n";
    for (const auto &[name, value] : std::as_const(response.headers))
        head += name + ": " + value + "\r\n";
    // Counts the whole body even when it will be cut, so the client can tell that bytes are
    // missing. When left out, the closing connection marks the end.
    if (response.sendContentLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    QByteArray body = response.body;
    bool cut = false;
    // With a 10-byte body and cutAfter 4, at most 4 bytes go out; a cutAfter of 10 or more cuts
    // nothing.
    if (response.cutAfter >= 0 && response.cutAfter < body.size()) {
        body = body.left(response.cutAfter);
        cut = true;
    }
    if (response.chunkSize <= 0) {
        socket->write(body);
        // abort() closes at once and discards unsent data, while disconnectFromHost() first waits
        // for it to be written.
        if (cut)
            socket->abort();
        else
            socket->disconnectFromHost();
        return;
    }
    // Send the body in timed chunks.
    auto offset = std::make_shared<qsizetype>(0);
    // Owned by the socket, so it stops with it. The first chunk leaves after one interval; 10
    // bytes in chunks of 4 go as 4, 4 and 2, and the third tick closes the connection.
    auto timer = new QTimer(socket);
    timer->setInterval(response.chunkDelayMs);
    connect(timer, &QTimer::timeout, socket, [socket, timer, offset, body, cut, size = response.chunkSize] {
        if (!socket)
            return;
        const QByteArray chunk = body.mid(*offset, size);
        *offset += chunk.size();
        socket->write(chunk);
        if (*offset >= body.size()) {
            timer->stop();
            if (cut)
                socket->abort();
            else
                socket->disconnectFromHost();
        }
    });
    timer->start();
}

} // namespace lumora::test
