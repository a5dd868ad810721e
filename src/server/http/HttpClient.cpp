/*
 * Sends HTTP requests as coroutines on top of QNetworkAccessManager and turns each outcome into a
 * response or a typed failure. send() runs the interceptors around transfer(), which makes one
 * network attempt per redirect hop, with timers for connecting, sending and receiving. A Flight,
 * shared by the coroutine and the client, carries the reason for an abort and tells the coroutine
 * when the client has been destroyed. After a suspension that flag has to be tested before members
 * are touched. openStream() prepares a request in the same way but hands it to an HttpStream.
 */
#include "server/http/HttpClient.h"

#include "core/Log.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpStream.h"
#include "server/http/LoopTurns.h"
#include "server/http/SecretMask.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <functional>
#include <utility>

namespace lumora {

using std::chrono::milliseconds;

// State of one running send(). It is held by shared_ptr both in m_flights and in the coroutine, so
// it stays valid when the client is destroyed first.
struct HttpClient::Flight {
    enum class Abort { None, ConnectTimeout, SendTimeout, ReceiveTimeout, Cancelled };
    QPointer<QNetworkReply> reply;
    Abort abort = Abort::None;
    bool clientGone = false;
    // The answer behind an HTTP status failure, for the error hooks.
    std::optional<HttpResponse> failedReply;

    void stop(Abort why)
    {
        // The first reason wins. Qt reports an aborted reply only as cancelled, so this value is
        // what later tells a time-out from a cancellation.
        if (abort == Abort::None)
            abort = why;
        if (reply)
            reply->abort();
    }
};

namespace {

// Replies are handed back to the event loop for deletion: the reply may be
// the sender of the signal that resumed us.
struct ReplyHolder {
    // A QPointer, because the reply can be destroyed before the holder, for example together with
    // the access manager that is its parent.
    QPointer<QNetworkReply> reply;
    explicit ReplyHolder(QNetworkReply *r) : reply(r) {}
    ~ReplyHolder()
    {
        if (reply)
            reply->deleteLater();
    }
    ReplyHolder(const ReplyHolder &) = delete;
    ReplyHolder &operator=(const ReplyHolder &) = delete;
};

bool isRedirect(int status)
{
    // Other 3xx codes, such as 304, are not followed and reach responseOf() as ordinary statuses.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A phase's time-out. One that runs out while the loop was held (by a long
// call elsewhere) may have the very events that end its phase waiting
// behind it: it decides only after they have had their turn.
class PhaseTimer : public QTimer {
public:
    PhaseTimer(QObject *parent, milliseconds timeout, std::function<void()> onTimeout)
        : QTimer(parent), m_onTimeout(std::move(onTimeout))
    {
        setSingleShot(true);
        setInterval(int(timeout.count()));
        QObject::connect(this, &QTimer::timeout, this, [this] {
            // Expiry only marks the timer as due and posts the decision. If a queued network event
            // calls restart() or end() before the posted call runs, the mark is cleared and
            // m_onTimeout is not called.
            m_due = true;
            // With the timer as context object, Qt drops the posted call if the timer is destroyed
            // first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (std::exchange(m_due, false))
                        m_onTimeout();
                },
                Qt::QueuedConnection);
        });
    }
    void restart()
    {
        m_due = false;
        m_ended = false;
        start();
    }
    void end()
    {
        m_due = false;
        m_ended = true;
        stop();
    }
    bool ended() const { return m_ended; }

private:
    std::function<void()> m_onTimeout;
    bool m_due = false;
    bool m_ended = false;
};

// The dedicated calls where there is one: only they report requestSent,
// which ends the connect phase.
QNetworkReply *startReply(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
                          const QByteArray &body)
{
    // The method must already be upper case, which transfer() ensures. A GET or DELETE with a body
    // goes to sendCustomRequest() at the end, since the calls used here for them take no body; a
    // body given with HEAD is not sent.
    if (method == "GET" && body.isEmpty())
        return network->get(request);
    if (method == "HEAD")
        return network->head(request);
    if (method == "DELETE" && body.isEmpty())
        return network->deleteResource(request);
    if (method == "POST")
        return network->post(request, body);
    if (method == "PUT")
        return network->put(request, body);
    return network->sendCustomRequest(request, method, body);
}

} // namespace

