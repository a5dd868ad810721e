#include "server/navidrome/NavidromeApi.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "server/ServerHelpers.h"
#include "server/http/ErrorInfo.h"
#include "server/http/LoopTurns.h"
#include "server/http/SecretMask.h"
#include "server/navidrome/NavidromeParser.h"
#include "server/subsonic/SubsonicApi.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>

namespace lumora {

namespace {

// A page's records made a slice at a time, with turns of the event loop
// between, so that a large page does not hold the loop.
template <typename T, typename Map>
QCoro::Task<Result<QList<T>>> mapInTurns(QJsonArray items, Map map)
{
    QList<T> out;
    out.reserve(items.size());
    TurnSlice slice;
    for (const QJsonValue &v : std::as_const(items)) {
        if (slice.spent()) {
            co_await LoopTurns::ofThisThread().yieldTurn();
            slice.restart();
        }
        auto o = NavidromeParser::item(v);
        if (!o)
            co_return o.failure();
        auto r = map(o.value());
        if (!r)
            co_return r.failure();
        out << std::move(r).value();
    }
    co_return out;
}

} // namespace

using namespace std::chrono_literals;

namespace {

const QStringList &orderedQueryKeys()
{
    static const QStringList keys = {QStringLiteral("v"), QStringLiteral("c"), QStringLiteral("u"),
                                     QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("f")};
    return keys;
}

QByteArray jsonBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

constexpr auto kSessionLength = std::chrono::minutes(30);
// The counts these lists always ask for, whatever the caller passes.
constexpr int kSimilarSongCount = 3;
constexpr int kTopSongCount = 30;

// This install's own id, sent as "x-nd-client-unique-id"; made once and kept
// with the login information, so each install is its own client.
const QString kClientIdKey = QStringLiteral("clientUniqueId");

// Album lists are sorted by names the server maps ("name", "max_year",
// "recently_added", "random", ...); it drops any other, "title" among them,
// with a warning and pages come in no defined order.
QString albumSortOf(AlbumListType type)
{
    switch (type) {
    case AlbumListType::random:
        return QStringLiteral("random");
    case AlbumListType::recentAdd:
        return QStringLiteral("recently_added");
    case AlbumListType::title:
        break;
    }
    return QStringLiteral("name");
}

// The artist roles the library shows; without one the server lists every
// participant, composers and producers included.
const QStringList &shownArtistRoles()
{
    static const QStringList roles = {QStringLiteral("albumartist"), QStringLiteral("artist")};
    return roles;
}

} // namespace

NavidromeApi::NavidromeApi(ServerApiContext context, QObject *parent)
    : ServerApi(std::move(context), parent), m_http(newHttpClient())
{
    m_expiry = clock().now();
}

NavidromeApi::~NavidromeApi() = default;

QueryItems NavidromeApi::subsonicQuery() const
{
    // Not the one pair the login reply hands out: each call signs afresh.
    return SubsonicApi::signedItems(loginInfo(), orderedQueryKeys(), m_password);
}

QString NavidromeApi::queryString() const
{
    return SubsonicApi::queryText(subsonicQuery(), orderedQueryKeys());
}

QMap<QString, QString> NavidromeApi::requestHeaders() const
{
    QMap<QString, QString> headers;
    for (const auto &[name, value] : m_http->options().defaultHeaders.entries())
        headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return headers;
}

void NavidromeApi::configure(const QString &address, const QString &password, const QString &userName,
                             ConfigureOptions options)
{
    const QString clientId = loginInfo().value(kClientIdKey).toString();
    if (options.clearLoginInfo)
        setLoginInfo(clientId.isEmpty() ? QVariantMap() : QVariantMap{{kClientIdKey, clientId}}, true);
    if (clientId.isEmpty()) {
        QVariantMap info = loginInfo();
        info.insert(kClientIdKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
        setLoginInfo(std::move(info), true);
    }
    m_userName = userName;
    m_password = password;
    m_http->setBaseUrl(QUrl(address));
    setConfigured(true);
}

QCoro::Task<Result<LoginResult>> NavidromeApi::login(QString urlPrefix)
{
    if (m_userName.isEmpty() || m_password.isEmpty())
        co_return LoginResult::failed;
    const QJsonObject credentials{{QStringLiteral("username"), m_userName}, {QStringLiteral("password"), m_password}};
    HttpRequest request = HttpRequest::withBody("POST", urlPrefix + QStringLiteral("auth/login"), jsonBody(credentials));
    request.connectTimeout = 3s;
    request.sendTimeout = 3s;
    request.receiveTimeout = 3s;
    request.acceptAnyStatus = true;
    auto reply = co_await m_http->send(std::move(request));
    if (!reply)
        co_return logFailure(QStringLiteral("login error: "), reply.failure());
    if (reply->status != 200) {
        logError(QStringLiteral("login error: HTTP %1").arg(reply->status));
        // Only a refusal of the credentials is a failed login; any other
        // status means something else answered (a missing route, a proxy).
        if (reply->status == 401 || reply->status == 403)
            co_return LoginResult::failed;
        co_return Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status));
    }
    if (!reply->contentType().toLower().contains("application/json"))
        co_return logFailure(QStringLiteral("login error: "),
                             ErrorInfo::unreadable(QStringLiteral("content type \"%1\"")
                                                       .arg(QString::fromLatin1(reply->contentType()))));
    auto info = NavidromeParser::loginInfo(reply->body);
    if (!info)
        co_return logFailure(QStringLiteral("login error: "), info.failure());

