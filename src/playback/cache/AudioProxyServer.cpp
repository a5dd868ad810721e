#include "playback/cache/AudioProxyServer.h"

#include "core/Log.h"
#include "playback/cache/AudioDownload.h"
#include "playback/cache/CachingAudioSource.h"
#include "playback/cache/ProxyConnection.h"

#include <QFileInfo>

#include <algorithm>
#include <QTcpSocket>

namespace lumora {

AudioProxyServer::AudioProxyServer(HttpClient &http, QObject *parent) : QObject(parent), m_http(http)
{
    // Connections past the cap stay in the system's queue, not in ours.
    m_server.setMaxPendingConnections(1);
    connect(&m_server, &QTcpServer::newConnection, this, &AudioProxyServer::acceptConnections);
    connect(&m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        logError(QStringLiteral("音频代理服务异常：%1").arg(m_server.errorString()));
        m_server.close(); // the next prepare binds a new server
    });
}

AudioProxyServer::~AudioProxyServer()
{
    for (const auto &c : std::as_const(m_connections))
        if (c)
            c->abort();
    for (const auto &d : std::as_const(m_downloads)) {
        if (!d)
            continue;
        d->stop();
        // A request that waits for the download hears of the stop on the
        // next turn: the download must still be there then.
        d->setParent(nullptr);
        d->deleteLater();
    }
}

bool AudioProxyServer::ensureStarted()
{
    if (m_server.isListening())
        return true;
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        logError(QStringLiteral("音频代理服务启动失败：%1").arg(m_server.errorString()));
        return false;
    }
    logDetail(QStringLiteral("音频代理服务端口：%1").arg(m_server.serverPort()));
    return true;
}

QUrl AudioProxyServer::registerSource(CachingAudioSource *source)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    url.setPath(QStringLiteral("/id/") + source->id());
    m_sources.insert(url.path() + QLatin1Char('?') + url.query(), source);
    return url;
}

void AudioProxyServer::unregisterSource(const QString &sourceId)
{
    m_sources.remove(QStringLiteral("/id/") + sourceId + QLatin1Char('?'));
}

CachingAudioSource *AudioProxyServer::sourceForKey(const QString &key) const
{
    return m_sources.value(key).data();
}

AudioDownload *AudioProxyServer::runningDownload(const QString &cachePath)
{
    const QString key = QFileInfo(cachePath).absoluteFilePath();
    QPointer<AudioDownload> d = m_downloads.value(key);
    if (!d) {
        m_downloads.remove(key);
        return nullptr;
    }
    switch (d->state()) {
    case AudioDownload::State::Connecting:
    case AudioDownload::State::Receiving:
        return d;
    case AudioDownload::State::Finished:
        if (QFileInfo::exists(cachePath))
            return nullptr; // answered from the cache file
        break;              // the file was deleted since: no download
    case AudioDownload::State::Failed:
        break;
    }
    m_downloads.remove(key);
    d->deleteLater();
    return nullptr;
}

AudioDownload *AudioProxyServer::startDownload(const QString &cachePath, const QUrl &origin,
                                               const HeaderList &headers)
{
    if (AudioDownload *running = runningDownload(cachePath))
        return running;
    const QString key = QFileInfo(cachePath).absoluteFilePath();
    auto *download = new AudioDownload(m_http, origin, headers, cachePath, this);
    m_downloads.insert(key, download);
    connect(download, &AudioDownload::stateChanged, this, [this, download] {
        if (download->state() == AudioDownload::State::Failed
            && download->failure().kind != FailureKind::Cancelled)
            Q_EMIT downloadFailed(download->cachePath(), download->failure(), download->rejectedAsNonAudio());
    });
    download->start();
    return download;
}

int AudioProxyServer::openConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const QPointer<ProxyConnection> &c) { return !c.isNull(); }));
}

void AudioProxyServer::acceptConnections()
{
    m_connections.removeIf([](const QPointer<ProxyConnection> &c) { return c.isNull(); });
    while (m_connections.size() < m_limits.maxConnections && m_server.hasPendingConnections()) {
        QTcpSocket *socket = m_server.nextPendingConnection();
        auto *connection = new ProxyConnection(socket, *this, m_limits.headTimeout, m_limits.idleTimeout);
        m_connections.append(connection);
        // A closed connection makes room for one that waits.
        connect(connection, &QObject::destroyed, this, &AudioProxyServer::acceptConnections, Qt::QueuedConnection);
    }
    if (m_connections.size() >= m_limits.maxConnections) {
        if (!m_capLogged)
            logDetail(QStringLiteral("音频代理连接数已达上限：%1").arg(m_limits.maxConnections));
        m_capLogged = true;
        m_server.pauseAccepting();
    } else {
        m_capLogged = false;
        m_server.resumeAccepting();
    }
}

QStringList AudioProxyServer::activeCachePaths() const
{
    QStringList paths;
    for (const auto &d : std::as_const(m_downloads))
        if (d && (d->state() == AudioDownload::State::Connecting || d->state() == AudioDownload::State::Receiving))
            paths << d->cachePath();
    return paths;
}

} // namespace lumora
