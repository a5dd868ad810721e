#pragma once

#include "core/Result.h"
#include "playback/cache/OriginRequest.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace lumora {

class HttpClient;
class HttpStream;

// The one whole-file download of a cache file. Its bytes go into the partial
// file (cache path + ".part"), which becomes the cache file only when every
// byte has arrived; the MIME type goes into cache path + ".mime". Answers read
// the partial file while it grows (FileAudioBody), so one download serves any
// number of requests.
class AudioDownload : public QObject {
    Q_OBJECT
public:
    enum class State {
        Connecting, // request sent, no byte of audio yet
        Receiving,  // the partial file grows
        Finished,   // renamed to the cache file
        Failed,     // partial file deleted; failure() tells why
    };

    AudioDownload(HttpClient &http, QUrl origin, HeaderList headers, QString cachePath, QObject *parent = nullptr);
    ~AudioDownload() override;

    void start();
    // Stops without a result (the app ends): the partial file stays behind.
    void stop();

    State state() const { return m_state; }
    bool settled() const { return m_state != State::Connecting; }
    qint64 progress() const { return m_progress; }
    std::optional<qint64> sourceLength() const { return m_sourceLength; }
    QString contentType() const { return m_contentType; }
    const Failure &failure() const { return m_failure; }
    // The server sent something other than audio; failure() has its message.
    bool rejectedAsNonAudio() const { return m_rejected; }
    QString cachePath() const { return m_cachePath; }
    QString partPath() const { return m_cachePath + QStringLiteral(".part"); }
    QString mimePath() const { return m_cachePath + QStringLiteral(".mime"); }
    QUrl origin() const { return m_origin; }

Q_SIGNALS:
    void stateChanged();
    void progressed(qint64 progress);
    // 0.0 to 1.0 in whole-percent steps; 1.0 at the end when the length is unknown.
    void downloadProgress(double fraction);

private:
    void onOpened();
    void onReadyRead();
    void onFinished();
    bool acceptHead();
    void fail(Failure failure);
    void setState(State state);
    void closeReply();

    HttpClient &m_http;
    QUrl m_origin;
    HeaderList m_headers;
    QString m_cachePath;
    QPointer<HttpStream> m_stream;
    QFile m_part;
    State m_state = State::Connecting;
    qint64 m_progress = 0;
    std::optional<qint64> m_sourceLength;
    bool m_originSentLength = false;
    QString m_contentType;
    int m_percent = 0;
    bool m_rejected = false;
    QByteArray m_rejectedType;
    QByteArray m_rejectedBody;
    bool m_headSeen = false;
    Failure m_failure;
};

} // namespace lumora