    HttpHeaders &headers = m_http->options().defaultHeaders;
    headers.set("x-nd-authorization", "Bearer " + info->token.toUtf8());
    headers.set("x-nd-client-unique-id", loginInfo().value(kClientIdKey).toString().toUtf8());
    logDebug(QStringLiteral("默认请求头：\n") + maskedHeaders(headers));

    if (!loginInfo().contains(QStringLiteral("t"))) {
        QVariantMap filled = loginInfo();
        filled.insert(QStringLiteral("u"), info->username);
        filled.insert(QStringLiteral("t"), info->subsonicToken);
        filled.insert(QStringLiteral("s"), info->subsonicSalt);
        filled.insert(QStringLiteral("f"), QStringLiteral("json"));
        filled.insert(QStringLiteral("v"), subsonicVersion());
        filled.insert(QStringLiteral("c"), clientName());
        setLoginInfo(std::move(filled), true);
    }
    m_session = std::move(info).value();
    m_expiry = clock().now().addSecs(std::chrono::duration_cast<std::chrono::seconds>(kSessionLength).count());
    co_return LoginResult::success;
}

QCoro::Task<Status> NavidromeApi::ping(QString urlPrefix)
{
    HttpRequest request = HttpRequest::get(urlPrefix + QStringLiteral("api/keepalive/keepalive"));
    setPingTimeouts(request);
    auto replyTask = sendRenewingSession(std::move(request), urlPrefix);
    auto reply = co_await replyTask;
    co_return pingStatus(reply);
}

QCoro::Task<Status> NavidromeApi::ensureLoggedIn(PingOptions options)
{
    const bool sessionValid = m_session.has_value() && clock().now() < m_expiry;
    if (!sessionValid && !options.skipLogin) {
        if (m_userName.isEmpty())
            co_return Failure::other(QStringLiteral("缺少登录信息"));
        logInfo(QStringLiteral("登录过期，重新登录"));
        auto result = co_await login(options.urlPrefix);
        if (!result)
            co_return result.failure();
        if (result.value() != LoginResult::success)
            co_return Failure::other(QStringLiteral("登录失败"));
    }
    co_return co_await ping(options.urlPrefix);
}

void NavidromeApi::keepRefreshedToken(const HttpResponse &reply)
{
    // The server hands out a token with a later expiry on every call.
    const QByteArray token = reply.headerValue("x-nd-authorization").value_or(QByteArray()).trimmed();
    if (token.isEmpty() || !m_session)
        return;
    m_session->token = QString::fromUtf8(token);
    m_http->options().defaultHeaders.set("x-nd-authorization", "Bearer " + token);
}

QCoro::Task<Result<HttpResponse>> NavidromeApi::sendRenewingSession(HttpRequest request, QString urlPrefix)
{
    HttpRequest retry = request;
    auto firstTask = m_http->send(std::move(request));
    Result<HttpResponse> reply = co_await firstTask;
    // The server refuses a token it has let lapse (an admin may set a short
    // session time-out) with 401, as a failure or, for requests that accept
    // any status, as the reply: one new login with the kept credentials,
    // then the request once more.
    const bool refused = reply ? reply->status == 401
                               : reply.failure().kind == FailureKind::HttpStatus && reply.failure().code == 401;
    if (refused && m_session && !m_password.isEmpty()) {
        logInfo(QStringLiteral("会话已失效，重新登录"));
        auto loginTask = login(urlPrefix);
        auto relogin = co_await loginTask;
        if (relogin && *relogin == LoginResult::success) {
            auto againTask = m_http->send(std::move(retry));
            reply = co_await againTask;
        }
    }
    if (reply)
        keepRefreshedToken(*reply);
    co_return reply;
}

