#pragma once

#include "core/Result.h"
#include "server/http/HttpInterceptor.h"
#include "server/http/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumora {

// One GET whose body is read as it arrives (audio downloads, the audio
// proxy's ranged requests), made by HttpClient::openStream under the client's
// rules: its interceptors see the request, the head of the answer (with an
// empty body) and any failure; its default headers apply; redirects drop the
// credentials when they leave the origin and never go from https to http.
//
// Time-outs: connecting is timed until the request went out; the receive
// time-out is the longest silence of the server while the reader waits for
// bytes. A reader that lets the read buffer fill is not the server's silence:
// the wait starts again with its next read.
class HttpStream : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QPointer<QNetworkAccessManager> network;
        HttpRequest request; // as the interceptors saw it
        QUrl url;
        HttpHeaders headers; // the client's defaults merged with the request's
        std::chrono::milliseconds connectTimeout{0};
        std::chrono::milliseconds receiveTimeout{0};
        std::vector<std::shared_ptr<HttpInterceptor>> interceptors;
        std::optional<Failure> refused; // an interceptor turned the request down
    };

    explicit HttpStream(Setup setup, QObject *parent = nullptr);
    ~HttpStream() override;

    // The head has arrived, or the stream ended without one.
    bool isOpened() const { return m_opened; }
    // No more bytes will come: the body is complete or failure() is set.
    bool isFinished() const { return m_finished; }
    const std::optional<Failure> &failure() const { return m_failure; }

    int status() const { return m_status; }
    std::optional<QByteArray> header(const QByteArray &name) const { return m_headers.find(name); }
    std::optional<qint64> contentLength() const;
    QUrl url() const { return m_url; }

    qint64 bytesAvailable() const;
    QByteArray read(qint64 max);
    QByteArray readAll();
    QByteArray peek(qint64 max) const;
    // Bytes held for the reader at most (0: no bound); the server is read no
    // faster than the reader takes them.
    void setReadBufferSize(qint64 bytes);

    // Ends the transfer as cancelled (the reader gave up).
    void abort();

Q_SIGNALS:
    // isOpened() turned true: status and headers can be read, or failure() says why there are none.
    void opened();
    void readyRead();
    void finished();

private:
    void open(const QUrl &url);
    void onMetaData();
    void onReplyFinished();
    bool followRedirect(const QUrl &next);
    void fail(Failure failure);
    void markOpened();
    void restartReceiveTimer();
    void dropReply();

    Setup m_setup;
    QUrl m_url;
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    qint64 m_readBufferSize = 0;
    int m_redirects = 0;
    bool m_opened = false;
    bool m_finished = false;
    int m_status = 0;
    HttpHeaders m_headers;
    std::optional<Failure> m_failure;
};

} // namespace lumora
