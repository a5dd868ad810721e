#include "playback/cache/AudioProxyServer.h"

#include "core/Log.h"
#include "playback/cache/AudioDownload.h"
#include "playback/cache/CachingAudioSource.h"
#include "playback/cache/ProxyConnection.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace lumora {

AudioProxyServer::AudioProxyServer(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent), m_network(network)
{
    connect(&m_server, &QTcpServer::newConnection, this, &AudioProxyServer::onNewConnection);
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
    for (const auto &d : std::as_const(m_downloads))
        if (d)
            d->stop();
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
    auto *download = new AudioDownload(m_network, origin, headers, cachePath, this);
    m_downloads.insert(key, download);
    connect(download, &AudioDownload::stateChanged, this, [this, download] {
        if (download->state() == AudioDownload::State::Failed
            && download->failure().kind != FailureKind::Cancelled)
            Q_EMIT downloadFailed(download->cachePath(), download->failure(), download->rejectedAsNonAudio());
    });
    download->start();
    return download;
}

void AudioProxyServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new ProxyConnection(socket, *this);
        m_connections.removeIf([](const QPointer<ProxyConnection> &c) { return c.isNull(); });
        m_connections.append(connection);
    }
}

} // namespace lumora