QCoro::Task<Result<HttpResponse>> NavidromeApi::native(HttpRequest request)
{
    request.headers.set("Accept", "application/json");
    auto replyTask = sendRenewingSession(std::move(request), QString());
    auto reply = co_await replyTask;
    co_return reply;
}

QCoro::Task<Result<QJsonObject>> NavidromeApi::subsonic(QString path, QueryItems params)
{
    HttpRequest request = HttpRequest::get(std::move(path), params + subsonicQuery());
    request.acceptAnyStatus = true;
    auto reply = co_await m_http->send(std::move(request));
    if (!reply)
        co_return reply.failure();
    auto response = NavidromeParser::subsonicResponse(reply->body);
    const bool success = reply->status >= 200 && reply->status < 300;
    if (!success && (response || response.failure().kind != FailureKind::ServerError))
        co_return Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status));
    co_return response;
}

QCoro::Task<Result<ServerStatus>> NavidromeApi::getServerStatus()
{
    const QueryItems songParams{{QStringLiteral("_end"), QStringLiteral("1")},
                                {QStringLiteral("_order"), QStringLiteral("ASC")},
                                {QStringLiteral("_sort"), QStringLiteral("title")},
                                {QStringLiteral("_start"), QStringLiteral("0")}};
    // Both requests go out together.
    auto scanTask = subsonic(QStringLiteral("rest/getScanStatus"), {});
    auto songTask = native(HttpRequest::get(QStringLiteral("/api/song"), songParams));
    auto scan = co_await std::move(scanTask);
    auto songs = co_await std::move(songTask);
    if (!scan && !songs) {
        logFailure(QStringLiteral("获取服务器状态失败: "), songs.failure());
        co_return logFailure(QStringLiteral("获取服务器状态失败: "), scan.failure());
    }
    ServerStatus status;
    if (scan) {
        auto parsed = NavidromeParser::scanStatus(scan.value());
        if (parsed)
            status = parsed.value();
        else
            logFailure(QStringLiteral("获取服务器状态失败: "), parsed.failure());
    } else {
        logFailure(QStringLiteral("获取服务器状态失败: "), scan.failure());
    }
    if (songs) {
        bool ok = false;
        const int total = songs->headerValue("X-Total-Count").value_or(QByteArray()).trimmed().toInt(&ok);
        status.scanStatus.count = ok ? total : 0;
    } else {
        logFailure(QStringLiteral("获取服务器状态失败: "), songs.failure());
    }
    co_return status;
}

QCoro::Task<Result<QList<Song>>> NavidromeApi::getSongsPage(int start, int end, AlbumListType listType,
                                                            bool starredOnly)
{
    QueryItems params{{QStringLiteral("_end"), QString::number(end)},
                      {QStringLiteral("_order"), QStringLiteral("ASC")},
                      {QStringLiteral("_sort"), albumListServerValue(listType, ServerKind::navidrome)},
                      {QStringLiteral("_start"), QString::number(start)}};
    if (starredOnly)
        params.append({QStringLiteral("starred"), QStringLiteral("true")});
    auto reply = co_await native(HttpRequest::get(QStringLiteral("/api/song"), params));
    if (!reply)
        co_return logFailure(QStringLiteral("歌曲列表获取失败："), reply.failure());
    auto items = NavidromeParser::array(reply->body);
    if (!items)
        co_return logFailure(QStringLiteral("歌曲列表获取失败："), items.failure());
    auto songs = co_await mapInTurns<Song>(items.value(), [](const QJsonObject &o) { return NavidromeParser::song(o); });
    if (!songs)
        co_return logFailure(QStringLiteral("歌曲列表获取失败："), songs.failure());
    co_return songs;
}

QCoro::Task<Result<QList<Song>>> NavidromeApi::getStarredSongs()
{
    co_return co_await getSongsPage(0, 0, AlbumListType::title, true);
}

