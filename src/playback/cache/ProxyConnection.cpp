/*
 * Serves one HTTP request on one socket and then closes it. Incoming bytes are buffered until the
 * blank line, the head is parsed, and the source registered for the target is asked for the range.
 * Its answer sets the status and headers, after which the body is pumped into the socket, driven
 * both by new data from the body and by the socket draining. Two timers bound the wait, one for a
 * complete head and one for a client that stops reading. Closing paths meet in finish(), which
 * schedules the object's deletion.
 */
#include "playback/cache/ProxyConnection.h"

#include "core/Log.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/cache/CachingAudioSource.h"
#include "playback/cache/HttpByteRange.h"

#include <QUrl>

namespace lumora {

namespace {
constexpr qsizetype kMaxHead = 16 * 1024;
// Bytes queued on the socket at most: the kernel's own buffers keep the
// engine fed, and a client that does not read holds no more than this.
constexpr qint64 kSocketWindow = 256 * 1024;
constexpr qint64 kReadChunk = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}
} // namespace

// Returns the index of the newline that ends the last header line, or -1 while the head is
// incomplete. For "GET / HTTP/1.1\r\n\r\n" that is 15, so the part before it still ends in a
// carriage return, which the parser trims.
qsizetype requestHeadEnd(const QByteArray &buffer)
{
    // The blank line is "\n\n" or "\n\r\n" (also inside "\r\n\r\n").
    const qsizetype bare = buffer.indexOf("\n\n");
    const qsizetype crlf = buffer.indexOf("\n\r\n");
    if (bare < 0)
        return crlf;
    if (crlf < 0)
        return bare;
    return std::min(bare, crlf);
}

ProxyConnection::ProxyConnection(QTcpSocket *socket, AudioProxyServer &proxy, std::chrono::milliseconds headTimeout,
                                 std::chrono::milliseconds idleTimeout)
    : QObject(&proxy), m_socket(socket), m_proxy(proxy)
{
    // The socket becomes a child of the connection and is destroyed with it.
    socket->setParent(this);
    m_headTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeout);
    connect(&m_headTimer, &QTimer::timeout, this, [this] {
        logDetail(QStringLiteral("音频代理连接超时：未收到完整请求"));
        abort();
    });
    connect(&m_idleTimer, &QTimer::timeout, this, &ProxyConnection::onIdle);
    connect(socket, &QTcpSocket::readyRead, this, &ProxyConnection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &ProxyConnection::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &ProxyConnection::finish);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { finish(); });
    // Started once and not extended by arriving bytes, so a client that sends its head in small
    // drips still runs out of time.
    m_headTimer.start(headTimeout);
    // Bytes that arrived before the connect above have already raised their signal, so they are
    // picked up here.
    if (socket->bytesAvailable() > 0)
        onReadyRead();
}

ProxyConnection::~ProxyConnection() = default;

void ProxyConnection::abort()
{
    if (m_socket)
        m_socket->abort();
    finish();
}

// Can run more than once for one connection, since an error, a disconnect and abort() each lead
// here. Repeats do no harm: the body is already released, and a second deleteLater() adds nothing.
// The deletion waits for the event loop, so callers further up the stack can still return through
// this object.
void ProxyConnection::finish()
{
    // The client is gone or the answer is complete: stop reading the answer.
    m_headTimer.stop();
    m_idleTimer.stop();
    if (m_body) {
        m_body->disconnect(this);
        m_body.reset();
    }
    deleteLater();
}

void ProxyConnection::onReadyRead()
{
    if (!m_socket)
        return;
    if (m_dispatched) {
        m_socket->readAll(); // one request per connection
        return;
    }
    // Reads at most one byte over the limit: 16385 buffered bytes without a blank line prove the
    // head too large, and the buffer grows no further. Since that case sets m_dispatched, the
    // amount asked for here is at least 1.
    m_buffer += m_socket->read(kMaxHead + 1 - m_buffer.size());
    const qsizetype headEnd = requestHeadEnd(m_buffer);
    if (headEnd < 0) {
        if (m_buffer.size() > kMaxHead) {
            m_dispatched = true;
            m_headTimer.stop();
            sendError(431);
        }
        return;
    }
    readHead(headEnd);
}

