/*
 * Passes an HttpStream through as an AudioBody: reads go straight to the stream, and both its
 * signals come out as readyRead.
 */
#include "playback/cache/ReplyAudioBody.h"

#include "server/http/HttpStream.h"

namespace lumora {

namespace {
constexpr qint64 kReadBuffer = 1 << 20;
}

ReplyAudioBody::ReplyAudioBody(HttpStream *stream, QObject *parent) : AudioBody(parent), m_stream(stream)
{
    stream->setParent(this);
    stream->setReadBufferSize(kReadBuffer);
    connect(stream, &HttpStream::readyRead, this, &AudioBody::readyRead);
    // The end wakes a waiting reader too, which then asks atEnd() and failure() what happened.
    connect(stream, &HttpStream::finished, this, &AudioBody::readyRead);
}

QByteArray ReplyAudioBody::read(qint64 max)
{
    return m_stream ? m_stream->read(max) : QByteArray();
}

bool ReplyAudioBody::atEnd() const
{
    // Unread bytes hold the end back, and a failed stream never reaches it.
    return m_stream && !m_stream->failure() && m_stream->isFinished() && m_stream->bytesAvailable() == 0;
}

std::optional<Failure> ReplyAudioBody::failure() const
{
    if (!m_stream)
        return Failure::cancelled(QStringLiteral("stream gone"));
    return m_stream->failure();
}

} // namespace lumora
