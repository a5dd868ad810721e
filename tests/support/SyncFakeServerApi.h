/*
 * Stands in for a server backend whose behaviour a test sets through std::function hooks. A call
 * with a hook awaits it and returns its answer; without one, it returns a fixed default: login and
 * ping fail, while the status and library reads give default or empty values. Configure, login and
 * ping calls are also noted in public lists, before their hooks run, so a hook already sees its
 * own call recorded.
 */
#pragma once

#include "server/ServerApi.h"
#include "server/http/HttpClient.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace lumora::test {

// A backend whose answers the test scripts: pings and logins per address,
// library calls through hooks. Records every configure, ping and login.
// No Q_OBJECT: the support library's moc file must not pull the server layer
// into tests of other areas.
class SyncFakeServerApi : public ServerApi {
public:
    // The arguments of one configure() call, kept as they were passed.
    struct Configured {
        QString address, password, userName;
        ConfigureOptions options;
    };

    // The base gets an empty context, so the fake brings its own HttpClient; the reference from
    // http() stays valid as long as the fake lives.
    explicit SyncFakeServerApi(ServerKind kind = ServerKind::subsonic, QObject *parent = nullptr)
        : ServerApi(ServerApiContext{}, parent), m_kind(kind), m_http(std::make_unique<HttpClient>())
    {
    }

    ServerKind kind() const override { return m_kind; }
    HttpClient &http() override { return *m_http; }

    void configure(const QString &address, const QString &password, const QString &userName,
                   ConfigureOptions options = {}) override
    {
        configured << Configured{address, password, userName, options};
        // Set before the hook runs, so that onConfigure finds the backend already configured.
        setConfigured(true);
        if (onConfigure)
            onConfigure(configured.last());
    }
    QCoro::Task<Result<LoginResult>> login(QString urlPrefix = QString()) override
    {
        logins << urlPrefix;
        if (onLogin)
            co_return co_await onLogin(urlPrefix);
        // A login without a script ends as a login result of `failed`, not as a network Failure; a
        // test that needs the latter returns it from onLogin.
        co_return LoginResult::failed;
    }
    QCoro::Task<Status> ensureLoggedIn(PingOptions options = {}) override
    {
        pings << options.urlPrefix;
        if (onPing)
            co_return co_await onPing(options);
        // Without a script each address counts as unreachable, so a test has to name the ones that
        // answer, usually by looking at options.urlPrefix in onPing.
        co_return Failure::network(QStringLiteral("no route"));
    }
    QCoro::Task<Result<ServerStatus>> getServerStatus() override
    {
        if (onStatus)
            co_return co_await onStatus();
        co_return ServerStatus{};
    }
    // The hook sees just the range; the list type and the flag are dropped, so a test cannot tell
    // from it which order was asked for.
    QCoro::Task<Result<QList<Song>>> getSongsPage(int start, int end, AlbumListType, bool) override
    {
        if (onSongsPage)
            co_return co_await onSongsPage(start, end);
        co_return QList<Song>();
    }
    QCoro::Task<Result<QList<Album>>> getAlbumsPage(int start, int end, AlbumListType) override
    {
        if (onAlbumsPage)
            co_return co_await onAlbumsPage(start, end);
        co_return QList<Album>();
    }
    QCoro::Task<Result<QList<Artist>>> getArtists() override
    {
        if (onArtists)
            co_return co_await onArtists();
        co_return QList<Artist>();
    }
    // Has no hook: the lookup succeeds and finds no song.
    QCoro::Task<Result<std::optional<Song>>> getSong(QString) override { co_return std::optional<Song>(); }
    QCoro::Task<Result<QList<SongList>>> getPlaylists() override
    {
        if (onPlaylists)
            co_return co_await onPlaylists();
        co_return QList<SongList>();
    }
    QCoro::Task<Result<QList<Song>>> getPlaylistSongs(QString playlistId) override
    {
        if (onPlaylistSongs)
            co_return co_await onPlaylistSongs(playlistId);
        co_return QList<Song>();
    }
    // The playlist writes have no hooks and keep no record. They change nothing that
    // getPlaylists() returns, so a test that needs the effect has to script it there.
    QCoro::Task<Result<QString>> createPlaylist(QString, QStringList) override { co_return QString(); }
    QCoro::Task<Status> updatePlaylist(QString, PlaylistUpdate) override { co_return Status(); }
    QCoro::Task<Status> deletePlaylist(QString) override { co_return Status(); }
    QString streamUrl(const QString &, AudioQuality) const override { return {}; }
    QString coverUrl(const QString &, const QString &, const QString &, const QString &) const override { return {}; }

    // Lets a test put login info in place directly, without running login().
    void setFakeLoginInfo(QVariantMap info) { setLoginInfo(std::move(info), false); }

    // Hooks may be set or replaced between calls. A hook that is a coroutine lambda keeps its
    // captures inside the std::function, so it must not be replaced while one of its calls is
    // still suspended.
    std::function<void(const Configured &)> onConfigure;
    std::function<QCoro::Task<Result<LoginResult>>(QString)> onLogin;
    std::function<QCoro::Task<Status>(PingOptions)> onPing;
    std::function<QCoro::Task<Result<ServerStatus>>()> onStatus;
    std::function<QCoro::Task<Result<QList<Song>>>(int, int)> onSongsPage;
    std::function<QCoro::Task<Result<QList<Album>>>(int, int)> onAlbumsPage;
    std::function<QCoro::Task<Result<QList<Artist>>>()> onArtists;
    std::function<QCoro::Task<Result<QList<SongList>>>()> onPlaylists;
    std::function<QCoro::Task<Result<QList<Song>>>(QString)> onPlaylistSongs;

    QList<Configured> configured;
    QStringList pings;
    QStringList logins;

private:
    ServerKind m_kind;
    std::unique_ptr<HttpClient> m_http;
};

} // namespace lumora::test
