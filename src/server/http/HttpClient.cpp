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

namespace lumora {

using std::chrono::milliseconds;

struct HttpClient::Flight {
    enum class Abort { None, ConnectTimeout, SendTimeout, ReceiveTimeout, Cancelled };
    QPointer<QNetworkReply> reply;
    Abort abort = Abort::None;
    bool clientGone = false;

    void stop(Abort why)
    {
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
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QTimer *makeTimer(QObject *parent, milliseconds timeout, std::function<void()> onTimeout)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(int(timeout.count()));
    QObject::connect(timer, &QTimer::timeout, parent, std::move(onTimeout));
    return timer;
}

// The dedicated calls where there is one: only they report requestSent,
// which ends the connect phase.
QNetworkReply *startReply(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
                          const QByteArray &body)
{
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
        flight->clientGone = true;
        flight->stop(Flight::Abort::Cancelled);
    }
}

void HttpClient::setTimeout(milliseconds timeout)
{
    m_options.connectTimeout = timeout;
    m_options.sendTimeout = timeout;
    m_options.receiveTimeout = timeout;
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    if (interceptor)
        m_interceptors.push_back(std::move(interceptor));
}

void HttpClient::cancelAll()
{
    const auto flights = m_flights;
    for (const auto &flight : flights)
        flight->stop(Flight::Abort::Cancelled);
}

QUrl HttpClient::join(const QUrl &base, const QString &path)
{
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
    for (const auto &[key, value] : items)
        parts << encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    return parts.join(QLatin1Char('&'));
}

QUrl HttpClient::resolve(const HttpRequest &request) const
{
    QUrl url = join(m_options.baseUrl, request.path);
    if (!request.query.isEmpty()) {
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
        Status accepted = interceptor->onRequest(request);
        if (!accepted) {
            setup.refused = accepted.failure();
            break;
        }
    }
    setup.url = resolve(request);
    setup.headers = m_options.defaultHeaders;
    setup.headers.merge(request.headers);
    setup.connectTimeout = request.connectTimeout.value_or(m_options.connectTimeout);
    setup.receiveTimeout = request.receiveTimeout.value_or(m_options.receiveTimeout);
    setup.request = std::move(request);
    return new HttpStream(std::move(setup), parent);
}

Failure HttpClient::finishWithError(const HttpRequest &request, Failure failure)
{
    const auto chain = m_interceptors;
    for (const auto &interceptor : chain)
        interceptor->onError(request, failure);
    return failure;
}

QCoro::Task<Result<HttpResponse>> HttpClient::send(HttpRequest request)
{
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
    if (flight->clientGone)
        co_return result;
    m_flights.erase(flight);
    if (!result)
        co_return finishWithError(request, result.failure());
    for (const auto &interceptor : chain) {
        Status accepted = interceptor->onResponse(request, result.value());
        if (!accepted)
            co_return finishWithError(request, accepted.failure());
    }
    co_return result;
}

QCoro::Task<Result<HttpResponse>> HttpClient::transfer(const HttpRequest &request, std::shared_ptr<Flight> flight)
{
    QUrl url = resolve(request);
    const QUrl origin = url;
    HttpHeaders headers = m_options.defaultHeaders;
    headers.merge(request.headers);
    QByteArray method = request.method.toUpper();
    QByteArray body = request.body;
    const milliseconds connectTimeout = request.connectTimeout.value_or(m_options.connectTimeout);
    const milliseconds sendTimeout = request.sendTimeout.value_or(m_options.sendTimeout);
    const milliseconds receiveTimeout = request.receiveTimeout.value_or(m_options.receiveTimeout);
    QNetworkAccessManager *network = m_network;
    const QPointer<HttpCancellation> cancellation = request.cancellation;

    for (int redirects = 0;;) {
        if (cancellation && cancellation->isCancelled())
            co_return Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(url));

        QNetworkRequest qrequest(url);
        // Redirects are followed here, so that headers can be dropped when
        // the target leaves the origin.
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : headers.entries())
            qrequest.setRawHeader(name, value);

        ReplyHolder holder(startReply(network, qrequest, method, body));
        QNetworkReply *reply = holder.reply;
        flight->reply = reply;
        flight->abort = Flight::Abort::None;

