#pragma once

#include "server/ServerApi.h"
#include "server/http/HttpClient.h"
#include "server/navidrome/NavidromeLoginInfo.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace lumora {

// Navidrome: login through "auth/login", the native list API under "/api/"
// (bearer header, paged with _start/_end/_sort/_order) for the library, and
// the Subsonic JSON endpoints (a new salt and token on every call) for
// status, favourites, artist information, similar and top songs,
// scrobbling, streams and covers.
class NavidromeApi : public ServerApi {
    Q_OBJECT
public:
    static QString subsonicVersion() { return QStringLiteral("1.8.0"); }

    explicit NavidromeApi(ServerApiContext context, QObject *parent = nullptr);
    ~NavidromeApi() override;

    ServerKind kind() const override { return ServerKind::navidrome; }
    HttpClient &http() override { return *m_http; }

    void configure(const QString &address, const QString &password, const QString &userName,
                   ConfigureOptions options = {}) override;
    QCoro::Task<Result<LoginResult>> login(QString urlPrefix = QString()) override;
    QCoro::Task<Status> ensureLoggedIn(PingOptions options = {}) override;
    QCoro::Task<Result<ServerStatus>> getServerStatus() override;

    QCoro::Task<Result<QList<Song>>> getSongsPage(int start, int end, AlbumListType listType,
                                                  bool starredOnly = false) override;
    QCoro::Task<Result<QList<Album>>> getAlbumsPage(int start, int end, AlbumListType listType) override;
    QCoro::Task<Result<QList<Artist>>> getArtists() override;
    QCoro::Task<Result<std::optional<Song>>> getSong(QString songId) override;
    QCoro::Task<Result<QList<SongList>>> getPlaylists() override;
    QCoro::Task<Result<QList<Song>>> getPlaylistSongs(QString playlistId) override;
    QCoro::Task<Result<QString>> createPlaylist(QString name, QStringList songIds = {}) override;
    QCoro::Task<Status> updatePlaylist(QString playlistId, PlaylistUpdate update) override;
    QCoro::Task<Status> deletePlaylist(QString playlistId) override;
    QCoro::Task<Status> star(std::optional<QString> itemId) override;
    QCoro::Task<Status> unstar(std::optional<QString> itemId) override;
    QCoro::Task<Result<QList<Song>>> getStarredSongs() override;
    QCoro::Task<Result<QList<LyricResult>>> getLyrics(LyricQuery query) override;
    QCoro::Task<Result<std::optional<ArtistInfo>>> getArtistInfo(QString artistId) override;
    QCoro::Task<Result<QList<Song>>> getSimilarSongs(QString songId, int count) override;
    QCoro::Task<Result<QList<Song>>> getTopSongs(QString artistName, int count) override;
    QCoro::Task<Status> scrobble(QString songId, qint64 timeMs, bool submission = true) override;

    QString streamUrl(const QString &songId, AudioQuality quality) const override;
    QString coverUrl(const QString &itemId, const QString &album = QString(), const QString &artist = QString(),
                     const QString &type = QStringLiteral("cover")) const override;
    QMap<QString, QString> requestHeaders() const override;

    // "v=..&c=..&u=..&s=..&t=..&f=json" from the Subsonic query map, with a
    // new salt and token on each call once the password is known.
    QString queryString() const;
    QueryItems subsonicQuery() const;
    const std::optional<NavidromeLoginInfo> &session() const { return m_session; }
    QDateTime sessionExpiry() const { return m_expiry; }

private:
    // A native request ("/api/..."): JSON answers, the bearer header.
    QCoro::Task<Result<HttpResponse>> native(HttpRequest request);
    // A Subsonic JSON request: the query map added, the envelope unwrapped.
    QCoro::Task<Result<QJsonObject>> subsonic(QString path, QueryItems params);
    QCoro::Task<Status> ping(QString urlPrefix);
    // Sends `request`; when the server refuses the session, logs in once
    // more and sends it again. The refreshed token of the reply is kept.
    QCoro::Task<Result<HttpResponse>> sendRenewingSession(HttpRequest request, QString urlPrefix);
    void keepRefreshedToken(const HttpResponse &reply);

    QString m_userName;
    QString m_password; // in memory only: "auth/login", and the token of each Subsonic call
    std::optional<NavidromeLoginInfo> m_session;
    QDateTime m_expiry;
    // Declared last: destroyed first, so requests in flight end while the
    // rest of the object is still whole.
    std::unique_ptr<HttpClient> m_http;
};

} // namespace lumora
