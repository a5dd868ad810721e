/*
 * Runs one GET on the access manager and turns the reply's signals into opened, readyRead and
 * finished. The constructor calls open(); onMetaData() then judges the head and either follows a
 * redirect, which drops the reply and calls open() again, or marks the stream opened. Failures
 * meet in fail(), while a complete body ends in onReplyFinished(). Both set m_finished before they
 * signal, and m_opened and m_finished are not reset, so opened and finished each come at most
 * once, opened first.
 */
#include "server/http/HttpStream.h"

#include "server/http/HttpClient.h"
#include "server/http/HttpResponse.h"
#include "server/http/SecretMask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lumora {

namespace {
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

// m_url is read from m_setup, not from the moved-from parameter, which relies on m_setup being
// declared before m_url in the class.
HttpStream::HttpStream(Setup setup, QObject *parent) : QObject(parent), m_setup(std::move(setup)), m_url(m_setup.url)
{
    m_connectTimer.setSingleShot(true);
    m_receiveTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        fail(Failure::timeout(QStringLiteral("connect time-out after %1 ms: ").arg(m_setup.connectTimeout.count())
                              + maskedUrl(m_url)));
    });
    connect(&m_receiveTimer, &QTimer::timeout, this, [this] {
        fail(Failure::timeout(QStringLiteral("receive time-out after %1 ms: ").arg(m_setup.receiveTimeout.count())
                              + maskedUrl(m_url)));
    });
    if (m_setup.request.cancellation)
        connect(m_setup.request.cancellation.data(), &HttpCancellation::cancelled, this, &HttpStream::abort);

    // The first reason wins: an interceptor's refusal, then a vanished access manager, then a
    // token cancelled beforehand. That token's signal may already have gone out, so the connection
    // above is not enough.
    std::optional<Failure> refused = m_setup.refused;
    if (!refused && !m_setup.network)
        refused = Failure::cancelled(QStringLiteral("client closed: ") + maskedUrl(m_url));
    if (!refused && m_setup.request.cancellation && m_setup.request.cancellation->isCancelled())
        refused = Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(m_url));
    if (refused) {
        // Reported from the event loop, as every other outcome: the reader
        // connects its slots after this constructor.
        QMetaObject::invokeMethod(this, [this, f = *refused] { fail(f); }, Qt::QueuedConnection);
        return;
    }
    open(m_url);
}

HttpStream::~HttpStream()
{
    // The reply was created by the access manager and is no child of the stream, so it has to be
    // dropped here. No signal and no onError call results.
    dropReply();
}

// Called once per hop, so the connect time-out starts afresh for each address.
void HttpStream::open(const QUrl &url)
{
    m_url = url;
    QNetworkRequest request(url);
    // Redirects are followed here, so that credentials can be dropped when
    // the target leaves the origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The read buffer bound holds for HTTP/1 replies only.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : m_setup.headers.entries())
        request.setRawHeader(name, value);
    m_reply = m_setup.network->get(request);
    if (m_readBufferSize > 0)
        m_reply->setReadBufferSize(m_readBufferSize);
    QNetworkReply *reply = m_reply;
    // Signs of life from the reply end the connect phase and start the wait for the next bytes.
    auto arrived = [this] {
        m_connectTimer.stop();
        restartReceiveTimer();
    };
    connect(reply, &QNetworkReply::requestSent, this, arrived);
    connect(reply, &QNetworkReply::downloadProgress, this, arrived);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpStream::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        restartReceiveTimer();
        // Before the head is accepted bytesAvailable() reports 0, so announcing bytes would
        // mislead the reader.
        if (m_opened && !m_finished)
            Q_EMIT readyRead();
    });
    connect(reply, &QNetworkReply::finished, this, &HttpStream::onReplyFinished);
    // The access manager deletes its replies when it goes.
    connect(reply, &QObject::destroyed, this, [this] {
        // QPointer is cleared before destroyed is emitted, so dropReply() finds no reply here and
        // leaves the dying object alone.
        fail(Failure::cancelled(QStringLiteral("client closed: ") + maskedUrl(m_url)));
    });
    if (m_setup.connectTimeout.count() > 0)
        m_connectTimer.start(m_setup.connectTimeout);
}

void HttpStream::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnecting first keeps the late abort and the deletion from reaching this stream, which
    // may by then be reading another reply or be gone.
    reply->disconnect(this);
    // Aborted from the next turn: a reply must not be aborted inside its own signals.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

