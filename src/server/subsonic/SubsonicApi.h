#pragma once

#include "server/ServerApi.h"
#include "server/http/HttpClient.h"
#include "server/subsonic/SubsonicEnvelope.h"

#include <memory>

namespace lumora {

// Servers that speak the Subsonic REST protocol: salted token on every
// request (u, s, t), XML replies under "rest/".
class SubsonicApi : public ServerApi {
    Q_OBJECT
public:
    static QString apiVersion() { return QStringLiteral("1.15.0"); }

    explicit SubsonicApi(ServerApiContext context, QObject *parent = nullptr);
    ~SubsonicApi() override;

    ServerKind kind() const override { return ServerKind::subsonic; }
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

    struct SearchResult {
        QList<Song> songs;
        QList<Album> albums;
        QList<Artist> artists;
    };
    // search2 for songs only, "query" as given.
    QCoro::Task<Result<SearchResult>> search2(QString query, int count, int offset);

    // "v=..&c=..&u=..&s=..&t=..", the login info in this order, with a new
    // salt and token on each call.
    QString queryString() const;
    // The login info as query items: v, c, u, s, t first, then any other
    // key; a new salt and token on each call once the password is known.
    QueryItems authQuery() const;
    // Stream parameters of a quality: ("raw", "0") for origin, else the
    // transcoding format and 320/256/192/128.
    static QPair<QString, QString> streamParameters(AudioQuality quality, const QString &transcodeFormat);
    // A new random salt and its token, md5(password + salt), for one request
    // or one URL; every server that speaks this protocol signs this way.
    static QPair<QString, QString> freshSaltAndToken(const QString &password);
    // The login info's `keys` that it holds, in that order, as query items.
    // With the password at hand (and a user name), "s" and "t" are a new
    // salt and its token, so that a captured request or URL is good for
    // nothing else; without it (a restored session whose password is not at
    // hand) the stored pair is all there is.
    static QueryItems signedItems(const QVariantMap &info, const QStringList &keys, const QString &password);
    // "k1=v1&k2=v2.." over `keys` in order, each with its value in `items`
    // (empty when missing), the values query-encoded.
    static QString queryText(const QueryItems &items, const QStringList &keys);

private:
    // One GET with the login entries added; the reply must be a Subsonic
    // envelope without an error.
    QCoro::Task<Result<SubsonicEnvelope>> call(QString path, QueryItems params, bool isPing = false);
    Failure onFailure(const Failure &failure);
    // Whether a failed call says the server has no such method.
    static bool lacksMethod(const Failure &failure);

    // Whether this server wants an empty search query for "all songs":
    // some read the quoted empty phrase literally and find nothing.
    std::optional<bool> m_emptyQueryMatchesAll;
    // The password of the last configure call, never stored: each request
    // gets its own salt and token from it.
    QString m_password;
    // Declared last: destroyed first, so requests in flight end while the
    // rest of the object is still whole.
    std::unique_ptr<HttpClient> m_http;
};

} // namespace lumora
