#pragma once

#include "core/Result.h"
#include "playback/cache/OriginRequest.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QNetworkAccessManager;

namespace lumora {

class AudioDownload;
class CachingAudioSource;
class ProxyConnection;
struct ProxyRequestHead;

// The loopback HTTP server in front of the engine. Each source is reachable
// under "/id/<uuid>"; the proxy also keeps the one download per cache file
// that every source of that song shares, so two sources never write the same
// partial file.
class AudioProxyServer : public QObject {
    Q_OBJECT
public:
    explicit AudioProxyServer(QNetworkAccessManager &network, QObject *parent = nullptr);
    ~AudioProxyServer() override;

    // Binds 127.0.0.1 on a port the system chooses; false when it cannot.
    bool ensureStarted();
    bool isStarted() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    QUrl registerSource(CachingAudioSource *source);
    void unregisterSource(const QString &sourceId);
    CachingAudioSource *sourceForKey(const QString &key) const;

    // The running download of a cache file, or none. A finished download
    // counts only while its cache file exists; a failed one never.
    AudioDownload *runningDownload(const QString &cachePath);
    AudioDownload *startDownload(const QString &cachePath, const QUrl &origin, const HeaderList &headers);

    QNetworkAccessManager &network() { return m_network; }
    int openConnections() const { return int(m_connections.size()); }

Q_SIGNALS:
    // An answer could not be completed (the engine sees a cut stream).
    void answerFailed(const QString &sourceId, const Failure &failure);
    // A whole-file download failed; rejectedAsNonAudio when the server sent
    // an error document instead of audio (failure carries its message).
    void downloadFailed(const QString &cachePath, const Failure &failure, bool rejectedAsNonAudio);

private:
    friend class ProxyConnection;
    void onNewConnection();

    QNetworkAccessManager &m_network;
    QTcpServer m_server;
    QHash<QString, QPointer<CachingAudioSource>> m_sources; // key "/id/<uuid>?"
    QHash<QString, QPointer<AudioDownload>> m_downloads;    // by cache path
    QList<QPointer<ProxyConnection>> m_connections;
};

} // namespace lumora