// A manager passed in stays the caller's; one created here is a child of the client and is deleted
// with it.
HttpClient::HttpClient(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network ? network : new QNetworkAccessManager(this))
{
}

HttpClient::~HttpClient()
{
    // Requests still in flight end now as cancelled; their coroutines see
    // clientGone and touch nothing of this object.
    const auto flights = m_flights;
    m_flights.clear();
    for (const auto &flight : flights) {
        // Set before stop(), because abort() emits finished at once and may resume the coroutine
        // before stop() returns.
        flight->clientGone = true;
        flight->stop(Flight::Abort::Cancelled);
    }
}

void HttpClient::setTimeout(milliseconds timeout)
{
    // One value serves all three phases. Requests already running keep the limits they started
    // with, a limit set on a request takes precedence, and zero or less turns a phase's timer off.
    m_options.connectTimeout = timeout;
    m_options.sendTimeout = timeout;
    m_options.receiveTimeout = timeout;
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    // Null is dropped here, so the loops over the interceptors can call them without a check. They
    // run in the order they were added.
    if (interceptor)
        m_interceptors.push_back(std::move(interceptor));
}

void HttpClient::cancelAll()
{
    // Works on a copy, since an abort can resume other code that adds or removes flights while
    // this loop runs.
    const auto flights = m_flights;
    for (const auto &flight : flights)
        flight->stop(Flight::Abort::Cancelled);
}