QCoro::Task<Result<QList<Album>>> NavidromeApi::getAlbumsPage(int start, int end, AlbumListType listType)
{
    const QueryItems params{{QStringLiteral("_start"), QString::number(start)},
                            {QStringLiteral("_end"), QString::number(end)},
                            {QStringLiteral("_order"), QStringLiteral("DESC")},
                            {QStringLiteral("_sort"), albumSortOf(listType)}};
    auto reply = co_await native(HttpRequest::get(QStringLiteral("/api/album"), params));
    if (!reply)
        co_return logFailure(QStringLiteral("获取专辑列表失败: "), reply.failure());
    auto items = NavidromeParser::array(reply->body);
    if (!items)
        co_return logFailure(QStringLiteral("获取专辑列表失败: "), items.failure());
    const QDateTime now = clock().now();
    auto albums =
        co_await mapInTurns<Album>(items.value(), [now](const QJsonObject &o) { return NavidromeParser::album(o, now); });
    if (!albums)
        co_return logFailure(QStringLiteral("获取专辑列表失败: "), albums.failure());
    co_return albums;
}

QCoro::Task<Result<QList<Artist>>> NavidromeApi::getArtists()
{
    // The server filters by one role at a time; an artist of both roles
    // comes once.
    QList<Artist> all;
    QSet<QString> seen;
    for (const QString &role : shownArtistRoles()) {
        const QueryItems params{{QStringLiteral("_end"), QStringLiteral("0")},
                                {QStringLiteral("_order"), QStringLiteral("ASC")},
                                {QStringLiteral("_sort"), QStringLiteral("name")},
                                {QStringLiteral("_start"), QStringLiteral("0")},
                                {QStringLiteral("role"), role}};
        auto replyTask = native(HttpRequest::get(QStringLiteral("/api/artist"), params));
        auto reply = co_await replyTask;
        if (!reply)
            co_return logFailure(QStringLiteral("获取艺术家列表失败: "), reply.failure());
        auto artists = NavidromeParser::artists(reply->body);
        if (!artists)
            co_return logFailure(QStringLiteral("获取艺术家列表失败: "), artists.failure());
        for (Artist &a : *artists)
            if (!seen.contains(a.id)) {
                seen.insert(a.id);
                all << std::move(a);
            }
    }
    co_return all;
}

QCoro::Task<Result<QList<SongList>>> NavidromeApi::getPlaylists()
{
    const QueryItems params{{QStringLiteral("_start"), QStringLiteral("0")},
                            {QStringLiteral("_end"), QStringLiteral("0")},
                            {QStringLiteral("_sort"), QStringLiteral("name")}};
    auto reply = co_await native(HttpRequest::get(QStringLiteral("/api/playlist"), params));
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), reply.failure());
    auto lists = NavidromeParser::songLists(reply->body, clock().now());
    if (!lists)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
    co_return lists;
}

QCoro::Task<Result<QList<Song>>> NavidromeApi::getPlaylistSongs(QString playlistId)
{
    const QueryItems params{{QStringLiteral("_end"), QStringLiteral("0")},
                            {QStringLiteral("_order"), QStringLiteral("ASC")},
                            {QStringLiteral("_sort"), QStringLiteral("id")},
                            {QStringLiteral("_start"), QStringLiteral("0")},
                            {QStringLiteral("playlist_id"), playlistId}};
    const QString path = QStringLiteral("/api/playlist/") + encodeQueryComponent(playlistId) + QStringLiteral("/tracks");
    auto reply = co_await native(HttpRequest::get(path, params));
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌单失败: "), reply.failure());
    auto songs = NavidromeParser::playlistTracks(reply->body);
    if (!songs)
        co_return logFailure(QStringLiteral("获取歌单失败: "), songs.failure());
    co_return songs;
}

QCoro::Task<Result<std::optional<Song>>> NavidromeApi::getSong(QString songId)
{
    const QString path = QStringLiteral("/api/song/") + encodeQueryComponent(songId);
    auto reply = co_await native(HttpRequest::get(path));
    if (!reply) {
        if (reply.failure().kind == FailureKind::HttpStatus && reply.failure().code == 404)
            co_return std::optional<Song>();
        co_return logFailure(QStringLiteral("歌曲查询失败: "), reply.failure());
    }
    auto object = NavidromeParser::object(reply->body);
    if (!object)
        co_return logFailure(QStringLiteral("歌曲查询失败: "), object.failure());
    auto song = NavidromeParser::song(object.value());
    if (!song)
        co_return logFailure(QStringLiteral("歌曲查询失败: "), song.failure());
    if (song->id.isEmpty())
        co_return std::optional<Song>();
    co_return std::optional<Song>(std::move(song).value());
}

