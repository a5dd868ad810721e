#include "playback/cache/AudioDownload.h"

#include "core/Log.h"
#include "playback/cache/NonAudioReply.h"

#include "server/http/HttpStream.h"
#include "server/http/SecretMask.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace lumora {

namespace {
constexpr qint64 kMaxRejectedBody = 64 * 1024;
constexpr qint64 kReadBuffer = 1024 * 1024;

bool writeTextFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return file.commit();
}
} // namespace

AudioDownload::AudioDownload(HttpClient &http, QUrl origin, HeaderList headers, QString cachePath, QObject *parent)
    : QObject(parent), m_http(http), m_origin(std::move(origin)), m_headers(std::move(headers)),
      m_cachePath(std::move(cachePath)), m_part(m_cachePath + QStringLiteral(".part"))
{
}

AudioDownload::~AudioDownload()
{
    closeReply();
}

void AudioDownload::start()
{
    logDetail(QStringLiteral("开始缓存音频：%1").arg(maskedUrl(m_origin)));
    m_stream = openOriginRequest(m_http, m_origin, m_headers, this);
    // A bounded read buffer: a fast origin then waits for the disk instead
    // of piling the song up in memory.
    m_stream->setReadBufferSize(kReadBuffer);
    connect(m_stream, &HttpStream::opened, this, &AudioDownload::onOpened);
    connect(m_stream, &HttpStream::readyRead, this, &AudioDownload::onReadyRead);
    connect(m_stream, &HttpStream::finished, this, &AudioDownload::onFinished);
}

void AudioDownload::stop()
{
    closeReply();
    m_part.close();
    if (m_state == State::Connecting || m_state == State::Receiving) {
        m_failure = Failure::cancelled(QStringLiteral("download stopped"));
        setState(State::Failed);
    }
}

void AudioDownload::closeReply()
{
    if (!m_stream)
        return;
    HttpStream *stream = m_stream;
    m_stream = nullptr;
    stream->disconnect(this);
    // Deleted from the next turn: we may be inside one of its signals.
    stream->deleteLater();
}

void AudioDownload::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AudioDownload::fail(Failure failure)
{
    if (m_state == State::Failed || m_state == State::Finished)
        return;
    closeReply();
    if (m_part.isOpen())
        m_part.close();
    QFile::remove(partPath());
    m_failure = std::move(failure);
    logDetail(QStringLiteral("音频缓存失败：%1，%2").arg(maskedUrl(m_origin), m_failure.describe()));
    setState(State::Failed);
}

// The head of the whole-file answer: status, length, type, and whether the
// body is audio at all.
bool AudioDownload::acceptHead()
{
    m_headSeen = true;
    const int status = m_stream->status();
    if (status != 200) {
        fail(Failure::httpStatus(status, QStringLiteral("HTTP Status Error: %1").arg(status)));
        return false;
    }
    const QByteArray replyType = m_stream->header("content-type").value_or(QByteArray());
    if (NonAudioReply::looksLikeNonAudio(replyType, m_stream->peek(64))) {
        m_rejected = true;
        m_rejectedType = replyType;
        return true; // collect the body for the server's message
    }

    if (const auto length = m_stream->contentLength()) {
        m_sourceLength = *length;
        m_originSentLength = true;
    } else if (const auto given = headerValue(m_headers, kContentLengthHeader)) {
        const QByteArray url = headerValue(m_headers, kRequestUrlHeader).value_or(QByteArray());
        if (url.contains("format=raw") || url.contains("static=true")) {
            bool ok = false;
            const qint64 n = given->trimmed().toLongLong(&ok);
            if (!ok || n < 0) {
                fail(Failure::malformed(QStringLiteral("x-content-length is not a length: %1")
                                            .arg(QString::fromLatin1(*given))));
                return false;
            }
            // A library that does not know the size says 0: no song is empty,
            // so that stays unknown rather than cutting every answer to nothing.
            if (n > 0)
                m_sourceLength = n;
        }
    }

    if (const auto accept = headerValue(m_headers, kAcceptHeader)) {
        m_contentType = *accept == "m4a" ? QStringLiteral("audio/mp4")
                                         : QStringLiteral("audio/") + QString::fromLatin1(*accept);
    } else {
        m_contentType = QString::fromLatin1(replyType);
    }

    QDir().mkpath(QFileInfo(m_cachePath).absolutePath());
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(Failure::io(QStringLiteral("cannot write %1: %2").arg(partPath(), m_part.errorString())));
        return false;
    }
    if (!writeTextFile(mimePath(), m_contentType.toUtf8()))
        logWarning(QStringLiteral("无法写入音频类型文件：%1").arg(mimePath()));
    m_progress = 0;
    m_percent = 0;
    setState(State::Receiving);
    return true;
}