QUrl HttpClient::join(const QUrl &base, const QString &path)
{
    // A complete address in the path replaces the base altogether, so one client can also fetch
    // from other hosts.
    if (path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(path);
    QString text = base.toString();
    if (text.isEmpty())
        return QUrl(path);
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    QString rest = path;
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return QUrl(text + rest);
}

QString HttpClient::encodeQuery(const QueryItems &items)
{
    QStringList parts;
    parts.reserve(items.size());
    // Order and repeated keys are kept: a=1 followed by a=2 gives a=1&a=2.
    for (const auto &[key, value] : items)
        parts << encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    return parts.join(QLatin1Char('&'));
}

QUrl HttpClient::resolve(const HttpRequest &request) const
{
    QUrl url = join(m_options.baseUrl, request.path);
    if (!request.query.isEmpty()) {
        // A query already in the path is kept and extended: list?f=json with the item id=7 ends in
        // f=json&id=7. Both parts are percent-encoded by now, and strict mode takes them as they
        // are instead of correcting them.
        QString query = url.query(QUrl::FullyEncoded);
        if (!query.isEmpty() && !query.endsWith(QLatin1Char('&')))
            query += QLatin1Char('&');
        query += encodeQuery(request.query);
        url.setQuery(query, QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<Result<HttpResponse>> HttpClient::get(QString path, QueryItems query)
{
    co_return co_await send(HttpRequest::get(std::move(path), std::move(query)));
}

HttpStream *HttpClient::openStream(HttpRequest request, QObject *parent)
{
    HttpStream::Setup setup;
    setup.network = m_network;
    setup.interceptors = m_interceptors;
    for (const auto &interceptor : setup.interceptors) {
        // The first refusal ends the loop, but a stream is still returned, with the refusal in its
        // setup. No Flight is made here, so cancelAll() does not reach streams.
        Status accepted = interceptor->onRequest(request);
        if (!accepted) {
            setup.refused = accepted.failure();
            break;
        }
    }
    // Resolved only after the hooks, which get the request by reference and may have changed it.
    // The move into the setup comes last, because the lines before it still read the request.
    setup.url = resolve(request);
    setup.headers = m_options.defaultHeaders;
    setup.headers.merge(request.headers);
    setup.connectTimeout = request.connectTimeout.value_or(m_options.connectTimeout);
    setup.receiveTimeout = request.receiveTimeout.value_or(m_options.receiveTimeout);
    setup.request = std::move(request);
    return new HttpStream(std::move(setup), parent);
}

Failure HttpClient::finishWithError(const HttpRequest &request, Failure failure, const HttpResponse *reply)
{
    const auto chain = m_interceptors;
    // All interceptors hear of the failure, even those whose onRequest() was not reached because
    // an earlier one refused. They cannot change it; the same failure is returned.
    for (const auto &interceptor : chain)
        interceptor->onError(request, failure, reply);
    return failure;
}

QCoro::Task<Result<HttpResponse>> HttpClient::send(HttpRequest request)
{
    // The copy fixes the chain for this request: an interceptor added while it is suspended does
    // not see the answer to a request it was never shown.
    const auto chain = m_interceptors;
    for (const auto &interceptor : chain) {
        Status accepted = interceptor->onRequest(request);
        if (!accepted)
            co_return finishWithError(request, accepted.failure());
    }
    auto flight = std::make_shared<Flight>();
    m_flights.insert(flight);
    Result<HttpResponse> result = co_await transfer(request, flight);
    co_await LoopTurns::ofThisThread().take();
    // The client may have been destroyed during either wait above. The result is then returned as
    // it is, without the hooks and without touching m_flights, which is gone.
    if (flight->clientGone)
        co_return result;
    m_flights.erase(flight);
    if (!result) {
        // Set only for an HTTP status failure; for time-outs, cancellations and connection errors
        // the hooks get null.
        const HttpResponse *reply = flight->failedReply ? &*flight->failedReply : nullptr;
        co_return finishWithError(request, result.failure(), reply);
    }
    // Interceptors may alter the response before the caller sees it. One that refuses it turns the
    // success into a failure, and the chain's onError() then gets the refused response as well.
    for (const auto &interceptor : chain) {
        Status accepted = interceptor->onResponse(request, result.value());
        if (!accepted)
            co_return finishWithError(request, accepted.failure(), &result.value());
    }
    co_return result;
}

QCoro::Task<Result<HttpResponse>> HttpClient::transfer(const HttpRequest &request, std::shared_ptr<Flight> flight)
{
    Target target;
    target.url = resolve(request);
    // The origin stays the first address through all hops; followRedirect() compares against it to
    // decide whether credentials may travel on.
    target.origin = target.url;
    target.headers = m_options.defaultHeaders;
    target.headers.merge(request.headers);
    target.method = request.method.toUpper();
    target.body = request.body;
    const PhaseTimeouts timeouts{request.connectTimeout.value_or(m_options.connectTimeout),
                                 request.sendTimeout.value_or(m_options.sendTimeout),
                                 request.receiveTimeout.value_or(m_options.receiveTimeout)};
    // The last member read in this coroutine. The loop below works on locals, the request and the
    // flight.
    QNetworkAccessManager *network = m_network;
    const QPointer<HttpCancellation> cancellation = request.cancellation;

    for (;;) {
        // The signal is connected only once a reply exists, so a cancel() made before that, even
        // before send(), is caught here.
        if (cancellation && cancellation->isCancelled())
            co_return Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(target.url));

        QNetworkRequest qrequest(target.url);
        // Redirects are followed here, so that headers can be dropped when
        // the target leaves the origin.
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : target.headers.entries())
            qrequest.setRawHeader(name, value);

        ReplyHolder holder(startReply(network, qrequest, target.method, target.body));
        QNetworkReply *reply = holder.reply;
        flight->reply = reply;
        flight->abort = Flight::Abort::None;
        // Each hop gets new timers, so a chain of redirects may take longer in total than a single
        // time-out.
        watchPhases(reply, flight.get(), timeouts, target.url);
        if (cancellation) {
            Flight *f = flight.get();
            QObject::connect(cancellation.data(), &HttpCancellation::cancelled, reply,
                             [f] { f->stop(Flight::Abort::Cancelled); });
        }

        co_await reply;

        if (flight->clientGone)
            co_return Failure::cancelled(QStringLiteral("client closed: ") + maskedUrl(target.url));
        // The abort reason is tested before the status, because a receive time-out can strike
        // after the head has arrived, and the cut body must not pass for an answer.
        if (auto aborted = abortFailure(*flight, timeouts, target.url))
            co_return *aborted;
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means that no HTTP answer came, as with a failed name lookup or a refused
        // connection.
        if (!statusAttr.isValid())
            co_return connectionFailure(*reply, target.url);
        const int status = statusAttr.toInt();
        if (isRedirect(status) && reply->hasRawHeader("Location")) {
            const Status followed = followRedirect(target, *reply, status, request.maxRedirects);
            if (!followed)
                co_return followed.failure();
            // Leaving the iteration destroys the holder, which schedules this hop's reply for
            // deletion, and its timers with it as child objects.
            continue;
        }
        co_return responseOf(*reply, status, target.url, request, flight->failedReply);
    }
}

void HttpClient::watchPhases(QNetworkReply *reply, Flight *f, const PhaseTimeouts &timeouts, const QUrl &url)
{
    // A phase without a limit has no timer and yields null, which stopTimer and restartTimer
    // accept.
    auto timerFor = [&](milliseconds timeout, Flight::Abort why) -> PhaseTimer * {
        if (timeout.count() <= 0)
            return nullptr;
        // A timer of an attempt that has ended (a redirect moved on) stops nothing.
        return new PhaseTimer(reply, timeout, [f, why, reply] {
            if (f->reply == reply)
                f->stop(why);
        });
    };
    PhaseTimer *connectTimer = timerFor(timeouts.connect, Flight::Abort::ConnectTimeout);
    PhaseTimer *sendTimer = timerFor(timeouts.send, Flight::Abort::SendTimeout);
    PhaseTimer *receiveTimer = timerFor(timeouts.receive, Flight::Abort::ReceiveTimeout);
    auto stopTimer = [](PhaseTimer *t) {
        if (t)
            t->end();
    };
    auto restartTimer = [](PhaseTimer *t) {
        if (t)
            t->restart();
    };
    // Connecting lasts until the request went out or anything came back;
    // sending is timed while the body goes out; receiving is the longest
    // silence while waiting for and reading the answer.
    auto connected = [=] { stopTimer(connectTimer); };
    // The reply starts its request from the loop, in a call posted just
    // now; timed from then, a loop held right after this call is not taken
    // for a server that does not answer.
    if (connectTimer)
        QMetaObject::invokeMethod(
            connectTimer,
            [connectTimer] {
                // The connect phase may be over before this posted call runs; restarting then
                // would revive an ended timer and abort a working request.
                if (!connectTimer->ended())
                    connectTimer->restart();
            },
            Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [=](qint64 sent, qint64 total) {
        if (sent <= 0)
            return;
        connected();
        // For a body of 100 bytes, progress of 40 restarts the send timer, while 100 ends it and
        // starts the wait for the answer.
        if (sent >= total) {
            stopTimer(sendTimer);
            restartTimer(receiveTimer);
        } else {
            restartTimer(sendTimer);
        }
    });
    auto receiving = [=] {
        connected();
        stopTimer(sendTimer);
        // Each sign of life starts the count again, so the limit is on silence and not on the
        // whole download: with 3 seconds allowed, a 10-second transfer that delivers data every
        // second passes.
        restartTimer(receiveTimer);
    };
    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        stopTimer(connectTimer);
        stopTimer(sendTimer);
        stopTimer(receiveTimer);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, receiving);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, receiving);
    // This only writes the reasons to the log. ignoreSslErrors() is not called, so Qt still ends
    // the connection. The address is captured by value because the caller's target changes with a
    // redirect.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [url](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &e : errors)
            texts << e.errorString();
        logWarning(QStringLiteral("TLS 证书校验失败：") + texts.join(QStringLiteral("; ")) + QStringLiteral(" ")
                   + maskedUrl(url));
    });
}

