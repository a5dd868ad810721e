#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/AlbumListType.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "server/ArtistInfo.h"
#include "server/LyricResult.h"
#include "server/ServerApiContext.h"
#include "server/ServerStatus.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>

#include <chrono>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace lumora {

class Clock;
class HttpClient;
struct HttpRequest;
struct HttpResponse;

// Named arguments of configure().
struct ConfigureOptions {
    bool clearLoginInfo = false;
    QString oneTimeCode; // AudioStation only
};

// Named arguments of ensureLoggedIn().
struct PingOptions {
    QString urlPrefix; // "" means the base URL (a backup line passes its own)
    bool skipLogin = false; // check only: ping without logging in
};

// Named arguments of updatePlaylist(); an update asks for one kind of change.
struct PlaylistUpdate {
    std::optional<QString> newName;
    QStringList songIdsToAdd;
    // Entries to remove: positions (decimal texts counted from 0) on Subsonic
    // and Navidrome, the server's entry ids on Jellyfin and Emby.
    QStringList entriesToRemove;
    // AudioStation: the range (offset, count as texts) that songIdsToAdd replace.
    std::optional<QString> rangeOffset;
    std::optional<QString> rangeCount;

    static PlaylistUpdate rename(QString name)
    {
        PlaylistUpdate u;
        u.newName = std::move(name);
        return u;
    }
    static PlaylistUpdate add(QStringList songIds)
    {
        PlaylistUpdate u;
        u.songIdsToAdd = std::move(songIds);
        return u;
    }
    static PlaylistUpdate remove(QStringList entries)
    {
        PlaylistUpdate u;
        u.entriesToRemove = std::move(entries);
        return u;
    }
};

// What getLyrics() is asked; each kind uses the fields it needs.
struct LyricQuery {
    QString songId;
    QString title;
    QString artist;
    QString mediaSourceId;
    int count = 1;

    static LyricQuery of(const Song &song)
    {
        return {song.id, song.title, song.artist, song.mediaSourceId.value_or(QString()), 1};
    }
};

// The one interface every caller talks to the server through; one object per
// server kind, for the app's lifetime (see ServerApiRegistry).
//
// Every request operation is a coroutine on the main event loop giving
// Result<...>: a failed request (network, time-out, HTTP status, the
// server's error, an unreadable reply) is a Failure, logged by the backend,
// never an empty list. Callers that only want an empty fallback use
// valueOr(...). An empty list is a real empty answer.
class ServerApi : public QObject {
    Q_OBJECT
public:
    static QString clientName() { return QStringLiteral("Lumora"); }
    // The longest silence a backend request waits through, so a server that
    // stops answering fails the request (and a running synchronisation)
    // instead of holding it for ever.
    static constexpr std::chrono::seconds replySilenceTimeout{60};

    explicit ServerApi(ServerApiContext context, QObject *parent = nullptr);
    ~ServerApi() override;

    virtual ServerKind kind() const = 0;
    bool isConfigured() const { return m_configured; }
    // What a login returned (tokens, salts, session, device id), mirrored
    // into the server configuration.
    const QVariantMap &loginInfo() const { return m_loginInfo; }
    virtual HttpClient &http() = 0;

    // Points the backend at a server: base URL (address ends with "/"),
    // credentials in the form its login needs. No request is made.
    virtual void configure(const QString &address, const QString &password, const QString &userName,
                           ConfigureOptions options = {}) = 0;
    // A request failure is a Failure; a server that refuses the credentials
    // answers LoginResult::failed.
    virtual QCoro::Task<Result<LoginResult>> login(QString urlPrefix = QString()) = 0;
    // Logs in again when the session is missing or expired (unless
    // skipLogin), then pings with its own short time-outs (1 s connect, 3 s
    // send and receive; other requests in flight keep theirs). Ok when the
    // server answered the ping with HTTP 200.
    virtual QCoro::Task<Status> ensureLoggedIn(PingOptions options = {}) = 0;
    // A value with what could be read when some of its requests failed; a
    // Failure only when none could be read.
    virtual QCoro::Task<Result<ServerStatus>> getServerStatus() = 0;