// The head of the answer: a status other than 200 or a body that is no
// audio ends the download before anything is written. The first bytes may
// not have come with the head: the audio check then waits for them.
void AudioDownload::onOpened()
{
    if (!m_stream || m_headSeen || m_stream->failure())
        return;
    if (m_stream->status() == 200 && m_stream->bytesAvailable() == 0 && !m_stream->isFinished())
        return;
    acceptHead();
}

void AudioDownload::onReadyRead()
{
    if (!m_stream)
        return;
    if (!m_headSeen && !acceptHead())
        return;
    if (m_rejected) {
        m_rejectedBody += m_stream->read(std::max<qint64>(0, kMaxRejectedBody - m_rejectedBody.size()));
        m_stream->readAll(); // the rest says nothing more
        return;
    }
    const QByteArray chunk = m_stream->readAll();
    if (chunk.isEmpty())
        return;
    if (m_part.write(chunk) != chunk.size() || !m_part.flush()) {
        fail(Failure::io(QStringLiteral("cannot write %1: %2").arg(partPath(), m_part.errorString())));
        return;
    }
    m_progress += chunk.size();
    if (m_sourceLength) {
        const int percent = *m_sourceLength == 0 ? 100 : int(std::min<qint64>(100, m_progress * 100 / *m_sourceLength));
        if (percent != m_percent) {
            m_percent = percent;
            Q_EMIT downloadProgress(percent / 100.0);
        }
    }
    Q_EMIT progressed(m_progress);
}

void AudioDownload::onFinished()
{
    if (!m_stream)
        return;
    if (const auto failure = m_stream->failure()) {
        fail(*failure);
        return;
    }
    if (!m_headSeen && !acceptHead())
        return;
    onReadyRead();
    if (m_state == State::Failed)
        return;
    if (m_rejected) {
        m_rejectedBody += m_stream->read(std::max<qint64>(0, kMaxRejectedBody - m_rejectedBody.size()));
        QString message = NonAudioReply::serverMessage(m_rejectedType, m_rejectedBody);
        if (message.isEmpty())
            message = QStringLiteral("the server sent no audio");
        fail(Failure::server(0, message));
        return;
    }
    // Only a download with every byte becomes the cache file.
    const bool complete = !m_originSentLength || m_progress == *m_sourceLength;
    if (!complete) {
        fail(Failure::network(QStringLiteral("download ended after %1 of %2 bytes")
                                  .arg(m_progress)
                                  .arg(*m_sourceLength)));
        return;
    }
    if (m_sourceLength && *m_sourceLength != m_progress)
        logWarning(QStringLiteral("音频长度与资料库不符：%1 / %2").arg(m_progress).arg(*m_sourceLength));
    m_part.close();
    closeReply();
    QFile::remove(m_cachePath);
    if (!QFile::rename(partPath(), m_cachePath)) {
        fail(Failure::io(QStringLiteral("cannot rename %1").arg(partPath())));
        return;
    }
    if (!m_sourceLength || m_percent != 100)
        Q_EMIT downloadProgress(1.0);
    m_sourceLength = m_progress;
    logDetail(QStringLiteral("音频缓存完成：%1").arg(m_cachePath));
    setState(State::Finished);
}

} // namespace lumora