QCoro::Task<Result<QList<LyricResult>>> NavidromeApi::getLyrics(LyricQuery query)
{
    const QString path = QStringLiteral("/api/song/") + encodeQueryComponent(query.songId);
    auto reply = co_await native(HttpRequest::get(path));
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌词失败: "), reply.failure());
    auto object = NavidromeParser::object(reply->body);
    if (!object)
        co_return logFailure(QStringLiteral("获取歌词失败: "), object.failure());
    auto song = NavidromeParser::song(object.value());
    if (!song)
        co_return logFailure(QStringLiteral("获取歌词失败: "), song.failure());
    QList<LyricResult> out;
    if (!isNullOrBlank(song->lyric))
        out << LyricResult{song->title, song->artist, query.songId, *song->lyric};
    co_return out;
}

QCoro::Task<Result<QString>> NavidromeApi::createPlaylist(QString name, QStringList songIds)
{
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("comment"), QJsonValue::Null},
                           {QStringLiteral("public"), false}};
    auto reply = co_await native(HttpRequest::withBody("POST", QStringLiteral("/api/playlist"), jsonBody(body)));
    if (!reply)
        co_return logFailure(QStringLiteral("创建歌单失败: "), reply.failure());
    auto object = NavidromeParser::object(reply->body);
    if (!object)
        co_return logFailure(QStringLiteral("创建歌单失败: "), object.failure());
    const QJsonValue id = object->value(QStringLiteral("id"));
    if (!id.isString() || id.toString().isEmpty())
        co_return logFailure(QStringLiteral("创建歌单失败: "),
                             ErrorInfo::unreadable(QStringLiteral("the reply names no playlist id")));
    if (!songIds.isEmpty()) {
        PlaylistUpdate add;
        add.songIdsToAdd = songIds;
        Status added = co_await updatePlaylist(id.toString(), add);
        if (!added)
            co_return added.failure();
    }
    co_return id.toString();
}

QCoro::Task<Status> NavidromeApi::updatePlaylist(QString playlistId, PlaylistUpdate update)
{
    const QString base = QStringLiteral("/api/playlist/") + encodeQueryComponent(playlistId);
    // Every change asked for is made; the update fails when any of them does.
    std::optional<Failure> failed;
    if (!update.songIdsToAdd.isEmpty()) {
        const QJsonObject body{{QStringLiteral("ids"), QJsonArray::fromStringList(update.songIdsToAdd)}};
        auto reply = co_await native(HttpRequest::withBody("POST", base + QStringLiteral("/tracks"), jsonBody(body)));
        if (!reply)
            failed = logFailure(QStringLiteral("添加歌曲到歌单失败: "), reply.failure());
    }
    if (!update.entriesToRemove.isEmpty()) {
        // The server counts entries from 1.
        QueryItems ids;
        bool valid = true;
        for (const QString &entry : std::as_const(update.entriesToRemove)) {
            bool ok = false;
            const qint64 index = entry.trimmed().toLongLong(&ok);
            if (!ok || index < 0) {
                valid = false;
                failed = logFailure(QStringLiteral("从歌单中删除歌曲失败: "),
                                    Failure::other(QStringLiteral("entry \"%1\" is not a position").arg(entry)));
                break;
            }
            ids.append({QStringLiteral("id"), QString::number(index + 1)});
        }
        if (valid) {
            HttpRequest request = HttpRequest::get(base + QStringLiteral("/tracks"), ids);
            request.method = "DELETE";
            auto reply = co_await native(std::move(request));
            if (!reply)
                failed = logFailure(QStringLiteral("从歌单中删除歌曲失败: "), reply.failure());
        }
    }
    // The server writes every key the body holds, null included: only the
    // name goes, and only when it changes.
    if (update.newName) {
        const QJsonObject body{{QStringLiteral("name"), *update.newName}};
        auto reply = co_await native(HttpRequest::withBody("PUT", base, jsonBody(body)));
        if (!reply)
            failed = logFailure(QStringLiteral("更新歌单信息失败: "), reply.failure());
    }
    if (failed)
        co_return *failed;
    co_return Status();
}