std::optional<Failure> HttpClient::abortFailure(const Flight &flight, const PhaseTimeouts &timeouts, const QUrl &url)
{
    // A connect limit of 3 seconds reads "connect time-out after 3000 ms: " followed by the masked
    // address.
    auto timedOut = [&url](const char *phase, milliseconds after) {
        return Failure::timeout(QStringLiteral("%1 time-out after %2 ms: ").arg(QLatin1String(phase)).arg(after.count())
                                + maskedUrl(url));
    };
    switch (flight.abort) {
    case Flight::Abort::ConnectTimeout: return timedOut("connect", timeouts.connect);
    case Flight::Abort::SendTimeout: return timedOut("send", timeouts.send);
    case Flight::Abort::ReceiveTimeout: return timedOut("receive", timeouts.receive);
    case Flight::Abort::Cancelled: return Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(url));
    case Flight::Abort::None: break;
    }
    return std::nullopt;
}

Failure HttpClient::connectionFailure(const QNetworkReply &reply, const QUrl &url)
{
    // Qt's error text can quote the full address, so it is masked as well as the URL added here.
    const QString message =
        maskSecretsInText(reply.errorString()) + QStringLiteral(" (") + maskedUrl(url) + QLatin1Char(')');
    if (reply.error() == QNetworkReply::TimeoutError)
        return Failure::timeout(message);
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return Failure::cancelled(message);
    return Failure::network(message);
}