        Flight *f = flight.get();
        QTimer *connectTimer = connectTimeout.count() > 0
                                   ? makeTimer(reply, connectTimeout, [f] { f->stop(Flight::Abort::ConnectTimeout); })
                                   : nullptr;
        QTimer *sendTimer = sendTimeout.count() > 0
                                ? makeTimer(reply, sendTimeout, [f] { f->stop(Flight::Abort::SendTimeout); })
                                : nullptr;
        QTimer *receiveTimer = receiveTimeout.count() > 0
                                   ? makeTimer(reply, receiveTimeout, [f] { f->stop(Flight::Abort::ReceiveTimeout); })
                                   : nullptr;
        auto stopTimer = [](QTimer *t) {
            if (t)
                t->stop();
        };
        auto restartTimer = [](QTimer *t) {
            if (t)
                t->start();
        };
        // Connecting lasts until the request went out or anything came back;
        // sending is timed while the body goes out; receiving is the longest
        // silence while waiting for and reading the answer.
        auto connected = [=] { stopTimer(connectTimer); };
        restartTimer(connectTimer);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [=](qint64 sent, qint64 total) {
            if (sent <= 0)
                return;
            connected();
            if (sent >= total) {
                stopTimer(sendTimer);
                restartTimer(receiveTimer);
            } else {
                restartTimer(sendTimer);
            }
        });
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [=] {
            connected();
            stopTimer(sendTimer);
            restartTimer(receiveTimer);
        });
        auto received = [=] {
            connected();
            stopTimer(sendTimer);
            restartTimer(receiveTimer);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, received);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, received);
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [url](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            logWarning(QStringLiteral("TLS 证书校验失败：") + texts.join(QStringLiteral("; ")) + QStringLiteral(" ")
                       + maskedUrl(url));
        });
        if (cancellation)
            QObject::connect(cancellation.data(), &HttpCancellation::cancelled, reply,
                             [f] { f->stop(Flight::Abort::Cancelled); });

        co_await reply;

        if (flight->clientGone)
            co_return Failure::cancelled(QStringLiteral("client closed: ") + maskedUrl(url));
        switch (flight->abort) {
        case Flight::Abort::ConnectTimeout:
            co_return Failure::timeout(QStringLiteral("connect time-out after %1 ms: ").arg(connectTimeout.count())
                                       + maskedUrl(url));
        case Flight::Abort::SendTimeout:
            co_return Failure::timeout(QStringLiteral("send time-out after %1 ms: ").arg(sendTimeout.count())
                                       + maskedUrl(url));
        case Flight::Abort::ReceiveTimeout:
            co_return Failure::timeout(QStringLiteral("receive time-out after %1 ms: ").arg(receiveTimeout.count())
                                       + maskedUrl(url));
        case Flight::Abort::Cancelled:
            co_return Failure::cancelled(QStringLiteral("request cancelled: ") + maskedUrl(url));
        case Flight::Abort::None: break;
        }

        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttr.isValid()) {
            const QString message = maskSecretsInText(reply->errorString()) + QStringLiteral(" (") + maskedUrl(url)
                                    + QLatin1Char(')');
            if (reply->error() == QNetworkReply::TimeoutError)
                co_return Failure::timeout(message);
            if (reply->error() == QNetworkReply::OperationCanceledError)
                co_return Failure::cancelled(message);
            co_return Failure::network(message);
        }
        const int status = statusAttr.toInt();

        if (isRedirect(status) && reply->hasRawHeader("Location")) {
            if (++redirects > request.maxRedirects)
                co_return Failure::network(QStringLiteral("too many redirects: ") + maskedUrl(origin));
            const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
                co_return Failure::network(QStringLiteral("redirect from https to an insecure address refused: ")
                                           + maskedUrl(next));
            if (!sameOrigin(origin, next)) {
                // Credentials are for the origin that was asked, never for
                // whoever it sends us on to.
                QList<QByteArray> secret;
                for (const auto &[name, value] : headers.entries())
                    if (isSecretHeader(name))
                        secret << name;
                for (const QByteArray &name : secret)
                    headers.remove(name);
            }
            if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                method = "GET";
                body.clear();
                headers.remove("Content-Type");
                headers.remove("Content-Length");
            }
            url = next;
            continue;
        }

        HttpResponse response;
        response.status = status;
        response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            response.headers.add(name, value);
        response.body = reply->readAll();
        response.url = url;
        if (reply->error() != QNetworkReply::NoError && (status >= 200 && status < 300)) {
            // The head arrived but the body was cut.
            co_return Failure::network(maskSecretsInText(reply->errorString()) + QStringLiteral(" (")
                                       + maskedUrl(url) + QLatin1Char(')'));
        }
        if (!request.acceptAnyStatus && (status < 200 || status >= 300))
            co_return Failure::httpStatus(status, QStringLiteral("HTTP %1 %2: ")
                                                      .arg(status)
                                                      .arg(QString::fromUtf8(response.reason))
                                                      + maskedUrl(url));
        co_return response;
    }
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace lumora
