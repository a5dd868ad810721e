#include "playback/cache/ReplyAudioBody.h"

namespace lumora {

ReplyAudioBody::ReplyAudioBody(QNetworkReply *reply, QObject *parent) : AudioBody(parent), m_reply(reply)
{
    reply->setParent(this);
    reply->setReadBufferSize(1 << 20);
    connect(reply, &QNetworkReply::readyRead, this, &AudioBody::readyRead);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_finished = true;
        if (m_reply && m_reply->error() != QNetworkReply::NoError)
            m_failure = Failure::network(m_reply->errorString());
        Q_EMIT readyRead();
    });
    m_finished = reply->isFinished();
}

ReplyAudioBody::~ReplyAudioBody()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

QByteArray ReplyAudioBody::read(qint64 max)
{
    if (!m_reply)
        return {};
    return m_reply->read(max);
}

bool ReplyAudioBody::atEnd() const
{
    return !m_failure && m_finished && (!m_reply || m_reply->bytesAvailable() == 0);
}

} // namespace lumora
