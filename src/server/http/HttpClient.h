#pragma once

#include "core/Result.h"
#include "server/http/HttpInterceptor.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <set>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumora {

class HttpStream;

// Same scheme, host and port (the scheme's default port when none is given):
// headers that carry credentials stay with their origin.
bool sameOrigin(const QUrl &a, const QUrl &b);

// The client's defaults; a request's own time-outs take precedence for that
// request only. A zero time-out means none.
struct HttpClientOptions {
    QUrl baseUrl;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    HttpHeaders defaultHeaders;
};

// Every HTTP request of the app goes through one of these: the shared client
// and one per backend. Replies become Result<HttpResponse> whose failure says
// network, time-out, HTTP status or cancelled. TLS peers are always verified.
//
// The access manager is either given (it must outlive the client) or owned.
// Destroying the client ends its requests in flight as cancelled.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~HttpClient() override;

    HttpClientOptions &options() { return m_options; }
    const HttpClientOptions &options() const { return m_options; }
    void setBaseUrl(const QUrl &url) { m_options.baseUrl = url; }
    QUrl baseUrl() const { return m_options.baseUrl; }
    // Sets connect, send and receive time-outs to the same value.
    void setTimeout(std::chrono::milliseconds timeout);

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    const std::vector<std::shared_ptr<HttpInterceptor>> &interceptors() const { return m_interceptors; }

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request);
    QCoro::Task<Result<HttpResponse>> get(QString path, QueryItems query = {});
    // A GET whose body is read as it arrives, under the same interceptors,
    // default headers and time-out rules (see HttpStream). The stream is the
    // caller's; it must not outlive the access manager.
    HttpStream *openStream(HttpRequest request, QObject *parent = nullptr);

    // The URL a request goes to: path joined to the base URL (no double
    // slash), then the query items.
    QUrl resolve(const HttpRequest &request) const;
    static QUrl join(const QUrl &base, const QString &path);
    static QString encodeQuery(const QueryItems &items);

    // Ends every request in flight with a Cancelled failure.
    void cancelAll();
    int requestsInFlight() const { return int(m_flights.size()); }

    QNetworkAccessManager *network() const { return m_network; }

private:
    struct Flight;
    // What one request carries from attempt to attempt (a redirect changes
    // the address and may change method, body and headers).
    struct Target {
        QUrl url;
        QUrl origin;
        HttpHeaders headers;
        QByteArray method;
        QByteArray body;
        int redirects = 0;
    };
    struct PhaseTimeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
    };

    QCoro::Task<Result<HttpResponse>> transfer(const HttpRequest &request, std::shared_ptr<Flight> flight);
    Failure finishWithError(const HttpRequest &request, Failure failure, const HttpResponse *reply = nullptr);
    // The time-outs of connecting, sending and the longest silence while
    // receiving, each stopping the flight when it runs out.
    static void watchPhases(QNetworkReply *reply, Flight *flight, const PhaseTimeouts &timeouts, const QUrl &url);
    // Why the attempt ended early (a time-out or a cancel), if it did.
    static std::optional<Failure> abortFailure(const Flight &flight, const PhaseTimeouts &timeouts, const QUrl &url);
    // A reply without an HTTP status: the connection failed.
    static Failure connectionFailure(const QNetworkReply &reply, const QUrl &url);
    // Moves the target on to the redirect's address; a failure when the
    // redirect must not be followed.
    static Status followRedirect(Target &target, const QNetworkReply &reply, int status, int maxRedirects);
    // The answer, or a status failure with the answer kept in failedReply.
    static Result<HttpResponse> responseOf(QNetworkReply &reply, int status, const QUrl &url,
                                           const HttpRequest &request, std::optional<HttpResponse> &failedReply);

    QNetworkAccessManager *m_network;
    HttpClientOptions m_options;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
    std::set<std::shared_ptr<Flight>> m_flights;
};

} // namespace lumora
