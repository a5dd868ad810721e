#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace lumora::test {

// A loopback stand-in for a Jellyfin or an Emby server: it keeps a small
// library (songs, albums, artists, playlists with entry ids, favourites),
// issues a token at "Users/AuthenticateByName" and refuses every other
// request without it. Emby mode serves everything below "/emby/", answers
// the playlist "add" with 200 and a body where Jellyfin answers 204, and
// serves lyrics through the subtitle stream. Tests override single paths
// through http().route(), which wins over the fake's own dispatch.
//
// As the public API describes the real servers: Jellyfin from 10.9 on takes
// the user's item routes as "/Items?userId=", "/Items/{id}?userId=",
// "/UserFavoriteItems/{id}?userId=" and "/UserPlayedItems/{id}?userId=" and
// no longer the "/Users/{userId}/..." ones; older Jellyfin and Emby know only
// those. The fake answers only the routes of the version it claims
// (serverVersion). Songs filter by artist ids through "artistIds" and by
// artist names through "artists". The authorization header is read as the
// server reads it: pairs split at commas, each value unquoted and
// percent-decoded.
class MediaBrowserFakeServer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Jellyfin, Emby };

    struct Playlist {
        QJsonObject item;                           // as GET /Users/{uid}/Items/{id} gives it
        QList<QPair<QString, QString>> entries;     // entry id, song id
    };

    explicit MediaBrowserFakeServer(Kind kind, QObject *parent = nullptr);

    bool listen() { return m_http.listen(); }
    FakeHttpServer &http() { return m_http; }
    // The server address as a user enters it: http://127.0.0.1:PORT/
    QUrl address() const { return m_http.baseUrl(); }
    // "" or "/emby": what every path of this server starts with.
    QString prefix() const { return m_kind == Kind::Emby ? QStringLiteral("/emby") : QString(); }
    Kind kind() const { return m_kind; }

    // Requests below the prefix, with the prefix cut off ("/Artists").
    QList<FakeRequest> requestsTo(const QString &path) const;
    QList<FakeRequest> requestsWithMethod(const QByteArray &method, const QString &path) const;

    // Account and tokens.
    QString username = QStringLiteral("alice");
    QString password = QStringLiteral("secret");
    QString userId = QStringLiteral("user-1");
    QString serverVersion = QStringLiteral("10.8.13");
    int logins = 0;
    bool loginRefused = false;           // every login answers 401
    int pageCap = 0;                     // item lists answer at most this many (0: as asked)
    void revokeTokens() { m_tokens.clear(); }
    void acceptToken(const QString &token) { m_tokens.insert(token); }
    QString lastIssuedToken() const { return m_lastToken; }

    // Library.
    QList<QJsonObject> songs;
    QList<QJsonObject> albums;
    QList<QJsonObject> artists;
    QList<Playlist> playlists;
    QSet<QString> favourites;
    QJsonArray scheduledTasks;
    QHash<QString, QJsonArray> lyricEvents;   // song id -> TrackEvents
    QStringList emptyViewIds;                 // Emby: further "playlists" views that hold nothing
    QStringList refusedViewIds;               // Emby: "playlists" views whose listing answers 500
    QList<QPair<QString, QString>> played;    // item id, datePlayed
    QStringList deletedItems;

    Playlist *playlist(const QString &id);

    // Item builders in the server's JSON form.
    static QJsonObject songItem(const QString &id, const QString &name, const QString &albumId,
                                const QString &album, const QString &artistId, const QString &artist);
    static QJsonObject albumItem(const QString &id, const QString &name, const QString &artistId,
                                 const QString &artist);
    static QJsonObject artistItem(const QString &id, const QString &name);
    static QJsonObject playlistItem(const QString &id, const QString &name);

    // The token the request carries in its authorization header (either
    // spelling), in "X-Emby-Token" or in the "api_key" query; "" when none.
    static QString tokenOf(const FakeRequest &request);
    // The pairs of the request's "MediaBrowser" authorization header.
    static QHash<QString, QString> authorizationOf(const FakeRequest &request);
    // Whether the claimed version takes the user in the query (Jellyfin 10.9+).
    bool currentRoutes() const;
    // "Fields" values of any request that the server's own list lacks.
    QStringList unknownFields;

private:
    FakeResponse dispatch(const FakeRequest &request);
    FakeResponse usersRoute(const FakeRequest &request, const QStringList &parts);
    FakeResponse listItems(const FakeRequest &request);
    FakeResponse playlistsRoute(const FakeRequest &request, const QStringList &parts);
    FakeResponse itemsRoute(const FakeRequest &request, const QStringList &parts);
    FakeResponse favoriteRoute(const FakeRequest &request, const QString &itemId);
    FakeResponse playedRoute(const FakeRequest &request, const QString &itemId);
    void noteFields(const FakeRequest &request);
    QJsonObject withUserData(QJsonObject item) const;
    QJsonObject findItem(const QString &id) const;

    Kind m_kind;
    FakeHttpServer m_http;
    QSet<QString> m_tokens;
    QString m_lastToken;
    int m_nextId = 1;
};

} // namespace lumora::test
