#include "server/mediabrowser/MediaBrowserApi.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/settings/DateTimeText.h"
#include "server/ServerHelpers.h"
#include "server/http/ErrorInfo.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace lumora {

using namespace std::chrono_literals;

namespace {

const QString kClient = QStringLiteral("Client");
const QString kDevice = QStringLiteral("Device");
const QString kDeviceId = QStringLiteral("DeviceId");
const QString kVersion = QStringLiteral("Version");
const QString kToken = QStringLiteral("Token");
const QString kUserId = QStringLiteral("UserId");
// Kept with the login information: which routes the server takes.
const QString kServerVersion = QStringLiteral("ServerVersion");

bool isRefusedToken(const Failure &failure)
{
    return failure.kind == FailureKind::HttpStatus && failure.code == 401;
}

} // namespace

namespace {

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

} // namespace

MediaBrowserApi::MediaBrowserApi(ServerApiContext context, MediaBrowserFlavor flavor, QObject *parent)
    : ServerApi(std::move(context), parent), m_flavor(flavor), m_routes(flavor),
      m_http(newHttpClient())
{
}

MediaBrowserApi::~MediaBrowserApi()
{
    m_closing = true;
    m_http.reset();
}

QString MediaBrowserApi::userId() const
{
    return loginInfo().value(kUserId).toString();
}

QString MediaBrowserApi::token() const
{
    return loginInfo().value(kToken).toString();
}

bool MediaBrowserApi::hasCredentials() const
{
    return m_credentials.contains(QStringLiteral("Username")) && m_credentials.contains(QStringLiteral("Pw"));
}

QString MediaBrowserApi::authorizationHeader() const
{
    const QVariantMap &info = loginInfo();
    auto part = [&](const QString &key) {
        const QVariant v = info.value(key);
        const QString text = v.isValid() && !v.isNull() ? encodeQueryComponent(v.toString()) : QStringLiteral("null");
        return key + QStringLiteral("=\"") + text + QLatin1Char('"');
    };
    QString header = QStringLiteral("MediaBrowser ") + part(kClient) + QStringLiteral(", ") + part(kDevice)
                     + QStringLiteral(", ") + part(kDeviceId) + QStringLiteral(", ") + part(kVersion);
    if (!token().isEmpty())
        header += QStringLiteral(", ") + part(kToken);
    return header;
}

QString MediaBrowserApi::deviceName()
{
    const QString host = QHostInfo::localHostName();
    return host.isEmpty() ? clientName() : host;
}

void MediaBrowserApi::useServerVersion(const QString &version)
{
    m_routes = MediaBrowserRoutes::forServer(m_flavor, version);
    m_routesKnown = true;
}

QCoro::Task<QString> MediaBrowserApi::learnServerVersion(QString urlPrefix)
{
    // Every Emby takes the old routes.
    if (m_flavor == MediaBrowserFlavor::emby) {
        m_routesKnown = true;
        co_return QString();
    }
    // Asked straight, not through call(): call() asks for this first.
    auto replyTask = m_http->send(authorized(HttpRequest::get(urlPrefix + QStringLiteral("System/Info"))));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return QString();
    m_routesKnown = true;
    Result<QJsonObject> object = reply ? jsonObjectOf(reply->body) : Result<QJsonObject>(reply.failure());
    const QString version = object ? object->value(QStringLiteral("Version")).toString() : QString();
    if (version.isEmpty()) {
        logWarning(QStringLiteral("读取服务器版本失败，使用旧接口: ")
                   + (object ? QStringLiteral("没有 Version") : object.failure().describe()));
        co_return QString();
    }
    useServerVersion(version);
    co_return version;
}

QMap<QString, QString> MediaBrowserApi::requestHeaders() const
{
    return {{QStringLiteral("authorization"), authorizationHeader()}};
}

