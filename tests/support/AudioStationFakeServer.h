#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace lumora::test {

// A loopback stand-in for a Synology AudioStation server, answering as
// Synology's web API guide and the public clients (SynologyDotNet,
// synology-api, py-synologydsm-api, DS-audio's web calls) show. It answers
// "query.cgi" with its API table (paths that are not the obvious ones, so a
// client must read the table), logs in through "SYNO.API.Auth" with a
// session id and cookies, can ask for a one-time code (403 with a token;
// the second step re-sends the password with "otp_code"), and serves songs,
// albums, artists and playlists from its library. A list without "limit"
// gives the server's own default page (`defaultPage`), playlist songs come
// in pages of at most 500, an unknown "sort_by" is ignored (and noted in
// `ignoredSorts`). A library call without the current session as "_sid"
// gets error 119; the cookie alone does not do.
class AudioStationFakeServer : public QObject {
    Q_OBJECT
public:
    struct Playlist {
        QString id;
        QString name;
        QStringList songIds;
    };

    explicit AudioStationFakeServer(QObject *parent = nullptr);

    bool listen() { return m_http.listen(); }
    FakeHttpServer &http() { return m_http; }
    QUrl address() const { return m_http.baseUrl(); }

    // Where each API lives below "/webapi/".
    QJsonObject apiTable() const;
    QString pathOf(const QString &api) const;
    // The requests that named this API (query or form).
    QList<FakeRequest> requestsFor(const QString &api, const QString &method = {}) const;
    // Query and form fields of a request, merged.
    static QUrlQuery fields(const FakeRequest &request);

    // Account.
    QString account = QStringLiteral("alice");
    QString password = QStringLiteral("secret");
    bool otpRequired = false;
    QString otpCode = QStringLiteral("123456");
    QString otpToken = QStringLiteral("otp-token-7");
    QString deviceId = QStringLiteral("did-abc");   // given out at a login with "enable_device_token"
    bool trustDevice = true;                        // a known device_id skips the code
    bool otpWantsToken = false;                     // the second step wants the token, not the password
    QString deviceKey = QStringLiteral("did");      // "device_id" in the replies of login version 7
    bool loginBroken = false;                       // every login answers error 400
    int logins = 0;
    int infoQueries = 0;
    QString sessionId() const { return m_sid; }
    void expireSession() { m_sid.clear(); }

    int pingStatus = 200;
    int maxPlaylistPage = 500;
    int defaultPage = 100;         // a list asked for without "limit"
    QStringList ignoredSorts;
    int failPlaylistPageAt = -1;   // the playlist page at this offset answers HTTP 500

    // Library, in the server's JSON form.
    QList<QJsonObject> songs;
    QList<QJsonObject> albums;
    QList<QJsonObject> artists;
    QList<Playlist> playlists;
    QHash<QString, QString> lyrics;          // song id -> lyric text
    QJsonArray lyricSearchResults;
    Playlist *playlist(const QString &id);

    static QJsonObject songItem(const QString &id, const QString &title, const QString &album,
                                const QString &artist, int position = 0);
    static QJsonObject albumItem(const QString &name, const QString &albumArtist);
    static QJsonObject artistItem(const QString &name);

private:
    FakeResponse dispatch(const FakeRequest &request);
    FakeResponse login(const QUrlQuery &f);
    FakeResponse songApi(const QUrlQuery &f);
    FakeResponse playlistApi(const QUrlQuery &f);
    bool sessionValid(const QUrlQuery &f) const;
    QJsonArray page(const QList<QJsonObject> &items, const QUrlQuery &f, const QStringList &sorts);

    FakeHttpServer m_http;
    QString m_sid;
    int m_nextId = 1;
};

} // namespace lumora::test