void HttpStream::onMetaData()
{
    if (!m_reply || m_finished)
        return;
    m_connectTimer.stop();
    restartReceiveTimer();
    const QVariant statusAttr = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only the first accepted head counts; later metadata merely restarts the receive timer.
    if (!statusAttr.isValid() || m_opened)
        return;
    const int status = statusAttr.toInt();
    // A redirect status without a Location header is handled as an ordinary answer, so a bare 302
    // fails as an HTTP status unless acceptAnyStatus is set.
    if (isRedirect(status) && m_reply->hasRawHeader("Location")) {
        followRedirect(m_url.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location"))));
        return;
    }
    m_status = status;
    for (const auto &[name, value] : m_reply->rawHeaderPairs())
        m_headers.add(name, value);
    HttpResponse head;
    head.status = status;
    head.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    head.headers = m_headers;
    head.url = m_url;
    // Interceptors get a copy of the head: what they change in it does not reach header() or
    // status().
    for (const auto &interceptor : m_setup.interceptors) {
        const Status accepted = interceptor->onResponse(m_setup.request, head);
        if (!accepted) {
            fail(accepted.failure());
            return;
        }
    }
    if (!m_setup.request.acceptAnyStatus && (status < 200 || status >= 300)) {
        fail(Failure::httpStatus(status, QStringLiteral("HTTP %1 %2: ")
                                             .arg(status)
                                             .arg(QString::fromUtf8(head.reason))
                                             + maskedUrl(m_url)));
        return;
    }
    markOpened();
}

bool HttpStream::followRedirect(const QUrl &next)
{
    // With maxRedirects 5 the fifth redirect is followed and the sixth fails; with 0 the first one
    // fails.
    if (++m_redirects > m_setup.request.maxRedirects) {
        fail(Failure::network(QStringLiteral("too many redirects: ") + maskedUrl(m_setup.url)));
        return false;
    }
    if (m_url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) {
        fail(Failure::network(QStringLiteral("redirect from https to an insecure address refused: ")
                              + maskedUrl(next)));
        return false;
    }
    // Compared with the first address, not the previous hop. The headers are removed from m_setup
    // itself, so a later redirect back to the origin goes out without them too.
    if (!sameOrigin(m_setup.url, next)) {
        // Credentials are for the origin that was asked, never for whoever
        // it sends us on to.
        QList<QByteArray> secret;
        for (const auto &[name, value] : m_setup.headers.entries())
            if (isSecretHeader(name))
                secret << name;
        for (const QByteArray &name : secret)
            m_setup.headers.remove(name);
    }
    dropReply();
    open(next);
    return true;
}

void HttpStream::onReplyFinished()
{
    if (!m_reply || m_finished)
        return;
    m_connectTimer.stop();
    m_receiveTimer.stop();
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!m_opened && error == QNetworkReply::NoError)
        onMetaData(); // a head that came with the end
    if (m_finished)
        return;
    // Qt also reports statuses such as 404 as errors. Once opened with acceptAnyStatus, a 404
    // therefore ends normally, whereas a 200 whose connection breaks midway is a failure.
    const bool cut = error != QNetworkReply::NoError && (!m_opened || (m_status >= 200 && m_status < 300));
    if (cut) {
        const QString message =
            maskSecretsInText(m_reply->errorString()) + QStringLiteral(" (") + maskedUrl(m_url) + QLatin1Char(')');
        if (error == QNetworkReply::TimeoutError)
            fail(Failure::timeout(message));
        else if (error == QNetworkReply::OperationCanceledError)
            fail(Failure::cancelled(message));
        else
            fail(Failure::network(message));
        return;
    }
    // The reply is kept, so bytes still buffered can be read after finished. readyRead is no
    // longer emitted from here on.
    m_finished = true;
    markOpened();
    Q_EMIT finished();
}

void HttpStream::fail(Failure failure)
{
    if (m_finished)
        return;
    // Set before interceptors and slots run, so an abort() made from one of them returns at once.
    // Dropping the reply also discards unread bytes: bytesAvailable() is 0 after a failure.
    m_finished = true;
    m_failure = failure;
    m_connectTimer.stop();
    m_receiveTimer.stop();
    dropReply();
    for (const auto &interceptor : m_setup.interceptors)
        interceptor->onError(m_setup.request, failure, nullptr); // a stream keeps no answer body
    // A stream that fails before its head still emits opened, with failure() already set, so a
    // reader waiting for opened is not left hanging.
    markOpened();
    Q_EMIT finished();
}

void HttpStream::markOpened()
{
    if (m_opened)
        return;
    m_opened = true;
    Q_EMIT opened();
}

void HttpStream::restartReceiveTimer()
{
    if (m_setup.receiveTimeout.count() <= 0 || m_finished)
        return;
    // With a bound of 65536 and 65536 bytes held the timer stops; reading 4096 leaves 61440, and
    // read() starts it again.
    if (m_readBufferSize > 0 && bytesAvailable() >= m_readBufferSize) {
        m_receiveTimer.stop(); // the reader is behind, not the server
        return;
    }
    m_receiveTimer.start(m_setup.receiveTimeout);
}

std::optional<qint64> HttpStream::contentLength() const
{
    const std::optional<QByteArray> text = header("content-length");
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text->trimmed().toLongLong(&ok);
    // " 1024 " gives 1024; "abc", "-5" or a number too large for 64 bits gives nothing.
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

qint64 HttpStream::bytesAvailable() const
{
    return m_reply && m_opened ? m_reply->bytesAvailable() : 0;
}

QByteArray HttpStream::read(qint64 max)
{
    if (!m_reply || !m_opened)
        return {};
    QByteArray data = m_reply->read(max);
    // A finished reply has no more bytes to wait for, so draining its buffer must not start the
    // timer.
    if (!data.isEmpty() && !m_reply->isFinished())
        restartReceiveTimer();
    return data;
}

QByteArray HttpStream::readAll()
{
    return read(bytesAvailable());
}

QByteArray HttpStream::peek(qint64 max) const
{
    return m_reply && m_opened ? m_reply->peek(max) : QByteArray();
}

void HttpStream::setReadBufferSize(qint64 bytes)
{
    // Remembered as well as applied, because open() has to set it on the reply of each later hop.
    m_readBufferSize = bytes;
    if (m_reply)
        m_reply->setReadBufferSize(bytes);
}

void HttpStream::abort()
{
    fail(Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(m_url)));
}

} // namespace lumora