QString MediaBrowserApi::songFields() const
{
    // Only values of the server's own field list: neither kind knows
    // "AudioInfo", only Emby "ProductionYear" (Jellyfin always sends it).
    return m_flavor == MediaBrowserFlavor::emby ? QStringLiteral("SortName,MediaSources,DateCreated,ProductionYear")
                                                : QStringLiteral("SortName,MediaSources,DateCreated");
}

void MediaBrowserApi::configure(const QString &address, const QString &password, const QString &userName,
                                ConfigureOptions options)
{
    m_credentials.insert(QStringLiteral("Username"), userName);
    m_credentials.insert(QStringLiteral("Pw"), password);
    QVariantMap info = loginInfo();
    if (options.clearLoginInfo) {
        // Another account or server: the kept token is not theirs.
        info.remove(kToken);
        info.remove(kUserId);
    }
    if (options.clearLoginInfo)
        info.remove(kServerVersion);
    if (!info.contains(kDeviceId))
        info.insert(kDeviceId, randomAlphanumeric(200));
    info.insert(kDevice, deviceName());
    info.insert(kClient, clientName());
    info.insert(kVersion, appVersion());
    m_routesKnown = false;
    m_routes = MediaBrowserRoutes(m_flavor);
    if (const QString version = info.value(kServerVersion).toString(); !version.isEmpty())
        useServerVersion(version);
    setLoginInfo(std::move(info), false);
    QString base = address;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (m_flavor == MediaBrowserFlavor::emby)
        base += QStringLiteral("emby/");
    m_http->setBaseUrl(QUrl(base));
    setConfigured(true);
}

QCoro::Task<Result<LoginResult>> MediaBrowserApi::login(QString urlPrefix)
{
    if (!hasCredentials())
        co_return LoginResult::failed;
    m_loginRunning = true;
    const QJsonObject body{{QStringLiteral("Username"), m_credentials.value(QStringLiteral("Username"))},
                           {QStringLiteral("Pw"), m_credentials.value(QStringLiteral("Pw"))}};
    HttpRequest request = HttpRequest::withBody("POST", urlPrefix + QStringLiteral("Users/AuthenticateByName"),
                                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    request.headers.set("Authorization", authorizationHeader().toUtf8());
    request.connectTimeout = 3s;
    if (m_flavor == MediaBrowserFlavor::emby) {
        request.sendTimeout = 1s;
        request.receiveTimeout = 1s;
    }
    request.acceptAnyStatus = true;
    auto replyTask = m_http->send(std::move(request));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    auto settle = [this] {
        m_loginRunning = false;
        Q_EMIT loginSettled();
    };
    if (!reply) {
        settle();
        co_return logFailure(QStringLiteral("登录失败: "), reply.failure());
    }
    if (reply->status != 200) {
        logError(QStringLiteral("登录失败: HTTP %1").arg(reply->status));
        settle();
        // Only a refusal of the credentials is a failed login; any other
        // status means something else answered (a missing route, a proxy).
        if (reply->status == 401 || reply->status == 403)
            co_return LoginResult::failed;
        co_return Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status));
    }
    auto object = jsonObjectOf(reply->body);
    std::optional<QString> accessToken;
    std::optional<QString> user;
    if (object) {
        const QJsonValue t = object->value(QStringLiteral("AccessToken"));
        const QJsonValue u = object->value(QStringLiteral("User")).toObject().value(QStringLiteral("Id"));
        if (t.isString() && !t.toString().isEmpty() && u.isString() && !u.toString().isEmpty()) {
            accessToken = t.toString();
            user = u.toString();
        }
    }
    if (!accessToken) {
        settle();
        co_return logFailure(QStringLiteral("登录失败: "),
                             object ? ErrorInfo::unreadable(QStringLiteral("缺少 AccessToken 或 User.Id")) : object.failure());
    }
    QVariantMap info = loginInfo();
    info.insert(kToken, *accessToken);
    info.insert(kUserId, *user);
    setLoginInfo(info, false);
    // The version decides the routes of every later request; it is saved
    // with the token, in one write.
    auto versionTask = learnServerVersion(urlPrefix);
    const QString version = co_await versionTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!version.isEmpty())
        info.insert(kServerVersion, version);
    setLoginInfo(std::move(info), true);
    settle();
    co_return LoginResult::success;
}