    // Songs from `start` up to `end` (exclusive), in the kind's order for
    // that list type. starredOnly: Jellyfin, Emby, Navidrome.
    virtual QCoro::Task<Result<QList<Song>>> getSongsPage(int start, int end, AlbumListType listType,
                                                          bool starredOnly = false) = 0;
    virtual QCoro::Task<Result<QList<Album>>> getAlbumsPage(int start, int end, AlbumListType listType) = 0;
    virtual QCoro::Task<Result<QList<Artist>>> getArtists() = 0;
    // Nothing when the server has no such song.
    virtual QCoro::Task<Result<std::optional<Song>>> getSong(QString songId) = 0;
    virtual QCoro::Task<Result<QList<SongList>>> getPlaylists() = 0;
    virtual QCoro::Task<Result<QList<Song>>> getPlaylistSongs(QString playlistId) = 0;
    // The new playlist's id.
    virtual QCoro::Task<Result<QString>> createPlaylist(QString name, QStringList songIds = {}) = 0;
    virtual QCoro::Task<Status> updatePlaylist(QString playlistId, PlaylistUpdate update) = 0;
    virtual QCoro::Task<Status> deletePlaylist(QString playlistId) = 0;

    // Kinds without these answer an Unsupported failure or the empty value.
    virtual QCoro::Task<Status> star(std::optional<QString> itemId);
    virtual QCoro::Task<Status> unstar(std::optional<QString> itemId);
    virtual QCoro::Task<Result<QList<Song>>> getStarredSongs();
    virtual QCoro::Task<Result<QList<LyricResult>>> getLyrics(LyricQuery query);
    // Biography and similar artists; nothing when the server has none.
    virtual QCoro::Task<Result<std::optional<ArtistInfo>>> getArtistInfo(QString artistId);
    virtual QCoro::Task<Result<QList<Song>>> getSimilarSongs(QString songId, int count);
    virtual QCoro::Task<Result<QList<Song>>> getTopSongs(QString artistName, int count);
    // Reports one play; timeMs is what the caller passes (ms since the epoch).
    virtual QCoro::Task<Status> scrobble(QString songId, qint64 timeMs, bool submission = true);
    virtual QCoro::Task<Status> deleteSongs(QStringList itemIds);

    // URL builders; no request is made.
    virtual QString streamUrl(const QString &songId, AudioQuality quality) const = 0;
    // type: "cover" (default), "artist" or "getsongcover"; "" for any other type.
    virtual QString coverUrl(const QString &itemId, const QString &album = QString(),
                             const QString &artist = QString(), const QString &type = QStringLiteral("cover")) const = 0;
    // Headers for cover downloads.
    virtual QMap<QString, QString> coverHeaders() const { return {}; }
    // Headers (authorization, cookies) that every request to the server
    // carries; the caching source forwards them.
    virtual QMap<QString, QString> requestHeaders() const { return {}; }

Q_SIGNALS:
    // The login info changed (a login or a configure call).
    void loginInfoChanged();

protected:
    // The transcoding format for streams ("mp3" when not configured).
    QString transcodeFormat() const;
    const Clock &clock() const;
    void setConfigured(bool configured) { m_configured = configured; }
    void setLoginInfo(QVariantMap info, bool persist);
    QVariantMap &mutableLoginInfo() { return m_loginInfo; }
    const ServerApiContext &context() const { return m_context; }
    // Logs a failed operation ("prefix" + failure text, secrets masked) and
    // hands the failure on.
    static Failure logFailure(const QString &prefix, const Failure &failure);
    // The records of a page being mapped in slices (`mapping`), with a
    // failure logged as logFailure does; cancelled when the backend began
    // closing (`closing`, its flag) while the mapping gave the loop its turns.
    template <typename T>
    static QCoro::Task<Result<QList<T>>> mappedInTurns(QCoro::Task<Result<QList<T>>> mapping, QString prefix,
                                                       const bool &closing)
    {
        auto mapped = co_await mapping;
        if (closing)
            co_return Failure::cancelled();
        if (!mapped)
            co_return logFailure(prefix, mapped.failure());
        co_return mapped;
    }
    // A client on the context's network with the backends' common settings:
    // 10 s to connect, replySilenceTimeout, every request logged.
    std::unique_ptr<HttpClient> newHttpClient() const;
    // The ping's short time-outs (1 s connect, 3 s send and receive); other
    // requests keep theirs.
    static void setPingTimeouts(HttpRequest &request);
    // What a ping reply means: ok on HTTP 200, else the failure, logged.
    static Status pingStatus(const Result<HttpResponse> &reply);

private:
    ServerApiContext m_context;
    bool m_configured = false;
    QVariantMap m_loginInfo;
};

} // namespace lumora