QCoro::Task<Status> NavidromeApi::deletePlaylist(QString playlistId)
{
    HttpRequest request = HttpRequest::get(QStringLiteral("/api/playlist/") + encodeQueryComponent(playlistId));
    request.method = "DELETE";
    auto reply = co_await native(std::move(request));
    if (!reply)
        co_return logFailure(QStringLiteral("删除歌单失败: "), reply.failure());
    logInfo(QStringLiteral("歌单删除成功，id：") + playlistId);
    co_return Status();
}

QCoro::Task<Status> NavidromeApi::star(std::optional<QString> itemId)
{
    QueryItems params;
    if (itemId)
        params.append({QStringLiteral("id"), *itemId});
    auto response = co_await subsonic(QStringLiteral("rest/star"), params);
    if (!response)
        co_return logFailure(QStringLiteral("收藏失败: "), response.failure());
    co_return Status();
}

QCoro::Task<Status> NavidromeApi::unstar(std::optional<QString> itemId)
{
    QueryItems params;
    if (itemId)
        params.append({QStringLiteral("id"), *itemId});
    auto response = co_await subsonic(QStringLiteral("rest/unstar"), params);
    if (!response)
        co_return logFailure(QStringLiteral("取消收藏失败: "), response.failure());
    co_return Status();
}

QCoro::Task<Result<std::optional<ArtistInfo>>> NavidromeApi::getArtistInfo(QString artistId)
{
    const QueryItems params{{QStringLiteral("id"), artistId}};
    auto response = co_await subsonic(QStringLiteral("/rest/getArtistInfo"), params);
    if (!response)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), response.failure());
    auto info = NavidromeParser::artistInfo(response.value());
    if (!info)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), info.failure());
    co_return info;
}

QCoro::Task<Result<QList<Song>>> NavidromeApi::getSimilarSongs(QString songId, int)
{
    const QueryItems params{{QStringLiteral("id"), songId}, {QStringLiteral("count"), QString::number(kSimilarSongCount)}};
    auto response = co_await subsonic(QStringLiteral("/rest/getSimilarSongs"), params);
    if (!response)
        co_return logFailure(QStringLiteral("获取相似歌曲失败: "), response.failure());
    auto songs = NavidromeParser::subsonicSongs(response.value(), QStringLiteral("similarSongs"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取相似歌曲失败: "), songs.failure());
    co_return songs;
}

QCoro::Task<Result<QList<Song>>> NavidromeApi::getTopSongs(QString artistName, int)
{
    const QueryItems params{{QStringLiteral("artist"), artistName}, {QStringLiteral("count"), QString::number(kTopSongCount)}};
    auto response = co_await subsonic(QStringLiteral("/rest/getTopSongs"), params);
    if (!response)
        co_return logFailure(QStringLiteral("获取热门歌曲失败: "), response.failure());
    auto songs = NavidromeParser::subsonicSongs(response.value(), QStringLiteral("topSongs"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取热门歌曲失败: "), songs.failure());
    co_return songs;
}

QCoro::Task<Status> NavidromeApi::scrobble(QString songId, qint64 timeMs, bool submission)
{
    const QueryItems params{{QStringLiteral("id"), songId},
                            {QStringLiteral("submission"), submission ? QStringLiteral("true") : QStringLiteral("false")},
                            {QStringLiteral("time"), QString::number(timeMs)}};
    auto response = co_await subsonic(QStringLiteral("/rest/scrobble"), params);
    if (!response)
        co_return logFailure(QStringLiteral("播放记录上报失败: "), response.failure());
    co_return Status();
}

QString NavidromeApi::streamUrl(const QString &songId, AudioQuality quality) const
{
    const auto [format, rate] = SubsonicApi::streamParameters(quality, transcodeFormat());
    return HttpClient::join(m_http->baseUrl(), QStringLiteral("rest/stream")).toString() + QStringLiteral("?id=")
           + encodeQueryComponent(songId) + QStringLiteral("&format=") + encodeQueryComponent(format)
           + QStringLiteral("&maxBitRate=") + rate + QLatin1Char('&') + queryString();
}

QString NavidromeApi::coverUrl(const QString &itemId, const QString &, const QString &, const QString &type) const
{
    if (type != QLatin1String("cover") && type != QLatin1String("artist") && type != QLatin1String("getsongcover"))
        return QString();
    return HttpClient::join(m_http->baseUrl(), QStringLiteral("rest/getCoverArt")).toString()
           + QStringLiteral("?id=") + encodeQueryComponent(itemId) + QStringLiteral("&size=600&") + queryString();
}

} // namespace lumora
