#pragma once

#include "playback/cache/AudioBody.h"

#include <QPointer>

namespace lumora {

class HttpStream;

// The body of a ranged request to the origin, passed on without caching. The
// stream's read buffer is bounded, so the origin is only read as fast as the
// engine takes the bytes.
class ReplyAudioBody : public AudioBody {
    Q_OBJECT
public:
    // Takes ownership of the stream.
    explicit ReplyAudioBody(HttpStream *stream, QObject *parent = nullptr);

    QByteArray read(qint64 max) override;
    bool atEnd() const override;
    std::optional<Failure> failure() const override;

private:
    QPointer<HttpStream> m_stream;
};

} // namespace lumora
