#pragma once

#include "playback/cache/AudioBody.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>

namespace lumora {

class AudioProxyServer;

// One engine connection to the proxy: reads one request, answers it and
// closes. Unknown paths get 404, other methods than GET 405; every answer
// closes its connection so that nothing is left open. A client that sends no
// whole request head in time, or takes no byte of its answer for the idle
// time, is dropped.
class ProxyConnection : public QObject {
    Q_OBJECT
public:
    ProxyConnection(QTcpSocket *socket, AudioProxyServer &proxy, std::chrono::milliseconds headTimeout,
                    std::chrono::milliseconds idleTimeout);
    ~ProxyConnection() override;

    void abort();

private:
    void onReadyRead();
    void readHead(qsizetype headEnd);
    void dispatch(const QByteArray &method, const QByteArray &target, const QHash<QByteArray, QByteArray> &headers);
    QCoro::Task<> serve(QString key, QByteArray range);
    void sendError(int status, const QList<QPair<QByteArray, QByteArray>> &extra = {});
    void sendHead(int status, const QList<QPair<QByteArray, QByteArray>> &headers);
    void pump();
    void onBytesWritten();
    void onIdle();
    void finish();

    QPointer<QTcpSocket> m_socket;
    AudioProxyServer &m_proxy;
    QByteArray m_buffer;
    bool m_dispatched = false;
    QString m_sourceId;
    std::shared_ptr<AudioBody> m_body;
    QTimer m_headTimer;
    QTimer m_idleTimer;
};

// Where a request head ends (the index of its blank line), for lines ended by
// CR LF or by a bare LF; -1 while it is incomplete.
qsizetype requestHeadEnd(const QByteArray &buffer);

} // namespace lumora