QCoro::Task<Status> MediaBrowserApi::freshLogin(QString refusedToken)
{
    while (m_loginRunning) {
        auto settled = qCoro(this, &MediaBrowserApi::loginSettled);
        co_await settled;
        if (m_closing)
            co_return Failure::cancelled();
    }
    // Another request already replaced the refused token.
    if (!token().isEmpty() && token() != refusedToken)
        co_return Status();
    logInfo(QStringLiteral("登录过期，重新登录"));
    auto doneTask = loginOrFailure(QString());
    co_return co_await doneTask;
}

QCoro::Task<Status> MediaBrowserApi::loginOrFailure(QString urlPrefix)
{
    auto resultTask = login(urlPrefix);
    auto result = co_await resultTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!result)
        co_return result.failure();
    if (*result != LoginResult::success)
        co_return Failure::server(401, QStringLiteral("服务器拒绝了登录"));
    co_return Status();
}

template <typename T, typename Map>
QCoro::Task<Result<QList<T>>> MediaBrowserApi::pageItems(Result<QJsonObject> reply, QString failurePrefix, Map map)
{
    if (!reply)
        co_return logFailure(failurePrefix, reply.failure());
    const QDateTime now = clock().now();
    auto mapping = mediabrowser::mapItemsInTurns<T>(std::move(reply).value(),
                                                    [map, now](const QJsonObject &o) { return map(o, now); });
    auto mappedTask = mappedInTurns(std::move(mapping), std::move(failurePrefix), m_closing);
    auto mapped = co_await mappedTask;
    co_return mapped;
}

Result<QList<Song>> MediaBrowserApi::songsOf(const Result<QJsonObject> &reply, const QString &failurePrefix) const
{
    if (!reply)
        return logFailure(failurePrefix, reply.failure());
    const QDateTime now = clock().now();
    auto mapped = mediabrowser::mapItems<Song>(*reply, [now](const QJsonObject &o) {
        return mediabrowser::songFromItem(o, now);
    });
    if (!mapped)
        return logFailure(failurePrefix, mapped.failure());
    return mapped;
}

HttpRequest MediaBrowserApi::authorized(HttpRequest request) const
{
    request.headers.set("authorization", authorizationHeader().toUtf8());
    return request;
}

QCoro::Task<Result<HttpResponse>> MediaBrowserApi::call(std::function<HttpRequest()> build)
{
    // No token yet (a configured backend that never logged in): log in first.
    if (token().isEmpty() && hasCredentials()) {
        auto firstTask = freshLogin(QString());
        auto first = co_await firstTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!first)
            co_return first.failure();
    }
    // A session kept from an earlier run: learn the routes once.
    if (!m_routesKnown && !token().isEmpty()) {
        auto versionTask = learnServerVersion(QString());
        const QString version = co_await versionTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!version.isEmpty()) {
            QVariantMap info = loginInfo();
            info.insert(kServerVersion, version);
            setLoginInfo(std::move(info), true);
        }
    }
    const QString used = token();
    auto replyTask = m_http->send(authorized(build()));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    const bool refused = reply ? reply->status == 401 : isRefusedToken(reply.failure());
    if (!refused || !hasCredentials())
        co_return reply;
    auto reloggedTask = freshLogin(used);
    auto relogged = co_await reloggedTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (!relogged)
        co_return relogged.failure();
    auto againTask = m_http->send(authorized(build()));
    auto again = co_await againTask;
    if (m_closing)
        co_return Failure::cancelled();
    co_return again;
}

QCoro::Task<Result<QJsonObject>> MediaBrowserApi::callJson(std::function<HttpRequest()> build)
{
    auto replyTask = call(std::move(build));
    auto reply = co_await replyTask;
    if (!reply)
        co_return reply.failure();
    if (reply->status != 200)
        co_return Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status));
    co_return jsonObjectOf(reply->body);
}