Status HttpClient::followRedirect(Target &target, const QNetworkReply &reply, int status, int maxRedirects)
{
    // Counted before the comparison: with a maximum of 5 the fifth redirect is followed and the
    // sixth refused, and a maximum of 0 refuses the first.
    if (++target.redirects > maxRedirects)
        return Failure::network(QStringLiteral("too many redirects: ") + maskedUrl(target.origin));
    const QUrl next = target.url.resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
    if (target.url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
        return Failure::network(QStringLiteral("redirect from https to an insecure address refused: ")
                                + maskedUrl(next));
    // Removed headers are not put back, so a chain that leaves the origin and returns to it
    // arrives there without them.
    if (!sameOrigin(target.origin, next)) {
        // Credentials are for the origin that was asked, never for whoever
        // it sends us on to.
        QList<QByteArray> secret;
        // The names are collected first, because removing entries while looping over them would
        // disturb the iteration.
        for (const auto &[name, value] : target.headers.entries())
            if (isSecretHeader(name))
                secret << name;
        for (const QByteArray &name : secret)
            target.headers.remove(name);
    }
    // After 303 the next request is a GET whatever the method was; 301 and 302 do this only to a
    // POST. 307 and 308 keep method and body. The headers describing the body go with it.
    if (status == 303 || ((status == 301 || status == 302) && target.method == "POST")) {
        target.method = "GET";
        target.body.clear();
        target.headers.remove("Content-Type");
        target.headers.remove("Content-Length");
    }
    target.url = next;
    return Status();
}

Result<HttpResponse> HttpClient::responseOf(QNetworkReply &reply, int status, const QUrl &url,
                                            const HttpRequest &request, std::optional<HttpResponse> &failedReply)
{
    HttpResponse response;
    response.status = status;
    response.reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    for (const auto &[name, value] : reply.rawHeaderPairs())
        response.headers.add(name, value);
    response.body = reply.readAll();
    response.url = url;
    // Qt also sets an error for statuses such as 404, so it signals a broken transfer only when
    // the status is a success.
    if (reply.error() != QNetworkReply::NoError && (status >= 200 && status < 300)) {
        // The head arrived but the body was cut.
        return Failure::network(maskSecretsInText(reply.errorString()) + QStringLiteral(" (") + maskedUrl(url)
                                + QLatin1Char(')'));
    }
    if (!request.acceptAnyStatus && (status < 200 || status >= 300)) {
        Failure failure = Failure::httpStatus(status, QStringLiteral("HTTP %1 %2: ")
                                                          .arg(status)
                                                          .arg(QString::fromUtf8(response.reason))
                                                          + maskedUrl(url));
        // Moved only after the message above has read the reason. send() passes this copy to the
        // error hooks, while the caller gets just the failure.
        failedReply = std::move(response);
        return failure;
    }
    return response;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace lumora
