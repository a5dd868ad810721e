#pragma once

#include <QByteArray>
#include <QString>

namespace lumora {

// Servers answer a stream request that they cannot serve (a transcoding they
// cannot do, an expired login) with HTTP 200 and an XML, JSON, HTML or text
// body. Such a body must never be cached or played as audio.
class NonAudioReply {
public:
    // True when the content type or, for an unnamed or generic type, the first
    // bytes say that the body is markup, JSON or text.
    static bool looksLikeNonAudio(const QByteArray &contentType, const QByteArray &firstBytes);
    // The server's own message from such a body (the error element of an XML
    // or JSON envelope, else the text itself), short enough for a toast.
    static QString serverMessage(const QByteArray &contentType, const QByteArray &body);
};

} // namespace lumora
