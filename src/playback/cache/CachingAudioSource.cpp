#include "playback/cache/CachingAudioSource.h"

#include "playback/cache/AudioDownload.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/cache/FileAudioBody.h"
#include "playback/cache/ReplyAudioBody.h"
#include "playback/cache/SignalWait.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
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
    if (start && *start >= length) {
        answer.rangeNotSatisfiable = true;
        answer.sourceLength = length;
        return answer;
    }
    const qint64 s = start.value_or(0);
    const qint64 e = end ? std::min(*end, length) : length;
    auto *body = new FileAudioBody(m_cachePath, s, e, nullptr);
    if (auto failure = body->failure()) {
        delete body;
        return *failure;
    }
    answer.sourceLength = start ? std::optional<qint64>(length) : std::nullopt;
    answer.contentLength = e - s;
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
        while (download && !download->settled() && self)
            co_await SignalWait(download.data(), &AudioDownload::stateChanged, std::chrono::milliseconds(500));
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

        const qint64 s = start.value_or(0);
        const auto length = download->sourceLength();
        if (start && length && s >= *length) {
            AudioSourceResponse answer;
            answer.rangeNotSatisfiable = true;
            answer.sourceLength = length;
            co_return answer;
        }
        std::optional<qint64> e = end;
        if (length)
            e = e ? std::min(*e, *length) : *length;
        if (s < download->progress() || s == 0) {
            // A start of an unknown length beyond 0 gets what is on disk now:
            // a range needs its last byte.
            if (!e && s > 0)
                e = download->progress();
            auto *body = new FileAudioBody(download->partPath(), s, e, download);
            if (auto failure = body->failure()) {
                delete body;
                co_return *failure;
            }
            AudioSourceResponse answer;
            answer.sourceLength = start ? length : std::nullopt;
            answer.contentLength = e ? std::optional<qint64>(*e - s) : std::nullopt;
            answer.offset = start;
            answer.contentType = download->contentType();
            answer.body = shareBody(body);
            co_return answer;
        }
        co_return co_await fetchRange(download, s, e);
    }
    co_return Failure::other(QStringLiteral("the cache file keeps disappearing"));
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
    QNetworkReply *reply = openOriginRequest(m_proxy->network(), m_origin, headers);
    auto guarded = shareBody(new ReplyAudioBody(reply));
    // Wait for the head (or the end) of the answer.
    // (finished() without a head, as on a refused connection, is seen by the
    // time-out round.)
    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && self)
        co_await SignalWait(reply, &QNetworkReply::metaDataChanged, std::chrono::milliseconds(50));
    if (!self)
        co_return Failure::cancelled();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 206) {
        if (status == 0)
            co_return Failure::network(reply->errorString());
        co_return Failure::httpStatus(status, QStringLiteral("HTTP Status Error: %1").arg(status));
    }
    AudioSourceResponse answer;
    answer.sourceLength = sourceLength;
    answer.contentLength = end ? std::optional<qint64>(*end - start) : std::nullopt;
    answer.offset = start;
    answer.contentType = contentType;
    answer.body = guarded;
    co_return answer;
}

} // namespace lumora
