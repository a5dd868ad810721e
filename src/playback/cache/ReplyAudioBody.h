#pragma once

#include "playback/cache/AudioBody.h"

#include <QNetworkReply>
#include <QPointer>

namespace lumora {

// The body of a ranged request to the origin, passed on without caching. The
// reply's read buffer is bounded, so the origin is only read as fast as the
// engine takes the bytes.
class ReplyAudioBody : public AudioBody {
    Q_OBJECT
public:
    // Takes ownership of the reply.
    explicit ReplyAudioBody(QNetworkReply *reply, QObject *parent = nullptr);
    ~ReplyAudioBody() override;

    QByteArray read(qint64 max) override;
    bool atEnd() const override;
    std::optional<Failure> failure() const override { return m_failure; }

private:
    QPointer<QNetworkReply> m_reply;
    bool m_finished = false;
    std::optional<Failure> m_failure;
};

} // namespace lumora