void ProxyConnection::readHead(qsizetype headEnd)
{
    // Set before any answer goes out, so that later input is discarded instead of being parsed as
    // a second request.
    m_dispatched = true;
    m_headTimer.stop();
    m_socket->readAll();
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 3) {
        sendError(400);
        return;
    }
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (!headers.contains(name)) // the first value counts
                headers.insert(name, line.mid(colon + 1).trimmed());
        }
    }
    m_buffer.clear();
    dispatch(first[0], first[1], headers);
}

void ProxyConnection::dispatch(const QByteArray &method, const QByteArray &target,
                               const QHash<QByteArray, QByteArray> &headers)
{
    const QUrl url = QUrl::fromEncoded("http://proxy" + target);
    // The question mark is there even without a query, so "/id/abc" is looked up as "/id/abc?".
    // Keys registered with the proxy have to follow the same form.
    const QString key = url.path() + QLatin1Char('?') + url.query();
    if (method != "GET") {
        sendError(405, {{"allow", "GET"}});
        return;
    }
    if (!url.isValid() || !m_proxy.sourceForKey(key)) {
        sendError(404);
        return;
    }
    serve(key, headers.value("range"));
}

// Parameters are taken by value because the coroutine outlives the call in dispatch(), whose key
// and headers are gone once it suspends.
QCoro::Task<> ProxyConnection::serve(QString key, QByteArray rangeHeader)
{
    QPointer<ProxyConnection> self(this);
    QPointer<CachingAudioSource> source = m_proxy.sourceForKey(key);
    if (!source)
        co_return;
    // Kept as a copy so that pump() can still name the source in a failure after the source itself
    // is gone.
    m_sourceId = source->id();
    logDetail(QStringLiteral("音频代理请求：%1 %2").arg(key, QString::fromLatin1(rangeHeader)));
    const std::optional<RequestedRange> range = parseRangeHeader(rangeHeader);
    const std::optional<qint64> start = range ? std::optional<qint64>(range->start) : std::nullopt;
    const std::optional<qint64> end = range ? range->endExclusive() : std::nullopt;
    Result<AudioSourceResponse> result = co_await source->request(start, end);
    // The connection may have been deleted during the wait. The guard has to be tested first,
    // because m_socket is itself a member of this object.
    if (!self || !m_socket)
        co_return;
    if (!result) {
        logDebug(QStringLiteral("Proxy request failed: %1").arg(result.failure().describe()));
        sendError(500);
        co_return;
    }
    AudioSourceResponse &answer = result.value();
    if (answer.rangeNotSatisfiable) {
        sendError(416, {{"content-range", "bytes */" + QByteArray::number(answer.sourceLength.value_or(0))}});
        co_return;
    }
    QList<QPair<QByteArray, QByteArray>> headers{{"content-type", answer.contentType.toUtf8()},
                                                 {"accept-ranges", "bytes"}};
    int status = 200;
    if (!range || !answer.offset || (!answer.contentLength && *answer.offset == 0)) {
        // A whole answer, or an open range from 0 of a length not known yet:
        // sent without a length and ended by the close.
        if (answer.contentLength)
            headers.append({"content-length", QByteArray::number(*answer.contentLength)});
    } else if (answer.contentLength) {
        // For "bytes=500-999" of a 1000-byte song, offset 500 and length 500 give "bytes
        // 500-999/1000" with status 206. An answer of zero bytes has no such form and ends as a
        // 500.
        const std::optional<HttpByteRange> byteRange =
            HttpByteRange::of(*answer.offset, *answer.contentLength, answer.sourceLength);
        if (!byteRange) {
            logDebug(QStringLiteral("Proxy request failed: no range of %1 bytes at %2")
                         .arg(*answer.contentLength)
                         .arg(*answer.offset));
            sendError(500);
            co_return;
        }
        headers.append({"content-length", QByteArray::number(byteRange->length())});
        headers.append({"content-range", byteRange->headerText()});
        status = 206;
    } else {
        // A range of the origin's whose length nobody knows: the bytes from
        // the offset, ended by the close.
        status = 206;
    }
    logDetail(QStringLiteral("音频代理应答：%1 %2").arg(status).arg(QString::fromLatin1(headers.last().second)));
    sendHead(status, headers);
    m_body = answer.body;
    if (!m_body) {
        finish();
        m_socket->disconnectFromHost();
        co_return;
    }
    // Connected before the first pump, which sends what can be read now; the signal covers what
    // comes later.
    connect(m_body.get(), &AudioBody::readyRead, this, &ProxyConnection::pump);
    pump();
}