QCoro::Task<Result<QJsonObject>> MediaBrowserApi::getJson(QString path, QueryItems query)
{
    auto resultTask = callJson([path, query] { return HttpRequest::get(path, query); });
    auto resultTaskValue = co_await resultTask;
    co_return resultTaskValue;
}

QCoro::Task<Status> MediaBrowserApi::ensureLoggedIn(PingOptions options)
{
    if (!options.skipLogin) {
        bool needLogin = token().isEmpty();
        if (needLogin) {
            if (!m_credentials.contains(QStringLiteral("Username")))
                co_return Failure::other(QStringLiteral("缺少登录信息"));
        } else {
            // The ping is open to anyone: ask something that needs the
            // token, so that a revoked token leads to a fresh login now.
            HttpRequest check = authorized(HttpRequest::get(options.urlPrefix + QStringLiteral("Users/") + userId()));
            check.connectTimeout = 3s;
            auto replyTask = m_http->send(std::move(check));
            auto reply = co_await replyTask;
            if (m_closing)
                co_return Failure::cancelled();
            if (!reply && isRefusedToken(reply.failure())) {
                logInfo(QStringLiteral("登录过期，重新登录"));
                needLogin = true;
            }
        }
        if (needLogin) {
            auto doneTask = loginOrFailure(options.urlPrefix);
            auto done = co_await doneTask;
            if (m_closing)
                co_return Failure::cancelled();
            if (!done)
                co_return done.failure();
        }
    }
    HttpRequest ping = HttpRequest::get(options.urlPrefix + QStringLiteral("System/Ping"));
    ping.headers.set("Authorization", authorizationHeader().toUtf8());
    setPingTimeouts(ping);
    ping.acceptAnyStatus = true;
    auto replyTask = m_http->send(std::move(ping));
    auto reply = co_await replyTask;
    if (m_closing)
        co_return Failure::cancelled();
    co_return pingStatus(reply);
}

QCoro::Task<Result<ScanStatus>> MediaBrowserApi::getLibraryScanState()
{
    auto replyTask = call([] { return HttpRequest::get(QStringLiteral("/ScheduledTasks")); });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("获取扫描状态失败: "), reply.failure());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        co_return logFailure(QStringLiteral("获取扫描状态失败: "), ErrorInfo::unreadable(QStringLiteral("任务列表不是 JSON 列表")));
    ScanStatus scan;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject task = v.toObject();
        if (task.value(QStringLiteral("Key")).toString() != QLatin1String("RefreshLibrary"))
            continue;
        scan.scanning = task.value(QStringLiteral("State")).toString() != QLatin1String("Idle");
        const QString started =
            task.value(QStringLiteral("LastExecutionResult")).toObject().value(QStringLiteral("StartTimeUtc")).toString();
        const auto when = tryParseDateTime(started);
        scan.lastScan = when ? formatDateTime(*when) : QString();
    }
    co_return scan;
}

