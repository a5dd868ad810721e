#pragma once

#include "core/Result.h"
#include "playback/PlayableTrack.h"
#include "playback/cache/AudioBody.h"
#include "playback/cache/OriginRequest.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace lumora {

class AudioDownload;
class AudioProxyServer;

// What a source hands to the proxy for one request.
struct AudioSourceResponse {
    bool rangeRequestsSupported = true;
    std::optional<qint64> sourceLength;  // total bytes of the song
    std::optional<qint64> contentLength; // bytes in this answer
    std::optional<qint64> offset;        // first byte of this answer
    QString contentType;
    std::shared_ptr<AudioBody> body;
    // The start lies at or past the end of the file (sourceLength holds it).
    bool rangeNotSatisfiable = false;
};

// One track in the engine's queue. The engine reads it through the loopback
// proxy under "/id/<uuid>"; the bytes come from the cache file when it exists,
// else from the one download of that cache file (shared by every source of the
// same song), else, for a part not downloaded yet, from a ranged request to
// the server that is not cached.
class CachingAudioSource : public QObject {
    Q_OBJECT
public:
    CachingAudioSource(QUrl origin, QString cachePath, HeaderList headers, PlayableTrack tag,
                       QObject *parent = nullptr);
    ~CachingAudioSource() override;

    QString id() const { return m_id; }
    const PlayableTrack &tag() const { return m_tag; }
    QUrl origin() const { return m_origin; }
    QString cachePath() const { return m_cachePath; }
    const HeaderList &headers() const { return m_headers; }
    QUrl proxyUrl() const { return m_proxyUrl; }
    double downloadProgress() const { return m_downloadProgress; }

    // Registers the source with the proxy (started when needed); the engine
    // opens proxyUrl() afterwards. False when the proxy cannot listen.
    bool prepare(AudioProxyServer &proxy);

    // Bytes [start, end) (end exclusive); none for "from the start" / "to the end".
    QCoro::Task<Result<AudioSourceResponse>> request(std::optional<qint64> start, std::optional<qint64> end);

Q_SIGNALS:
    void downloadProgressChanged(double fraction);

private:
    Result<AudioSourceResponse> answerFromFile(std::optional<qint64> start, std::optional<qint64> end) const;
    std::optional<Result<AudioSourceResponse>> answerFromDownload(AudioDownload &download,
                                                                 std::optional<qint64> start,
                                                                 std::optional<qint64> end) const;
    QCoro::Task<Result<AudioSourceResponse>> fetchRange(AudioDownload *download, qint64 start,
                                                        std::optional<qint64> end);
    void setDownloadProgress(double value);

    QString m_id;
    QUrl m_origin;
    QString m_cachePath;
    HeaderList m_headers;
    PlayableTrack m_tag;
    QUrl m_proxyUrl;
    QPointer<AudioProxyServer> m_proxy;
    double m_downloadProgress = 0;
};

// The text of the cache file's ".mime" companion, else "audio/mpeg".
QString readCachedMimeType(const QString &cachePath);

} // namespace lumora