void ProxyConnection::sendHead(int status, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    // Closing after the answer is what marks the end of a body sent without a content-length.
    head += "connection: close\r\n\r\n";
    m_socket->write(head);
    m_idleTimer.start();
}

void ProxyConnection::sendError(int status, const QList<QPair<QByteArray, QByteArray>> &extra)
{
    if (!m_socket)
        return;
    QList<QPair<QByteArray, QByteArray>> headers = extra;
    // The explicit zero length tells the client that no body follows.
    headers.append({QByteArrayLiteral("content-length"), QByteArrayLiteral("0")});
    sendHead(status, headers);
    m_socket->disconnectFromHost();
}

// Each write the socket reports restarts the countdown while bytes are still queued, and an empty
// queue stops it. The pump then refills the space that was freed.
void ProxyConnection::onBytesWritten()
{
    // The client takes bytes: it is not idle.
    if (m_socket && m_socket->bytesToWrite() > 0)
        m_idleTimer.start();
    else
        m_idleTimer.stop();
    pump();
}

// Expiry counts against the client when bytes are queued that it has not taken. With an empty
// queue and a live body the delay lies with the source, so the wait simply starts over.
void ProxyConnection::onIdle()
{
    if (!m_socket)
        return;
    if (m_socket->bytesToWrite() == 0 && m_body) {
        // Nothing waits for the client: the answer waits for its source.
        m_idleTimer.start();
        return;
    }
    logDetail(QStringLiteral("音频代理连接超时：客户端未读取数据"));
    abort();
}

void ProxyConnection::pump()
{
    if (!m_socket || !m_body)
        return;
    // The countdown starts when bytes enter an empty queue. Adding to a queue that already waits
    // leaves it running, so new data from the source does not buy a stalled client more time.
    const bool wasIdle = m_socket->bytesToWrite() == 0;
    while (m_socket->bytesToWrite() < kSocketWindow) {
        // With 200 KiB queued, 56 KiB of the window are free, so that is asked for instead of a
        // full 64 KiB chunk. An empty result ends the loop, and the checks below tell failure and
        // end from a mere pause.
        const QByteArray data = m_body->read(std::min(kReadChunk, kSocketWindow - m_socket->bytesToWrite()));
        if (data.isEmpty())
            break;
        m_socket->write(data);
    }
    if (wasIdle && m_socket->bytesToWrite() > 0)
        m_idleTimer.start();
    if (const auto failure = m_body->failure()) {
        logDetail(QStringLiteral("音频代理应答中断：%1").arg(failure->describe()));
        Q_EMIT m_proxy.answerFailed(m_sourceId, *failure);
        // The body is released before the abort, whose disconnected signal can run finish() at
        // once. The abort drops queued bytes and breaks the connection, so that a partial answer
        // does not look like a normal end.
        m_body->disconnect(this);
        m_body.reset();
        m_socket->abort();
        return;
    }
    // The idle timer still guards the flush: a client that leaves the last queued bytes unread is
    // cut off by onIdle(). Once the socket is closed, its disconnected signal leads to finish().
    if (m_body->atEnd()) {
        m_body->disconnect(this);
        m_body.reset();
        m_socket->disconnectFromHost(); // flushes what is queued, then closes
    }
}

} // namespace lumora