QCoro::Task<Result<ServerStatus>> MediaBrowserApi::getServerStatus()
{
    ServerStatus status;
    status.type = m_flavor == MediaBrowserFlavor::emby ? QStringLiteral("Emby") : QStringLiteral("Jellyfin");
    bool anyRead = false;
    std::optional<Failure> lastFailure;
    auto scanTask = getLibraryScanState();
    auto scan = co_await scanTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (scan) {
        status.scanStatus = *scan;
        anyRead = true;
    } else {
        lastFailure = scan.failure();
    }
    // Both at once; the tasks start when made.
    auto infoTask = getJson(QStringLiteral("/System/Info"));
    auto countTask = callJson([this] {
        return m_routes.items(userId(),
                             {{QStringLiteral("SortBy"), QStringLiteral("Random")},
                              {QStringLiteral("SortOrder"), QStringLiteral("Ascending")},
                              {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                              {QStringLiteral("Recursive"), QStringLiteral("true")},
                              {QStringLiteral("Fields"), songFields()},
                              {QStringLiteral("StartIndex"), QStringLiteral("0")},
                              {QStringLiteral("Limit"), QStringLiteral("1")},
                              {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                              {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")}});
    });
    auto info = co_await infoTask;
    auto count = co_await countTask;
    if (m_closing)
        co_return Failure::cancelled();
    if (info) {
        status.serverVersion = info->value(QStringLiteral("Version")).toString();
        if (!status.serverVersion.isEmpty())
            useServerVersion(status.serverVersion);
        anyRead = true;
    } else {
        lastFailure = logFailure(QStringLiteral("获取扫描状态失败: "), info.failure());
    }
    if (count) {
        status.scanStatus.count = count->value(QStringLiteral("TotalRecordCount")).toInt();
        anyRead = true;
    } else {
        lastFailure = logFailure(QStringLiteral("获取扫描状态失败: "), count.failure());
    }
    if (!anyRead && lastFailure)
        co_return *lastFailure;
    co_return status;
}

QCoro::Task<Result<QList<Song>>> MediaBrowserApi::getSongsPage(int start, int end, AlbumListType listType,
                                                               bool starredOnly)
{
    const ServerKind k = m_flavor == MediaBrowserFlavor::emby ? ServerKind::emby : ServerKind::jellyfin;
    QueryItems query{{QStringLiteral("SortBy"), albumListServerValue(listType, k)},
                     {QStringLiteral("SortOrder"), QStringLiteral("Ascending")},
                     {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                     {QStringLiteral("Recursive"), QStringLiteral("true")},
                     {QStringLiteral("Fields"), songFields()},
                     {QStringLiteral("StartIndex"), QString::number(start)},
                     {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                     {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")}};
    if (start < end)
        query.append({QStringLiteral("Limit"), QString::number(end - start)});
    if (starredOnly)
        query.append({QStringLiteral("isFavorite"), QStringLiteral("true")});
    QueryItems q = query;
    auto songsTask = callJson([this, q] { return m_routes.items(userId(), q); });
    auto reply = co_await songsTask;
    auto page = pageItems<Song>(std::move(reply), QStringLiteral("获取歌曲失败: "), mediabrowser::songFromItem);
    auto songs = co_await page;
    co_return songs;
}

QCoro::Task<Result<QList<Song>>> MediaBrowserApi::getStarredSongs()
{
    const QueryItems query{{QStringLiteral("SortBy"), QStringLiteral("SortName")},
                           {QStringLiteral("SortOrder"), QStringLiteral("Ascending")},
                           {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                           {QStringLiteral("Recursive"), QStringLiteral("true")},
                           {QStringLiteral("Fields"), songFields()},
                           {QStringLiteral("StartIndex"), QStringLiteral("0")},
                           {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                           {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
                           {QStringLiteral("isFavorite"), QStringLiteral("true")}};
    auto replyTask = callJson([this, query] { return m_routes.items(userId(), query); });
    auto reply = co_await replyTask;
    co_return songsOf(reply, QStringLiteral("获取歌曲失败: "));
}

QCoro::Task<Result<QList<Album>>> MediaBrowserApi::getAlbumsPage(int start, int end, AlbumListType listType)
{
    const bool emby = m_flavor == MediaBrowserFlavor::emby;
    const ServerKind k = emby ? ServerKind::emby : ServerKind::jellyfin;
    QueryItems query{
        {QStringLiteral("SortBy"), albumListServerValue(listType, k) + QStringLiteral(",SortName")},
        {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("Fields"), emby ? QStringLiteral("SortName,BasicSyncInfo,ChildCount,DateCreated,ProductionYear")
                                        : QStringLiteral("SortName,ChildCount,DateCreated")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("EnableImageTypes"), emby ? QStringLiteral("Primary,Backdrop,Thumb")
                                                  : QStringLiteral("Primary,Backdrop,Banner,Thumb")},
        {QStringLiteral("StartIndex"), QString::number(start)}};
    if (end > 0)
        query.append({QStringLiteral("Limit"), QString::number(end - start)});
    auto replyTask = callJson([this, query] { return m_routes.items(userId(), query); });
    auto reply = co_await replyTask;
    const MediaBrowserFlavor flavor = m_flavor;
    auto page = pageItems<Album>(std::move(reply), QStringLiteral("获取专辑失败: "),
                                 [flavor](const QJsonObject &o, const QDateTime &now) {
                                     return mediabrowser::albumFromItem(o, flavor, now);
                                 });
    auto albums = co_await page;
    co_return albums;
}

QCoro::Task<Result<QList<Artist>>> MediaBrowserApi::getArtists()
{
    auto replyTask = callJson([this] {
        const bool emby = m_flavor == MediaBrowserFlavor::emby;
        QueryItems query{{QStringLiteral("SortBy"), QStringLiteral("SortName")},
                         {QStringLiteral("SortOrder"), QStringLiteral("Ascending")}};
        if (m_routes.artistsTakeRecursive())
            query.append({QStringLiteral("Recursive"), QStringLiteral("true")});
        query += QueryItems{{QStringLiteral("Fields"), emby ? QStringLiteral("PrimaryImageAspectRatio,SortName,BasicSyncInfo")
                                                            : QStringLiteral("PrimaryImageAspectRatio,SortName")},
                            {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                            {QStringLiteral("StartIndex"), QStringLiteral("0")},
                            {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
                            {QStringLiteral("userId"), userId()}};
        return HttpRequest::get(QStringLiteral("/Artists"), query);
    });
    auto reply = co_await replyTask;
    auto page = pageItems<Artist>(std::move(reply), QStringLiteral("获取歌手失败: "), mediabrowser::artistFromItem);
    auto artists = co_await page;
    co_return artists;
}

QCoro::Task<Result<std::optional<Song>>> MediaBrowserApi::getSong(QString songId)
{
    auto replyTask = call([this, songId] {
        HttpRequest r = m_routes.item(userId(), songId);
        r.acceptAnyStatus = true;
        return r;
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), reply.failure());
    if (reply->status == 404)
        co_return std::optional<Song>();
    if (reply->status != 200)
        co_return logFailure(QStringLiteral("获取歌曲失败: "),
                             Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status)));
    auto object = jsonObjectOf(reply->body);
    if (!object)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), object.failure());
    auto song = mediabrowser::songFromItem(*object, clock().now());
    if (!song)
        co_return logFailure(QStringLiteral("获取歌曲失败: "), song.failure());
    co_return std::optional<Song>(std::move(song).value());
}

std::optional<QString> MediaBrowserApi::audioBitRate(AudioQuality quality)
{
    switch (quality) {
    case AudioQuality::origin: return std::nullopt;
    case AudioQuality::high: return QStringLiteral("320000");
    case AudioQuality::higher: return QStringLiteral("256000");
    case AudioQuality::low: return QStringLiteral("128000");
    case AudioQuality::standard:
    case AudioQuality::unknown: break;
    }
    return QStringLiteral("192000");
}

QString MediaBrowserApi::streamUrl(const QString &songId, AudioQuality quality) const
{
    QString text = m_http->baseUrl().toString() + QStringLiteral("Audio/") + songId + QStringLiteral("/stream?");
    const auto rate = audioBitRate(quality);
    if (!rate)
        text += QStringLiteral("static=true");
    else
        text += QStringLiteral("audioCodec=") + transcodeFormat() + QStringLiteral("&audioBitRate=") + *rate;
    return QString::fromUtf8(QUrl(text).toEncoded());
}

QString MediaBrowserApi::coverUrl(const QString &itemId, const QString &, const QString &, const QString &) const
{
    const QString size = m_flavor == MediaBrowserFlavor::emby ? QStringLiteral("maxHeight=600&maxWidth=600")
                                                              : QStringLiteral("fillHeight=600&fillWidth=600");
    const QString text =
        m_http->baseUrl().toString() + QStringLiteral("Items/") + itemId + QStringLiteral("/Images/Primary?") + size;
    return QString::fromUtf8(QUrl(text).toEncoded());
}

} // namespace lumora
