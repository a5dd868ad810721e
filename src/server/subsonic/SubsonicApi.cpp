/*
 * Talks to a music server through the Subsonic REST interface and turns its replies into the app's
 * records. configure() must set the base address and the credentials before requests are made.
 * Requests then run through call(), which signs them, weighs the HTTP status against the Subsonic
 * error envelope and reports failures to onFailure(). The public methods add their parameters,
 * give the payload to SubsonicParser and log failures under their own prefix. Stream and cover
 * addresses are built as text and signed from the same login information and in-memory password.
 * Long lists are converted in slices, so that the event loop keeps turning.
 */
#include "server/subsonic/SubsonicApi.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/settings/DateTimeText.h"
#include "server/ServerHelpers.h"
#include "server/http/ErrorInfo.h"
#include "server/http/LoopTurns.h"
#include "server/subsonic/SubsonicParser.h"

#include <algorithm>

namespace lumora {

using namespace std::chrono_literals;

namespace {

// The authentication parameters in the order they are written. This list also decides which
// entries of the login information count as authentication and which are extras in authQuery().
const QStringList &orderedAuthKeys()
{
    static const QStringList keys = {QStringLiteral("v"), QStringLiteral("c"), QStringLiteral("u"),
                                     QStringLiteral("s"), QStringLiteral("t")};
    return keys;
}

// Song ids and positions travel as query items of a GET request, so the batch size keeps the URL
// of a long playlist change short.
constexpr int kPlaylistBatch = 20;
// The Subsonic protocol asks for a salt of at least six characters, so this must not shrink.
constexpr int kSaltLength = 6;
// The counts these lists always ask for, whatever the caller passes.
constexpr int kSimilarSongCount = 3;
constexpr int kTopSongCount = 30;
// Subsonic's "requested data was not found".
constexpr int kNotFoundCode = 70;
// Tested in two places: onFailure() shows the upgrade hint for it, and lacksMethod() takes it as a
// reason to try an older method.
constexpr int kUpgradeCode = 30;
// 9999-12-31: "changed since then?" is always no, so the folder index
// answers with its change time alone.
constexpr qint64 kFarFutureMs = 253402214400000;

} // namespace

SubsonicApi::SubsonicApi(ServerApiContext context, QObject *parent)
    : ServerApi(std::move(context), parent), m_http(newHttpClient())
{
    // Stored login information is left alone. Without any, version and client name are filled in,
    // so that even requests before a login carry them.
    if (loginInfo().isEmpty())
        setLoginInfo({{QStringLiteral("v"), apiVersion()}, {QStringLiteral("c"), clientName()}}, false);
}

SubsonicApi::~SubsonicApi() = default;

// Picks the named keys from the login information, in the order of the list. With a password and a
// user name at hand, salt and token are made afresh for each call; otherwise the stored pair is
// sent. Keys the information lacks are left out.
QueryItems SubsonicApi::signedItems(const QVariantMap &info, const QStringList &keys, const QString &password)
{
    const bool fresh = !password.isEmpty() && info.contains(QStringLiteral("u"));
    // Salt and token are made together once, ahead of the loop, because the server checks the
    // token against the salt sent beside it.
    const auto [salt, token] = fresh ? freshSaltAndToken(password) : QPair<QString, QString>();
    QueryItems items;
    for (const QString &key : keys) {
        // The fresh values go in even if the stored information has no "s" or "t" entry.
        if (fresh && key == QLatin1String("s"))
            items.append({key, salt});
        else if (fresh && key == QLatin1String("t"))
            items.append({key, token});
        else if (info.contains(key))
            items.append({key, info.value(key).toString()});
    }
    return items;
}

QueryItems SubsonicApi::authQuery() const
{
    const QVariantMap &info = loginInfo();
    QueryItems items = signedItems(info, orderedAuthKeys(), m_password);
    // Any other stored entries follow the signed ones, in the key order of the map.
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        if (!orderedAuthKeys().contains(it.key()))
            items.append({it.key(), it.value().toString()});
    return items;
}

// For addresses opened outside call(): carries the five authentication keys only, not the extra
// entries that authQuery() appends.
QString SubsonicApi::queryString() const
{
    return queryText(authQuery(), orderedAuthKeys());
}

// Writes each key of the list exactly once. A key missing from the items becomes "key=" with an
// empty value, and of repeated items the last one wins.
QString SubsonicApi::queryText(const QueryItems &items, const QStringList &keys)
{
    QStringList parts;
    for (const QString &key : keys) {
        QString value;
        for (const auto &[k, v] : items)
            if (k == key)
                value = v;
        parts << key + QLatin1Char('=') + encodeQueryComponent(value);
    }
    return parts.join(QLatin1Char('&'));
}

// Gives the "format" and "maxBitRate" values of a stream request. The transcoding format applies
// to every quality except the original.
QPair<QString, QString> SubsonicApi::streamParameters(AudioQuality quality, const QString &transcodeFormat)
{
    switch (quality) {
    // "raw" asks for the file without transcoding, and a bit rate of 0 means no limit.
    case AudioQuality::origin: return {QStringLiteral("raw"), QStringLiteral("0")};
    case AudioQuality::high: return {transcodeFormat, QStringLiteral("320")};
    case AudioQuality::higher: return {transcodeFormat, QStringLiteral("256")};
    case AudioQuality::standard: return {transcodeFormat, QStringLiteral("192")};
    case AudioQuality::low: return {transcodeFormat, QStringLiteral("128")};
    // An unknown quality falls through to the same 192 as the standard one.
    case AudioQuality::unknown: break;
    }
    return {transcodeFormat, QStringLiteral("192")};
}

// The token is the MD5 of the password followed by the salt, in that order; the server repeats the
// sum with its own copy of the password.
QPair<QString, QString> SubsonicApi::freshSaltAndToken(const QString &password)
{
    const QString salt = randomAlphanumeric(kSaltLength);
    return {salt, md5Hex(password + salt)};
}

// Sets up the connection for an address and a user. Stored credentials are kept when a salt is
// present and options.clearLoginInfo is not set, so a restored login works without the password;
// signedItems() then falls back to the stored salt and token.
void SubsonicApi::configure(const QString &address, const QString &password, const QString &userName,
                            ConfigureOptions options)
{
    if (!loginInfo().contains(QStringLiteral("s")) || options.clearLoginInfo) {
        // Starting from a copy keeps extra entries of the login information while the five
        // authentication keys are replaced.
        QVariantMap info = loginInfo();
        info.insert(QStringLiteral("v"), apiVersion());
        info.insert(QStringLiteral("c"), clientName());
        const auto [salt, token] = freshSaltAndToken(password);
        info.insert(QStringLiteral("u"), userName);
        info.insert(QStringLiteral("s"), salt);
        // Only salt and token are kept; the password itself never is.
        info.insert(QStringLiteral("t"), token);
        setLoginInfo(std::move(info), true);
    }
    // Kept in memory only, to sign each request afresh.
    if (!password.isEmpty())
        m_password = password;
    m_http->setBaseUrl(QUrl(address));
    // What was learned about empty searches belongs to the server asked so far, so getSongsPage()
    // has to find out again.
    m_emptyQueryMatchesAll.reset();
    setConfigured(true);
}

// Passes the failure through unchanged, so callers can wrap it around any result; its one side
// effect is the upgrade hint. The toast callback is optional and is tested before use.
Failure SubsonicApi::onFailure(const Failure &failure)
{
    if (failure.kind == FailureKind::ServerError && failure.code == kUpgradeCode
        && failure.message.contains(QLatin1String("SUD0030")) && context().showToast)
        context().showToast(QStringLiteral("请升级 Subsonic API 版本到 1.15.0 或以上"), 2000);
    return failure;
}

// Common path of all requests. It succeeds only when the HTTP status is 2xx and the envelope
// parses without an error of its own.
QCoro::Task<Result<SubsonicEnvelope>> SubsonicApi::call(QString path, QueryItems params, bool isPing)
{
    // The request is signed here, at the moment of sending, so with a password in memory no two
    // calls share a salt by design.
    HttpRequest request = HttpRequest::get(std::move(path), authQuery() + params);
    if (isPing)
        setPingTimeouts(request);
    // Servers send their error envelope with any status; it says more than
    // the status does.
    request.acceptAnyStatus = true;
    auto reply = co_await m_http->send(std::move(request));
    if (!reply)
        co_return onFailure(reply.failure());
    // A large reply is read in slices, with turns of the event loop between.
    QByteArray contentType = reply->contentType();
    QByteArray body = std::move(reply->body);
    auto envelope = co_await SubsonicParser::parseReplyInTurns(std::move(contentType), std::move(body));
    // The server's own error takes precedence over the status: a 404 with an error envelope of
    // code 70 comes back as code 70, while a 502 with an HTML page comes back as HTTP 502.
    // getSong() and lacksMethod() rely on this distinction. A good envelope under a bad status
    // still counts as an HTTP failure.
    const bool success = reply->status >= 200 && reply->status < 300;
    if (!success && (envelope || envelope.failure().kind != FailureKind::ServerError))
        co_return onFailure(Failure::httpStatus(reply->status, QStringLiteral("HTTP %1 %2")
                                                                   .arg(reply->status)
                                                                   .arg(QString::fromUtf8(reply->reason))));
    if (!envelope)
        co_return onFailure(envelope.failure());
    co_return envelope;
}

// Pings with the stored credentials, without renewing the login information. The prefix is put
// directly before "rest/ping", so a base address given there must end with a slash.
QCoro::Task<Status> SubsonicApi::ensureLoggedIn(PingOptions options)
{
    // Without a user name or token the ping could not be signed, so no request is made.
    if (!loginInfo().contains(QStringLiteral("u")) || !loginInfo().contains(QStringLiteral("t")))
        co_return Failure::other(QStringLiteral("缺少登录信息"));
    auto envelope = co_await call(options.urlPrefix + QStringLiteral("rest/ping"), {}, true);
    if (!envelope)
        co_return logFailure(QStringLiteral("ping error: "), envelope.failure());
    co_return Status();
}

// Tells two bad outcomes apart: LoginResult::failed means the credentials are missing or were
// refused, while a Failure means that no verdict was reached, as with a lost connection.
QCoro::Task<Result<LoginResult>> SubsonicApi::login(QString urlPrefix)
{
    if (!loginInfo().contains(QStringLiteral("u")) || !loginInfo().contains(QStringLiteral("t")))
        co_return LoginResult::failed;
    auto envelope = co_await call(urlPrefix + QStringLiteral("rest/ping"), {}, true);
    if (envelope)
        co_return LoginResult::success;
    logFailure(QStringLiteral("login error: "), envelope.failure());
    // The server answered and refused: wrong credentials, not a lost line.
    if (envelope.failure().kind == FailureKind::ServerError)
        co_return LoginResult::failed;
    co_return envelope.failure();
}

// Gathers the status from up to three requests: the scan status, then the folder index, and the
// ping if the index fails. One readable reply is enough for a result.
QCoro::Task<Result<ServerStatus>> SubsonicApi::getServerStatus()
{
    ServerStatus status;
    bool anyRead = false;
    std::optional<Failure> lastFailure;
    // A value missing from a later reply keeps what an earlier one gave, so the replies can be
    // merged in any order.
    auto takeRoot = [&](const SubsonicEnvelope &envelope) {
        anyRead = true;
        status.status = QStringLiteral("ok");
        status.version = envelope.version.value_or(status.version);
        status.type = envelope.type.value_or(status.type);
        status.serverVersion = envelope.serverVersion.value_or(status.serverVersion);
    };
    auto scan = co_await call(QStringLiteral("rest/getScanStatus"), {});
    if (scan) {
        takeRoot(scan.value());
        if (scan->payload) {
            bool ok = false;
            // A missing count reads as "0" and parses; only malformed text, such as "12a", clears
            // ok and is logged.
            const int count = scan->payload->attributeOr(QStringLiteral("count"), QStringLiteral("0")).toInt(&ok);
            if (!ok)
                logError(QStringLiteral("扫描状态解析失败: count"));
            status.scanStatus.scanning = scan->payload->attribute(QStringLiteral("scanning")) == QStringLiteral("true");
            // Some servers count only the files of the running scan and say
            // 0 when idle, so an idle 0 is no song count: unknown, not none.
            if (ok && (count > 0 || status.scanStatus.scanning))
                status.scanStatus.count = count;
            // Only a server that calls itself "navidrome" has its "lastScan" read. A date that
            // cannot be parsed leaves the field empty, and the folder index is asked instead.
            if (scan->type == QStringLiteral("navidrome")) {
                const auto last = tryParseDateTime(scan->payload->attributeOr(QStringLiteral("lastScan"), QString()));
                status.scanStatus.lastScan = last ? formatDateTime(*last) : QString();
            }
        }
    } else {
        lastFailure = logFailure(QStringLiteral("获取扫描状态失败: "), scan.failure());
    }
    // With the scan time known, the other two requests are spared.
    if (!status.scanStatus.lastScan.isEmpty())
        co_return status;
    // The folder index says when the library last changed; asked as of a
    // time still to come, it answers only that, without the index itself.
    // It also carries what the ping would (type and version).
    const QueryItems since{{QStringLiteral("ifModifiedSince"), QString::number(kFarFutureMs)}};
    auto index = co_await call(QStringLiteral("rest/getIndexes"), since);
    if (index) {
        takeRoot(index.value());
        bool ok = false;
        // ok stays false without a payload and turns false for a missing or malformed attribute,
        // so lastScan is set only from a real, positive time.
        const qint64 changed =
            index->payload ? index->payload->attributeOr(QStringLiteral("lastModified"), QString()).toLongLong(&ok) : 0;
        if (ok && changed > 0)
            status.scanStatus.lastScan = formatDateTime(QDateTime::fromMSecsSinceEpoch(changed));
        co_return status;
    }
    logFailure(QStringLiteral("获取索引时间失败: "), index.failure());
    // Reached only when the index failed. The ping can still supply type and version, and its
    // failure replaces the one of the scan request as the reported reason.
    auto ping = co_await call(QStringLiteral("rest/ping"), {});
    if (ping)
        takeRoot(ping.value());
    else
        lastFailure = logFailure(QStringLiteral("ping error: "), ping.failure());
    // A failure is returned only if no request was readable. A scan status that was read survives
    // failures of the index and the ping.
    if (!anyRead && lastFailure)
        co_return *lastFailure;
    co_return status;
}

// Requests one page of songs; artists and albums are asked for with a count of 0. Any such items
// the server sends all the same are sorted into their own lists. One item that cannot be parsed
// fails the whole page.
QCoro::Task<Result<SubsonicApi::SearchResult>> SubsonicApi::search2(QString query, int count, int offset)
{
    const QueryItems params{{QStringLiteral("query"), query},
                                   {QStringLiteral("artistCount"), QStringLiteral("0")},
                                   {QStringLiteral("albumCount"), QStringLiteral("0")},
                                   {QStringLiteral("songCount"), QString::number(count)},
                                   {QStringLiteral("artistOffset"), QStringLiteral("0")},
                                   {QStringLiteral("albumOffset"), QStringLiteral("0")},
                                   {QStringLiteral("songOffset"), QString::number(offset)}};
    auto envelope = co_await call(QStringLiteral("/rest/search2"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("歌曲列表获取失败："), envelope.failure());
    SearchResult result;
    // The clock is read once, so all items of the page get the same time however many turns the
    // conversion takes.
    const QDateTime now = clock().now();
    TurnSlice slice;
    if (envelope->payload) {
        for (const XmlElement &c : envelope->payload->children()) {
            // Hands control back to the event loop when the time slice is used up. The envelope
            // lives in the coroutine frame, so the loop over its children continues unharmed
            // afterwards.
            if (slice.spent()) {
                co_await LoopTurns::ofThisThread().yieldTurn();
                slice.restart();
            }
            if (c.name() == QLatin1String("song")) {
                auto s = SubsonicParser::song(c, now);
                if (!s)
                    co_return logFailure(QStringLiteral("歌曲列表获取失败："), s.failure());
                result.songs << std::move(s).value();
            } else if (c.name() == QLatin1String("album")) {
                auto a = SubsonicParser::searchAlbum(c, now);
                if (!a)
                    co_return logFailure(QStringLiteral("歌曲列表获取失败："), a.failure());
                result.albums << std::move(a).value();
            } else if (c.name() == QLatin1String("artist")) {
                auto a = SubsonicParser::artist(c);
                if (!a)
                    co_return logFailure(QStringLiteral("歌曲列表获取失败："), a.failure());
                result.artists << std::move(a).value();
            }
        }
    }
    co_return result;
}

// Lists all songs through a search that matches everything. Servers differ in which text does
// that, so m_emptyQueryMatchesAll records the answer: unset while unknown, true for an empty
// query, false for a quoted empty phrase. The list type is not used.
QCoro::Task<Result<QList<Song>>> SubsonicApi::getSongsPage(int start, int end, AlbumListType, bool)
{
    // The range is half open: start 40 and end 60 ask for 20 songs from offset 40. A reversed
    // range asks for none.
    const int count = std::max(0, end - start);
    const QString quotedEmpty = QStringLiteral("\"\"");
    if (m_emptyQueryMatchesAll == true) {
        auto r = co_await search2(QString(), count, start);
        if (!r)
            co_return r.failure();
        co_return r->songs;
    }
    auto r = co_await search2(quotedEmpty, count, start);
    if (!r)
        co_return r.failure();
    // Once the quoted form is known to work, an empty page simply means the end of the list and
    // needs no second request.
    if (!r->songs.isEmpty() || m_emptyQueryMatchesAll == false) {
        if (!r->songs.isEmpty())
            m_emptyQueryMatchesAll = false;
        co_return r->songs;
    }
    // Nothing for the quoted empty phrase: ask once with an empty query.
    auto plain = co_await search2(QString(), count, start);
    if (!plain)
        co_return plain.failure();
    // Two empty answers prove nothing, as the library may be empty or the page past its end, so
    // the choice then stays open for the next call.
    if (!plain->songs.isEmpty())
        m_emptyQueryMatchesAll = true;
    co_return plain->songs;
}

// Uses the same half-open range as getSongsPage(). A reply without a payload is an empty page,
// while one unreadable album fails the whole page.
QCoro::Task<Result<QList<Album>>> SubsonicApi::getAlbumsPage(int start, int end, AlbumListType listType)
{
    const QueryItems params{{QStringLiteral("type"), albumListServerValue(listType, ServerKind::subsonic)},
                                   {QStringLiteral("size"), QString::number(std::max(0, end - start))},
                                   {QStringLiteral("offset"), QString::number(start)}};
    auto envelope = co_await call(QStringLiteral("rest/getAlbumList2"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取专辑列表失败: "), envelope.failure());
    QList<Album> albums;
    if (!envelope->payload)
        co_return albums;
    const QDateTime now = clock().now();
    TurnSlice slice;
    for (const XmlElement &c : envelope->payload->children()) {
        if (slice.spent()) {
            co_await LoopTurns::ofThisThread().yieldTurn();
            slice.restart();
        }
        auto album = SubsonicParser::listAlbum(c, now);
        if (!album)
            co_return logFailure(QStringLiteral("获取专辑列表失败: "), album.failure());
        albums << std::move(album).value();
    }
    co_return albums;
}

QCoro::Task<Result<QList<Artist>>> SubsonicApi::getArtists()
{
    // The tag index: its ids are the ones songs and albums carry in
    // "artistId". The folder index ("getIndexes") answers with folder ids on
    // servers that browse by folder, so it serves only a server that lacks
    // the tag index.
    auto envelope = co_await call(QStringLiteral("rest/getArtists"), {});
    // Only a missing method leads to the folder index. Other failures, such as a timeout, are
    // reported as they are; if the second request fails too, its failure is the one returned.
    if (!envelope && lacksMethod(envelope.failure())) {
        logInfo(QStringLiteral("服务器不支持 getArtists，改用 getIndexes"));
        auto indexTask = call(QStringLiteral("rest/getIndexes"), {});
        envelope = co_await indexTask;
    }
    if (!envelope)
        co_return logFailure(QStringLiteral("获取艺术家列表失败: "), envelope.failure());
    auto artists = SubsonicParser::indexes(envelope.value());
    if (!artists)
        co_return logFailure(QStringLiteral("获取艺术家列表失败: "), artists.failure());
    co_return artists;
}

// For an HTTP failure the code is the status itself, for a server error it is the Subsonic code,
// so the kind has to be tested before the number.
bool SubsonicApi::lacksMethod(const Failure &failure)
{
    // The server's own refusal (error 0 "unknown method", 30 "incompatible
    // version") or an HTTP "not found" / "not implemented"; a lost
    // connection is not a missing method.
    if (failure.kind == FailureKind::ServerError)
        return failure.code == 0 || failure.code == kUpgradeCode;
    return failure.kind == FailureKind::HttpStatus && (failure.code == 404 || failure.code == 501);
}

// A song the server does not know is an empty optional, not a failure, and is not logged. Other
// failures are logged and returned.
QCoro::Task<Result<std::optional<Song>>> SubsonicApi::getSong(QString songId)
{
    const QueryItems params{{QStringLiteral("id"), songId}};
    auto envelope = co_await call(QStringLiteral("rest/getSong"), params);
    if (!envelope) {
        if (envelope.failure().kind == FailureKind::ServerError && envelope.failure().code == kNotFoundCode)
            co_return std::optional<Song>();
        co_return logFailure(QStringLiteral("歌曲查询失败: "), envelope.failure());
    }
    // A success without a "song" element is treated like an unknown song.
    if (!envelope->payload || envelope->payload->name() != QLatin1String("song"))
        co_return std::optional<Song>();
    auto song = SubsonicParser::song(*envelope->payload, clock().now());
    if (!song)
        co_return logFailure(QStringLiteral("歌曲查询失败: "), song.failure());
    co_return std::optional<Song>(std::move(song).value());
}

// Success with no entries and failure stay distinct: a refused request is never turned into an
// empty list.
QCoro::Task<Result<QList<Song>>> SubsonicApi::getStarredSongs()
{
    auto envelope = co_await call(QStringLiteral("rest/getStarred"), {});
    if (!envelope)
        co_return logFailure(QStringLiteral("获取收藏歌曲失败: "), envelope.failure());
    auto songs = SubsonicParser::songs(envelope.value(), QStringLiteral("song"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取收藏歌曲失败: "), songs.failure());
    co_return songs;
}

QCoro::Task<Result<QList<SongList>>> SubsonicApi::getPlaylists()
{
    auto envelope = co_await call(QStringLiteral("rest/getPlaylists"), {});
    if (!envelope)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), envelope.failure());
    auto lists = SubsonicParser::playlists(envelope.value(), clock().now());
    if (!lists)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
    co_return lists;
}

QCoro::Task<Result<QList<Song>>> SubsonicApi::getPlaylistSongs(QString playlistId)
{
    const QueryItems params{{QStringLiteral("id"), playlistId}};
    auto envelope = co_await call(QStringLiteral("rest/getPlaylist"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取歌单失败: "), envelope.failure());
    // Playlist replies name their songs "entry", where the other song lists use "song".
    auto songs = SubsonicParser::songs(envelope.value(), QStringLiteral("entry"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取歌单失败: "), songs.failure());
    co_return songs;
}

// Returns the id of the new playlist, taken from the reply if it names one and otherwise looked up
// by name in the full list.
QCoro::Task<Result<QString>> SubsonicApi::createPlaylist(QString name, QStringList songIds)
{
    QueryItems params{{QStringLiteral("name"), name}};
    // The parameter is repeated once per song, and the ids keep their given order.
    for (const QString &id : std::as_const(songIds))
        params.append({QStringLiteral("songId"), id});
    auto envelope = co_await call(QStringLiteral("rest/createPlaylist"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("创建歌单失败: "), envelope.failure());
    if (envelope->payload) {
        if (const auto id = envelope->payload->attribute(QStringLiteral("id")))
            co_return *id;
    }
    // Servers older than API 1.14 answer with an empty envelope: the new
    // playlist is the newest one of that name.
    auto lists = co_await getPlaylists();
    if (!lists)
        co_return logFailure(QStringLiteral("创建歌单失败: "), lists.failure());
    const SongList *newest = nullptr;
    // The >= lets a later list entry win when creation times are equal. Lists of other names are
    // ignored, however new they are.
    for (const SongList &l : lists.value())
        if (l.name == name && (!newest || l.createTime >= newest->createTime))
            newest = &l;
    // The server accepted the request but no playlist of that name is listed, so there is no id to
    // return.
    if (!newest)
        co_return logFailure(QStringLiteral("创建歌单失败: "),
                             ErrorInfo::unreadable(QStringLiteral("the reply names no playlist id")));
    co_return newest->id;
}

// Sends the change in as many requests as the batches need, additions first and removals after
// them. The first failure ends the work, and batches already accepted stay applied. With 25 songs
// to add and 3 entries to remove, the requests carry 20, 5 and 3 items.
QCoro::Task<Status> SubsonicApi::updatePlaylist(QString playlistId, PlaylistUpdate update)
{
    // These items go into every request, so a new name is repeated with each batch.
    QueryItems common{{QStringLiteral("playlistId"), playlistId}};
    if (update.newName)
        common.append({QStringLiteral("name"), *update.newName});

    QStringList toAdd = update.songIdsToAdd;
    // Highest position first: removing one batch never moves the entries
    // that a later batch names.
    QList<qint64> toRemove;
    // All positions are checked before anything is sent, so one bad entry, such as "x" or "-1",
    // leaves the playlist untouched.
    for (const QString &entry : std::as_const(update.entriesToRemove)) {
        bool ok = false;
        const qint64 index = entry.trimmed().toLongLong(&ok);
        if (!ok || index < 0)
            co_return logFailure(QStringLiteral("更新歌单失败: "),
                                 Failure::other(QStringLiteral("entry \"%1\" is not a position").arg(entry)));
        toRemove << index;
    }
    // std::unique drops only neighbouring duplicates, so it depends on the sort. A position left
    // in twice could fall into two batches, and the second would then remove the entry that had
    // moved up into its place.
    std::sort(toRemove.begin(), toRemove.end(), std::greater<>());
    toRemove.erase(std::unique(toRemove.begin(), toRemove.end()), toRemove.end());

    // A rename alone is one request without batches.
    bool sentAny = false;
    // sentAny makes the loop run at least once, which is what sends a rename without any songs.
    while (!toAdd.isEmpty() || !toRemove.isEmpty() || !sentAny) {
        QueryItems params = common;
        if (!toAdd.isEmpty()) {
            const QStringList batch = toAdd.mid(0, kPlaylistBatch);
            toAdd = toAdd.mid(batch.size());
            for (const QString &id : batch)
                params.append({QStringLiteral("songIdToAdd"), id});
        } else if (!toRemove.isEmpty()) {
            // Starts only after the last addition has been sent, so no request mixes additions
            // with removals.
            const QList<qint64> batch = toRemove.mid(0, kPlaylistBatch);
            toRemove = toRemove.mid(batch.size());
            for (qint64 index : batch)
                params.append({QStringLiteral("songIndexToRemove"), QString::number(index)});
        }
        sentAny = true;
        auto envelope = co_await call(QStringLiteral("rest/updatePlaylist"), params);
        if (!envelope)
            co_return logFailure(QStringLiteral("更新歌单失败: "), envelope.failure());
    }
    co_return Status();
}

QCoro::Task<Status> SubsonicApi::deletePlaylist(QString playlistId)
{
    const QueryItems params{{QStringLiteral("id"), playlistId}};
    auto envelope = co_await call(QStringLiteral("rest/deletePlaylist"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("删除歌单失败: "), envelope.failure());
    co_return Status();
}

// Without an id the request is sent bare, and the server decides how to answer it.
QCoro::Task<Status> SubsonicApi::star(std::optional<QString> itemId)
{
    QueryItems params;
    if (itemId)
        params.append({QStringLiteral("id"), *itemId});
    auto envelope = co_await call(QStringLiteral("rest/star"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("收藏失败: "), envelope.failure());
    co_return Status();
}

// Counterpart of star(), with the same treatment of a missing id.
QCoro::Task<Status> SubsonicApi::unstar(std::optional<QString> itemId)
{
    QueryItems params;
    if (itemId)
        params.append({QStringLiteral("id"), *itemId});
    auto envelope = co_await call(QStringLiteral("rest/unstar"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("取消收藏失败: "), envelope.failure());
    co_return Status();
}

// Searches by artist and title, not by song id. The result repeats the query's own title, artist
// and id, so it can be matched to the song asked for. The text is trimmed only for the emptiness
// test and is returned as received.
QCoro::Task<Result<QList<LyricResult>>> SubsonicApi::getLyrics(LyricQuery query)
{
    const QueryItems params{{QStringLiteral("artist"), query.artist}, {QStringLiteral("title"), query.title}};
    auto envelope = co_await call(QStringLiteral("rest/getLyrics"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取歌词失败: "), envelope.failure());
    QList<LyricResult> out;
    // An empty lyrics element is the server's way of saying it has none.
    if (envelope->payload && !envelope->payload->text().trimmed().isEmpty())
        out << LyricResult{query.title, query.artist, query.songId, envelope->payload->text()};
    co_return out;
}

// Both a refused request and an unreadable reply are failures; the optional inside the result
// comes from the parser.
QCoro::Task<Result<std::optional<ArtistInfo>>> SubsonicApi::getArtistInfo(QString artistId)
{
    const QueryItems params{{QStringLiteral("id"), artistId}};
    auto envelope = co_await call(QStringLiteral("rest/getArtistInfo"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), envelope.failure());
    auto info = SubsonicParser::artistInfo(envelope.value());
    if (!info)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), info.failure());
    co_return info;
}

// The caller's count is ignored in favour of the fixed one.
QCoro::Task<Result<QList<Song>>> SubsonicApi::getSimilarSongs(QString songId, int)
{
    const QueryItems params{{QStringLiteral("id"), songId},
                            {QStringLiteral("count"), QString::number(kSimilarSongCount)}};
    auto envelope = co_await call(QStringLiteral("rest/getSimilarSongs"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取相似歌曲失败: "), envelope.failure());
    auto songs = SubsonicParser::songs(envelope.value(), QStringLiteral("song"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取相似歌曲失败: "), songs.failure());
    co_return songs;
}

// Looks the artist up by name, not by id; the count argument is ignored here too.
QCoro::Task<Result<QList<Song>>> SubsonicApi::getTopSongs(QString artistName, int)
{
    const QueryItems params{{QStringLiteral("artist"), artistName},
                            {QStringLiteral("count"), QString::number(kTopSongCount)}};
    auto envelope = co_await call(QStringLiteral("rest/getTopSongs"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("获取热门歌曲失败: "), envelope.failure());
    auto songs = SubsonicParser::songs(envelope.value(), QStringLiteral("song"), clock().now());
    if (!songs)
        co_return logFailure(QStringLiteral("获取热门歌曲失败: "), songs.failure());
    co_return songs;
}

// In the Subsonic interface a true submission records a finished play, and false only announces
// what is playing now. The time is in milliseconds since the epoch.
QCoro::Task<Status> SubsonicApi::scrobble(QString songId, qint64 timeMs, bool submission)
{
    const QueryItems params{{QStringLiteral("id"), songId},
                                   {QStringLiteral("submission"), submission ? QStringLiteral("true") : QStringLiteral("false")},
                                   {QStringLiteral("time"), QString::number(timeMs)}};
    auto envelope = co_await call(QStringLiteral("/rest/scrobble"), params);
    if (!envelope)
        co_return logFailure(QStringLiteral("播放记录上报失败: "), envelope.failure());
    co_return Status();
}

// Builds a complete address that a player can open by itself, with the login in its query. While a
// password is in memory each call draws a new salt, so two addresses for the same song differ as
// text and should not be compared or used as cache keys.
QString SubsonicApi::streamUrl(const QString &songId, AudioQuality quality) const
{
    const auto [format, rate] = streamParameters(quality, transcodeFormat());
    // The parts are joined by hand, so values that may hold special characters are percent-encoded
    // here; the bit rate consists of digits only.
    return HttpClient::join(m_http->baseUrl(), QStringLiteral("rest/stream")).toString()
           + QStringLiteral("?id=") + encodeQueryComponent(songId) + QStringLiteral("&format=")
           + encodeQueryComponent(format) + QStringLiteral("&maxBitRate=") + rate + QLatin1Char('&') + queryString();
}

// Only the three listed types have a picture address; for any other type the result is an empty
// text, which callers must expect. The two unnamed parameters play no part.
QString SubsonicApi::coverUrl(const QString &itemId, const QString &, const QString &, const QString &type) const
{
    if (type != QLatin1String("cover") && type != QLatin1String("artist") && type != QLatin1String("getsongcover"))
        return QString();
    // Signed like a stream address, so it too changes from call to call while a password is held.
    return HttpClient::join(m_http->baseUrl(), QStringLiteral("rest/getCoverArt")).toString()
           + QStringLiteral("?id=") + encodeQueryComponent(itemId) + QStringLiteral("&size=600&") + queryString();
}

} // namespace lumora
