#pragma once

#include "support/SupysonicTokenFront.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace lumora::test {

// One audio file of the test library. The suffix of `path` picks the format
// (mp3, flac, ogg, wav); tags left empty are not written.
struct SupysonicTrack {
    QString path; // relative to the music folder, e.g. "Artist/Album/01.mp3"
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    int track = 0;
    int disc = 0;
    int year = 0;
    QString genre;
    QString lyrics; // embedded
    double seconds = 1.0;
    int frequency = 440;
};

// A real Subsonic server (supysonic) for a test: a temporary music folder of
// short generated, tagged audio files, a user, a scan, the server on a free
// loopback port, and a token front (SupysonicTokenFront) before it. The
// server's own outgoing requests go to a closed loopback port.
//
//     SupysonicServer server;
//     if (!SupysonicServer::unavailableReason().isEmpty()) QSKIP(...);
//     QVERIFY2(server.start(), qPrintable(server.errorText()));
//     api.configure(server.url().toString(), server.password(), server.userName());
class SupysonicServer {
public:
    SupysonicServer();
    ~SupysonicServer();
    SupysonicServer(const SupysonicServer &) = delete;
    SupysonicServer &operator=(const SupysonicServer &) = delete;

    // Why supysonic cannot run on this machine at all (a missing program or
    // Python module), or an empty text when it can.
    static QString unavailableReason();
    // Eight tracks by three artists on four albums, in mp3, flac and ogg; one
    // artist name in Chinese, two tracks with embedded lyrics.
    static QList<SupysonicTrack> defaultTracks();
    // The default tracks, then short generated ones ("Bench", ten to an
    // album) up to `count` in all: a large library for benchmarks and hand
    // checks.
    static QList<SupysonicTrack> generatedTracks(int count);

    void setTracks(QList<SupysonicTrack> tracks) { m_tracks = std::move(tracks); }
    const QList<SupysonicTrack> &tracks() const { return m_tracks; }
    void setUser(QString name, QString password);
    QString userName() const { return m_user; }
    // The user is the server's admin, and the server's scan daemon runs:
    // then the scan status answers (an idle scan counts 0) instead of
    // refusing a user who is no admin. Set before start().
    void setAdminWithDaemon(bool on) { m_adminWithDaemon = on; }
    QString password() const { return m_password; }

    // Builds the library and starts both servers; waits until ping answers
    // (at most `timeoutMs`). False with errorText() on any failure.
    bool start(int timeoutMs = 20000);
    void stop();
    QString errorText() const { return m_error; }

    // The token front: what a client that speaks token authentication uses.
    QUrl url() const { return m_front.baseUrl(); }
    // supysonic itself (password authentication only).
    QUrl directUrl() const;
    SupysonicTokenFront &front() { return m_front; }

    QString musicFolder() const;
    QString absolutePath(const QString &relativePath) const;
    // The server's own log (stdout and stderr).
    QString serverLog() const;

private:
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
             int timeoutMs = 30000);
    bool writeLibrary();
    bool waitForPing(int timeoutMs);
    bool startDaemon();
    void stopDaemon();
    static quint16 freePort();

    QTemporaryDir m_dir;
    QList<SupysonicTrack> m_tracks;
    QString m_user = QStringLiteral("lumora");
    QString m_password = QStringLiteral("S3cr3t-pa55&word");
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_daemon;
    bool m_adminWithDaemon = false;
    quint16 m_port = 0;
    SupysonicTokenFront m_front;
    QString m_error;
};

} // namespace lumora::test
