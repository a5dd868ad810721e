#pragma once

#include "server/ServerApi.h"
#include "server/http/HttpClient.h"
#include "server/mediabrowser/MediaBrowserMapping.h"
#include "server/mediabrowser/MediaBrowserRoutes.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace lumora {

// The common body of the two servers that speak the MediaBrowser API
// (Jellyfin and Emby): a "MediaBrowser" authorization header with the token
// of "Users/AuthenticateByName" on every request, JSON item replies. The
// subclasses fix the flavour; every difference between the two is asked of
// flavor() here.
//
// A request that the server refuses with 401 (the stored token expired or
// was revoked) logs in once more and is sent again, so that a read never
// passes a refused token off as an empty library.
class MediaBrowserApi : public ServerApi {
    Q_OBJECT
public:
    MediaBrowserApi(ServerApiContext context, MediaBrowserFlavor flavor, QObject *parent = nullptr);
    ~MediaBrowserApi() override;

    MediaBrowserFlavor flavor() const { return m_flavor; }
    HttpClient &http() override { return *m_http; }

    void configure(const QString &address, const QString &password, const QString &userName,
                   ConfigureOptions options = {}) override;
    QCoro::Task<Result<LoginResult>> login(QString urlPrefix = QString()) override;
    QCoro::Task<Status> ensureLoggedIn(PingOptions options = {}) override;
    QCoro::Task<Result<ServerStatus>> getServerStatus() override;
    // The scan part of the status: the library refresh task's state.
    QCoro::Task<Result<ScanStatus>> getLibraryScanState();

    QCoro::Task<Result<QList<Song>>> getSongsPage(int start, int end, AlbumListType listType,
                                                  bool starredOnly = false) override;
    QCoro::Task<Result<QList<Album>>> getAlbumsPage(int start, int end, AlbumListType listType) override;
    QCoro::Task<Result<QList<Artist>>> getArtists() override;
    QCoro::Task<Result<std::optional<Song>>> getSong(QString songId) override;
    QCoro::Task<Result<QList<Song>>> getPlaylistSongs(QString playlistId) override;
    QCoro::Task<Result<QString>> createPlaylist(QString name, QStringList songIds = {}) override;
    QCoro::Task<Status> updatePlaylist(QString playlistId, PlaylistUpdate update) override;
    QCoro::Task<Status> deletePlaylist(QString playlistId) override;
    QCoro::Task<Status> star(std::optional<QString> itemId) override;
    QCoro::Task<Status> unstar(std::optional<QString> itemId) override;
    QCoro::Task<Result<QList<Song>>> getStarredSongs() override;
    QCoro::Task<Result<std::optional<ArtistInfo>>> getArtistInfo(QString artistId) override;
    QCoro::Task<Result<QList<Song>>> getSimilarSongs(QString songId, int count) override;
    // `artist` is the artist's id on these servers.
    QCoro::Task<Result<QList<Song>>> getTopSongs(QString artist, int count) override;
    QCoro::Task<Status> scrobble(QString songId, qint64 timeMs, bool submission = true) override;
    QCoro::Task<Status> deleteSongs(QStringList itemIds) override;

    QString streamUrl(const QString &songId, AudioQuality quality) const override;
    QString coverUrl(const QString &itemId, const QString &album = QString(), const QString &artist = QString(),
                     const QString &type = QStringLiteral("cover")) const override;
    QMap<QString, QString> requestHeaders() const override;

    // MediaBrowser Client="…", Device="…", DeviceId="…", Version="…"[, Token="…"]:
    // each value percent-encoded as the server decodes it, so that quotes and
    // commas in a host name cannot break the header; a missing value reads
    // "null"; the token once there is one.
    QString authorizationHeader() const;
    // The name this machine goes by on the server: its host name.
    static QString deviceName();
    // The item routes of the server's kind and version.
    const MediaBrowserRoutes &routes() const { return m_routes; }
    // The "datePlayed" value of a play at `timeMs` (ms since the epoch).
    QString datePlayedText(qint64 timeMs) const;

    // The stream rate of a quality; nothing for origin.
    static std::optional<QString> audioBitRate(AudioQuality quality);

Q_SIGNALS:
    // A login ended (either way); requests waiting for it go on.
    void loginSettled();

protected:
    // The user's id in paths ("Users/" + userId() + ...).
    QString userId() const;
    QString token() const;
    bool hasCredentials() const;

    // An authorized request, built afresh for each attempt (the user id in
    // its path may change with a login). Non-2xx is a failure.
    QCoro::Task<Result<HttpResponse>> call(std::function<HttpRequest()> build);
    // call() whose 200 reply must be a JSON object.
    QCoro::Task<Result<QJsonObject>> callJson(std::function<HttpRequest()> build);
    QCoro::Task<Result<QJsonObject>> getJson(QString path, QueryItems query = {});
    QCoro::Task<Result<QList<SongList>>> playlistItems(QueryItems query);

    // Fields lists that the two kinds ask for.
    QString songFields() const;
    // The songs of an item-list reply; a failed request or a bad row is
    // logged with the prefix and handed on.
    Result<QList<Song>> songsOf(const Result<QJsonObject> &reply, const QString &failurePrefix) const;
    // A synchronisation page: the reply's items mapped in slices through
    // `map(item, now)`, a failure logged under `failurePrefix`.
    template <typename T, typename Map>
    QCoro::Task<Result<QList<T>>> pageItems(Result<QJsonObject> reply, QString failurePrefix, Map map);

    // Whether the object is being destroyed: a coroutine resuming then
    // touches nothing more.
    bool closing() const { return m_closing; }

private:
    QCoro::Task<Status> freshLogin(QString refusedToken);
    // Reads the server's version from "System/Info" and picks its routes;
    // until it is known (or when it cannot be read) the old routes serve.
    // The version read, "" when none (Emby needs none).
    QCoro::Task<QString> learnServerVersion(QString urlPrefix);
    void useServerVersion(const QString &version);
    // login(), with a refused login as a failure (HTTP 401).
    QCoro::Task<Status> loginOrFailure(QString urlPrefix);
    QCoro::Task<Status> renamePlaylist(QString playlistId, QString name);
    HttpRequest authorized(HttpRequest request) const;

    MediaBrowserFlavor m_flavor;
    QMap<QString, QString> m_credentials; // "Username", "Pw"
    bool m_loginRunning = false;
    bool m_closing = false;
    MediaBrowserRoutes m_routes;
    // Whether m_routes follows the server's own version (read at login or
    // kept from it).
    bool m_routesKnown = false;
    // Declared last: destroyed first, so requests in flight end while the
    // rest of the object is still whole.
    std::unique_ptr<HttpClient> m_http;
};

} // namespace lumora
