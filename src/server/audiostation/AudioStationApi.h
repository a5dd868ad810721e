#pragma once

#include "server/ServerApi.h"
#include "server/http/HttpClient.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace lumora {

// Synology AudioStation: a login through "SYNO.API.Auth" (with an optional
// one-time code) gives a session id and cookies; the path of every web API
// comes from the "SYNO.API.Info" table; the library is read and changed
// through the "SYNO.AudioStation" APIs. A reply counts only with HTTP 200 and
// "success": true; its payload is "data".
class AudioStationApi : public ServerApi {
    Q_OBJECT
public:
    // A session lasts this long after its login.
    static constexpr int sessionSeconds = 600;
    static constexpr int playlistPageSize = 500;
    // Every list is read in pages of this many; the server's own default
    // page (when no "limit" is sent) is smaller and not documented.
    static constexpr int listPageSize = 500;

    explicit AudioStationApi(ServerApiContext context, QObject *parent = nullptr);
    ~AudioStationApi() override;

    ServerKind kind() const override { return ServerKind::audioStation; }
    HttpClient &http() override { return *m_http; }

    void configure(const QString &address, const QString &password, const QString &userName,
                   ConfigureOptions options = {}) override;
    // needOTP when the server wants a one-time code: configure() again with
    // the code, then login().
    QCoro::Task<Result<LoginResult>> login(QString urlPrefix = QString()) override;
    // Logs in again when the session is missing or expired; a re-login that
    // does not succeed is a failure, whatever the ping says.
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
    // Replaces a range (rangeOffset/rangeCount with songIdsToAdd as the new
    // contents), appends songIdsToAdd, removes entriesToRemove (positions)
    // and renames, each part that is given; fails when any part fails.
    QCoro::Task<Status> updatePlaylist(QString playlistId, PlaylistUpdate update) override;
    QCoro::Task<Status> deletePlaylist(QString playlistId) override;
    QCoro::Task<Result<QList<LyricResult>>> getLyrics(LyricQuery query) override;

    QString streamUrl(const QString &songId, AudioQuality quality) const override;
    QString coverUrl(const QString &itemId, const QString &album = QString(), const QString &artist = QString(),
                     const QString &type = QStringLiteral("cover")) const override;
    QMap<QString, QString> coverHeaders() const override { return requestHeaders(); }
    QMap<QString, QString> requestHeaders() const override;

    // The path of an API below "webapi/", from the server's table (read
    // once; a failed read is asked again next time).
    QCoro::Task<Result<QString>> resolveApiPath(QString api);
    // One page of songs as the server gives it ("songs", "total").
    QCoro::Task<Result<QJsonObject>> getSongPage(int end, QString sortKey = QStringLiteral("title"), int start = 0);
    QCoro::Task<Result<QList<LyricResult>>> searchLyrics(QString title, QString artist, int limit);

    std::optional<QString> sessionId() const { return m_sessionId; }
    std::optional<QString> cookieText() const { return m_cookies; }
    std::optional<QString> deviceId() const { return m_deviceId; }
    QDateTime sessionExpiry() const { return m_expiry; }
    const QMap<QString, QString> &loginParameters() const { return m_loginParams; }

    // The cookie text of a login reply: each value's part before its first
    // ";" followed by ";" ("id=abc;did=xyz;").
    static QString cookieTextOf(const QList<QByteArray> &setCookieValues);

Q_SIGNALS:
    void loginSettled();

private:
    enum class Method { Get, Post };
    struct Call {
        QString api;
        QueryItems params;
        Method method = Method::Get;
        bool cookieOnly = false; // the album list carries only the cookie header
    };
    // Resolves the API's path, sends, applies the reply rule and gives
    // "data". A session the server no longer knows leads to one fresh login.
    QCoro::Task<Result<QJsonObject>> callApi(Call call);
    QCoro::Task<Result<QJsonObject>> sendOnce(Call call);
    QCoro::Task<Status> freshLogin(std::optional<QString> staleSession);
    QCoro::Task<Result<HttpResponse>> postLogin(QString url, QMap<QString, QString> params);
    // Takes the session, device and cookies of a successful login reply.
    Result<LoginResult> acceptLogin(const HttpResponse &reply, const QJsonObject &data);
    // Every element of `listKey` from `start` on, page after page, until the
    // reply's "total" is reached.
    QCoro::Task<Result<QJsonArray>> allPages(Call call, QString listKey, int start);
    QCoro::Task<Status> replaceRange(QString playlistId, QString offset, QString count, QStringList songIds,
                                     QString failureText);
    bool sessionUsable() const;
    static QString songSortOf(AlbumListType type);
    QString apiPathOr(const QString &api, const QString &fallback) const;

    QMap<QString, QString> m_loginParams;
    QString m_password; // for later logins once a one-time code was used
    // The token of the reply that asked for a one-time code; sent in place of
    // the password only when the server refuses the password with the code.
    std::optional<QString> m_otpToken;
    std::optional<QString> m_sessionId;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_cookies;
    QDateTime m_expiry;
    std::optional<QJsonObject> m_apiTable;
    bool m_loginRunning = false;
    bool m_closing = false;
    // Declared last: destroyed first, so requests in flight end while the
    // rest of the object is still whole.
    std::unique_ptr<HttpClient> m_http;
};

} // namespace lumora
