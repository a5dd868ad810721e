#include "playback/cache/CachingAudioSource.h"

#include "core/NextSignal.h"
#include "playback/cache/AudioDownload.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/cache/FileAudioBody.h"
#include "playback/cache/HttpByteRange.h"
#include "playback/cache/ReplyAudioBody.h"
#include "server/http/HttpClient.h"
#include "server/http/HttpStream.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

namespace lumora {

namespace {
std::shared_ptr<AudioBody> shareBody(AudioBody *body)
{
    return std::shared_ptr<AudioBody>(body, [](AudioBody *b) { b->deleteLater(); });
}
} // namespace

QString readCachedMimeType(const QString &cachePath)
{
    QFile file(cachePath + QStringLiteral(".mime"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString type = QString::fromUtf8(file.read(256)).trimmed();
        if (!type.isEmpty())
            return type;
    }
    return QStringLiteral("audio/mpeg");
}

CachingAudioSource::CachingAudioSource(QUrl origin, QString cachePath, HeaderList headers, PlayableTrack tag,
                                       QObject *parent)
    : QObject(parent), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_origin(std::move(origin)),
      m_cachePath(std::move(cachePath)), m_headers(std::move(headers)), m_tag(std::move(tag))
{
    // Set a moment later, as the view may only just be listening.
    QTimer::singleShot(0, this, [this] { setDownloadProgress(QFileInfo::exists(m_cachePath) ? 1.0 : 0.0); });
}

CachingAudioSource::~CachingAudioSource()
{
    if (m_proxy)
        m_proxy->unregisterSource(m_id);
}

void CachingAudioSource::setDownloadProgress(double value)
{
    if (qFuzzyCompare(m_downloadProgress + 1, value + 1))
        return;
    m_downloadProgress = value;
    Q_EMIT downloadProgressChanged(value);
}

bool CachingAudioSource::prepare(AudioProxyServer &proxy)
{
    if (!proxy.ensureStarted())
        return false;
    m_proxy = &proxy;
    m_proxyUrl = proxy.registerSource(this);
    return true;
}

Result<AudioSourceResponse> CachingAudioSource::answerFromFile(std::optional<qint64> start,
                                                               std::optional<qint64> end) const
{
    const qint64 length = QFileInfo(m_cachePath).size();
    AudioSourceResponse answer;
    const qint64 s = start.value_or(0);
    const std::optional<ClampedSpan> span = clampToLength(s, end, length);
    if (!span && (start || length > 0)) {
        answer.rangeNotSatisfiable = true;
        answer.sourceLength = length;
        return answer;
    }
    const ClampedSpan bytes = span.value_or(ClampedSpan{0, 0}); // the whole of an empty file
    auto *body = new FileAudioBody(m_cachePath, bytes.start, bytes.end, nullptr);
    if (auto failure = body->failure()) {
        delete body;
        return *failure;
    }
    answer.sourceLength = start ? std::optional<qint64>(length) : std::nullopt;
    answer.contentLength = bytes.size();
    answer.offset = start;
    answer.contentType = readCachedMimeType(m_cachePath);
    answer.body = shareBody(body);
    return answer;
}

QCoro::Task<Result<AudioSourceResponse>> CachingAudioSource::request(std::optional<qint64> start,
                                                                     std::optional<qint64> end)
{
    QPointer<CachingAudioSource> self(this);
    for (int round = 0; round < 3; ++round) {
        if (!m_proxy)
            co_return Failure::other(QStringLiteral("source not prepared"));
        QPointer<AudioDownload> download = m_proxy->runningDownload(m_cachePath);
        if (!download && QFileInfo::exists(m_cachePath))
            co_return answerFromFile(start, end);
        if (!download)
            download = m_proxy->startDownload(m_cachePath, m_origin, m_headers);
        if (download)
            connect(download, &AudioDownload::downloadProgress, this, &CachingAudioSource::setDownloadProgress,
                    Qt::UniqueConnection);
        // The proxy keeps a download alive until it has settled and told us.
        while (download && !download->settled() && self) {
            NextSignal changed(download.data(), &AudioDownload::stateChanged);
            co_await changed;
        }
        if (!self)
            co_return Failure::cancelled();
        if (!download)
            continue; // stopped while we waited: look again
        switch (download->state()) {
        case AudioDownload::State::Failed:
            co_return download->failure();
        case AudioDownload::State::Finished:
            continue; // answered from the cache file (or a new download when it is gone)
        case AudioDownload::State::Connecting:
        case AudioDownload::State::Receiving:
            break;
        }
        std::optional<Result<AudioSourceResponse>> live = answerFromDownload(*download, start, end);
        if (live)
            co_return std::move(*live);
        std::optional<qint64> e = end;
        if (const std::optional<qint64> length = download->sourceLength())
            e = std::min(end.value_or(*length), *length);
        co_return co_await fetchRange(download, start.value_or(0), e);
    }
    co_return Failure::other(QStringLiteral("the cache file keeps disappearing"));
}

// Bytes of a running download: the bytes on disk now and, for an answer that
// reaches past them, the rest as it arrives. None when the start lies beyond
// what has arrived: the origin is asked for that range.
std::optional<Result<AudioSourceResponse>>
CachingAudioSource::answerFromDownload(AudioDownload &download, std::optional<qint64> start,
                                       std::optional<qint64> end) const
{
    const qint64 s = start.value_or(0);
    const qint64 progress = download.progress();
    const std::optional<qint64> length = download.sourceLength();
    std::optional<qint64> e = end;
    if (length) {
        if (start && s >= *length) {
            AudioSourceResponse answer;
            answer.rangeNotSatisfiable = true;
            answer.sourceLength = length;
            return answer;
        }
        e = std::min(e.value_or(*length), *length);
    } else if (e && *e > progress) {
        // Of a stream of unknown length only the bytes on disk are sure to
        // exist: an end past them is no promise of more.
        e.reset();
    }
    if (s >= progress && s > 0)
        return std::nullopt;
    // A start beyond 0 of an unknown length gets what is on disk now: a range
    // needs its last byte.
    if (!e && s > 0)
        e = progress;
    auto *body = new FileAudioBody(download.partPath(), s, e, &download);
    if (auto failure = body->failure()) {
        delete body;
        return Result<AudioSourceResponse>(*failure);
    }
    AudioSourceResponse answer;
    answer.sourceLength = start ? length : std::nullopt;
    answer.contentLength = e ? std::optional<qint64>(std::max<qint64>(0, *e - s)) : std::nullopt;
    answer.offset = start;
    answer.contentType = download.contentType();
    answer.body = shareBody(body);
    return Result<AudioSourceResponse>(std::move(answer));
}

QCoro::Task<Result<AudioSourceResponse>> CachingAudioSource::fetchRange(AudioDownload *download, qint64 start,
                                                                        std::optional<qint64> end)
{
    QPointer<CachingAudioSource> self(this);
    HeaderList headers = m_headers;
    const QByteArray range = "bytes=" + QByteArray::number(start) + '-'
                             + (end ? QByteArray::number(*end - 1) : QByteArray());
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [](const auto &h) { return h.first.compare("range", Qt::CaseInsensitive) == 0; }),
                  headers.end());
    headers.append({"range", range});
    const std::optional<qint64> sourceLength = download->sourceLength();
    const QString contentType = download->contentType();
    if (!m_proxy)
        co_return Failure::cancelled();
    QPointer<HttpStream> stream = openOriginRequest(m_proxy->http(), m_origin, headers);
    // The body owns the stream, and this frame the body: the stream lives
    // until it has opened (or ended) and said so.
    std::shared_ptr<AudioBody> body = shareBody(new ReplyAudioBody(stream));
    if (!stream->isOpened()) {
        NextSignal opened(stream.data(), &HttpStream::opened);
        co_await opened;
    }
    if (!self || !stream)
        co_return Failure::cancelled();
    if (stream->failure() && stream->status() == 0)
        co_return *stream->failure();
    const int status = stream->status();
    if (status != 206)
        co_return Failure::httpStatus(status, QStringLiteral("HTTP Status Error: %1").arg(status));
    AudioSourceResponse answer;
    answer.sourceLength = sourceLength;
    // The origin's own count where it gives one: the end asked for may lie
    // past the end of a stream of unknown length.
    if (const auto sent = stream->contentLength())
        answer.contentLength = sent;
    else if (end)
        answer.contentLength = *end - start;
    answer.offset = start;
    answer.contentType = contentType;
    answer.body = body;
    co_return answer;
}

} // namespace lumora
