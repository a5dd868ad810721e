#pragma once

#include "core/Result.h"
#include "playback/cache/OriginRequest.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <chrono>

namespace lumora {

class AudioDownload;
class HttpClient;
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
    // What one client may hold of the proxy. The engine opens a few
    // connections at a time; connections beyond the cap wait in the
    // system's queue until one closes.
    struct Limits {
        int maxConnections = 32;
        std::chrono::milliseconds headTimeout{10000}; // for a whole request head
        std::chrono::milliseconds idleTimeout{30000}; // without a byte taken by the client
    };

    // Downloads and origin requests go through `http` (its interceptors and
    // time-out rules); it must outlive the proxy.
    explicit AudioProxyServer(HttpClient &http, QObject *parent = nullptr);
    ~AudioProxyServer() override;

    void setLimits(Limits limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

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
    // Cache paths whose download still writes (the cache clean-ups spare them).
    QStringList activeCachePaths() const;

    HttpClient &http() { return m_http; }
    int openConnections() const;

Q_SIGNALS:
    // An answer could not be completed (the engine sees a cut stream).
    void answerFailed(const QString &sourceId, const Failure &failure);
    // A whole-file download failed; rejectedAsNonAudio when the server sent
    // an error document instead of audio (failure carries its message).
    void downloadFailed(const QString &cachePath, const Failure &failure, bool rejectedAsNonAudio);

private:
    friend class ProxyConnection;
    void acceptConnections();

    HttpClient &m_http;
    Limits m_limits;
    QTcpServer m_server;
    QHash<QString, QPointer<CachingAudioSource>> m_sources; // key "/id/<uuid>?"
    QHash<QString, QPointer<AudioDownload>> m_downloads;    // by cache path
    QList<QPointer<ProxyConnection>> m_connections;
    bool m_capLogged = false;
};

} // namespace lumora
