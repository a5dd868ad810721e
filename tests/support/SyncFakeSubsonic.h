#pragma once

#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora::test {

struct FakeSubsonicSong {
    QString id, title, album, albumId, artist, artistId, path, suffix = QStringLiteral("mp3");
    int track = 1, discNumber = 1, year = 2020, duration = 200, bitRate = 320;
    qint64 size = 4'000'000;
    QDateTime created;
};

struct FakeSubsonicAlbum {
    QString id, name, artist, artistId;
    int year = 2020, songCount = 0, duration = 0;
    QDateTime created;
};

struct FakeSubsonicArtist {
    QString id, name;
    int albumCount = 0;
};

struct FakeSubsonicPlaylist {
    QString id, name, owner = QStringLiteral("admin");
    QStringList songIds;
    QDateTime created;
    // When its name or songs last changed (a real server moves it on every
    // change); unset means the creation time.
    QDateTime changed;
};

struct FakeSubsonicLibrary {
    QList<FakeSubsonicSong> songs;
    QList<FakeSubsonicAlbum> albums;
    QList<FakeSubsonicArtist> artists;
    QList<FakeSubsonicPlaylist> playlists;

    // A library made from a seed: `chineseEvery`-th songs carry Chinese tags.
    static FakeSubsonicLibrary generate(int songs, int albums, int artists, int playlists, int songsPerPlaylist,
                                        quint32 seed = 1, int chineseEvery = 3);
};

// A Subsonic server over FakeHttpServer: XML replies for the calls the
// synchronisation makes (ping, getScanStatus, search2, getAlbumList2,
// getIndexes, getPlaylists, getPlaylist), salted-token authentication, and a
// fault hook that may answer any request in place of the library.
class SyncFakeSubsonic : public QObject {
    Q_OBJECT
public:
    using Fault = std::function<std::optional<FakeResponse>(const FakeRequest &)>;

    SyncFakeSubsonic(QString user, QString password, QObject *parent = nullptr);

    bool listen() { return m_http.listen(); }
    QUrl baseUrl() const { return m_http.baseUrl(); }
    FakeHttpServer &http() { return m_http; }

    FakeSubsonicLibrary &library() { return m_library; }
    void setLibrary(FakeSubsonicLibrary library) { m_library = std::move(library); }
    void setFault(Fault fault) { m_fault = std::move(fault); }
    void setScanning(bool scanning) { m_scanning = scanning; }
    // A scan found the library changed: the folder index's change time
    // ("lastModified", seconds apart as a scan's) moves on.
    void markScanned() { m_lastModifiedMs += 1000; }
    // At most this many songs or albums a page, as servers that cap a page
    // answer (0: no cap).
    void setPageCap(int cap) { m_pageCap = cap; }
    // Time spent building replies, for the benchmark's breakdown.
    qint64 serverNanos() const { return m_serverNanos; }

    // The request's "rest/<name>" without a ".view" suffix.
    static QString methodOf(const FakeRequest &request);

private:
    FakeResponse handle(const FakeRequest &request);
    bool authorised(const FakeRequest &request) const;
    const FakeSubsonicSong *findSong(const QString &id);

    FakeHttpServer m_http;
    QString m_user, m_password;
    FakeSubsonicLibrary m_library;
    Fault m_fault;
    bool m_scanning = false;
    qint64 m_lastModifiedMs = 1700000000000;
    int m_pageCap = 0;
    qint64 m_serverNanos = 0;
    QHash<QString, qsizetype> m_songIndex;
};

} // namespace lumora::test
