/*
 * Sends the MediaBrowser requests that change things on the server, along with a few reads that
 * belong with them, as coroutines on MediaBrowserApi. Each method hands a request builder to
 * call() or callJson() (or a path to getJson()), waits for the reply and turns it into a Status or
 * a mapped value. Builders hold copies of their arguments and ask userId() when they run, because
 * a refused token leads to a new login and a second build. Paths and parameters that differ
 * between Emby and Jellyfin are chosen from the flavour here or left to routes(). Item rows are
 * decoded by the mapping functions, and a bad reply becomes a failure instead of an empty result.
 */
#include "server/mediabrowser/MediaBrowserApi.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "server/http/ErrorInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

// Playlists, favourites, related items, plays and deletions of the MediaBrowser
// backends (the session, status and library reads are in MediaBrowserApi.cpp).

namespace lumora {

namespace {

// Builds a request that has a query but no body; the arguments are taken by value and moved in, so
// a builder that may run twice must pass copies of what it captured.
HttpRequest makeRequest(QByteArray method, QString path, QueryItems query = {})
{
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.query = std::move(query);
    return r;
}

} // namespace

// Failures are handed back unlogged, unlike in most methods here, so the caller has to report
// them.
QCoro::Task<Result<QList<SongList>>> MediaBrowserApi::playlistItems(QueryItems query)
{
    auto replyTask = callJson([this, query] { return routes().items(userId(), query); });
    auto reply = co_await replyTask;
    if (!reply)
        co_return reply.failure();
    // The time is taken once for the whole reply, so all rows without dates of their own get the
    // same one.
    const QDateTime now = clock().now();
    // The owner is the configured login name, not something read from the reply; every list mapped
    // here carries it.
    const QString owner = m_credentials.value(QStringLiteral("Username"));
    co_return mediabrowser::mapItems<SongList>(*reply, [now, owner](const QJsonObject &o) {
        return mediabrowser::songListFromItem(o, owner, now);
    });
}

QCoro::Task<Result<QList<Song>>> MediaBrowserApi::getPlaylistSongs(QString playlistId)
{
    // songFromItem takes size, container, path, bit rate and lyrics from "MediaSources" and the
    // creation time from "DateCreated", so dropping either from this list would quietly leave
    // those song fields at their defaults.
    const QString fields = m_flavor == MediaBrowserFlavor::emby
                               ? QStringLiteral("SortName,CanDelete,MediaSources,DateCreated,ProductionYear")
                               : QStringLiteral("SortName,CanDelete,MediaSources,DateCreated");
    auto replyTask = callJson([this, playlistId, fields] {
        // The rows of this route carry "PlaylistItemId", which songFromItem keeps as removeId;
        // removing an entry from the playlist later depends on it.
        return HttpRequest::get(QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"),
                                {{QStringLiteral("fields"), fields}, {QStringLiteral("userId"), userId()}});
    });
    auto reply = co_await replyTask;
    // songsOf() logs a failure under the prefix and passes it on, so nothing is checked or logged
    // here.
    co_return songsOf(reply, QStringLiteral("获取歌单失败: "));
}

// Returns the id the server gave to the new playlist. Emby gets the values in the query with the
// song ids joined by commas, while Jellyfin gets a JSON body with the ids as an array and the user
// named in it.
QCoro::Task<Result<QString>> MediaBrowserApi::createPlaylist(QString name, QStringList songIds)
{
    const bool emby = m_flavor == MediaBrowserFlavor::emby;
    auto replyTask = callJson([this, name, songIds, emby] {
        if (emby)
            return makeRequest("POST", QStringLiteral("/Playlists"), {{QStringLiteral("Name"), name},
                                         {QStringLiteral("Ids"), songIds.join(QLatin1Char(','))},
                                         {QStringLiteral("MediaType"), QStringLiteral("Audio")}});
        const QJsonObject body{{QStringLiteral("Name"), name},
                               {QStringLiteral("Ids"), QJsonArray::fromStringList(songIds)},
                               {QStringLiteral("UserId"), userId()},
                               {QStringLiteral("MediaType"), QStringLiteral("Audio")}};
        return HttpRequest::withBody("POST", QStringLiteral("/Playlists"),
                                     QJsonDocument(body).toJson(QJsonDocument::Compact));
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("创建歌单失败: "), reply.failure());
    // A 2xx reply alone is not enough: callers need the id to address the playlist, so a missing,
    // non-text or empty "Id" is reported as an unreadable reply even though the server accepted
    // the request.
    const QJsonValue id = reply->value(QStringLiteral("Id"));
    if (!id.isString() || id.toString().isEmpty())
        co_return logFailure(QStringLiteral("创建歌单失败: "), ErrorInfo::unreadable(QStringLiteral("缺少 \"Id\"")));
    co_return id.toString();
}

// Reads the item, changes its name and posts it back, so two requests must both succeed. It logs
// its own failures, which is why updatePlaylist() does not log them again. A change made on the
// server between the two requests is overwritten by the older record.
QCoro::Task<Status> MediaBrowserApi::renamePlaylist(QString playlistId, QString name)
{
    // The server takes the posted record as the item's whole metadata, so
    // post the item as it has it with only the name changed.
    auto itemTask = callJson([this, playlistId] { return routes().item(userId(), playlistId); });
    auto item = co_await itemTask;
    if (!item)
        co_return logFailure(QStringLiteral("更新歌单失败: "), item.failure());
    QJsonObject record = *item;
    // The record is about to replace the whole metadata of playlistId, so one that has no "Id" or
    // names another item must not be posted.
    if (record.value(QStringLiteral("Id")).toString() != playlistId)
        co_return logFailure(QStringLiteral("更新歌单失败: "), ErrorInfo::unreadable(QStringLiteral("歌单记录的 Id 不符")));
    // Inserting under an existing key replaces its value, so every other field goes back as it was
    // read.
    record.insert(QStringLiteral("Name"), name);
    const QByteArray body = QJsonDocument(record).toJson(QJsonDocument::Compact);
    // The body is serialized once and holds nothing that depends on the login, so a repeated
    // attempt can send the same bytes. call() is enough because the content of the reply is not
    // used.
    auto replyTask = call([playlistId, body] {
        return HttpRequest::withBody("POST", QStringLiteral("/Items/") + playlistId, body);
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("更新歌单失败: "), reply.failure());
    co_return Status();
}

// Runs up to three steps in a fixed order: add, remove, rename. A failed step neither stops the
// later ones nor undoes the earlier ones, so a failure may come back with part of the update
// applied. If adding and renaming both fail, both are logged and the failure of the adding is
// returned. An update with nothing in it succeeds without a request.
QCoro::Task<Status> MediaBrowserApi::updatePlaylist(QString playlistId, PlaylistUpdate update)
{
    // Every part that is given is done; the first failure is the answer.
    std::optional<Failure> failed;
    if (!update.songIdsToAdd.isEmpty()) {
        const QString ids = update.songIdsToAdd.join(QLatin1Char(','));
        auto replyTask = call([this, playlistId, ids] {
            return makeRequest("POST", QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"), {{QStringLiteral("Ids"), ids}, {QStringLiteral("UserId"), userId()}});
        });
        auto reply = co_await replyTask;
        // Checked straight after each wait and before anything else, since logFailure() and the
        // next step would use an object that is being destroyed. The cancellation takes the place
        // of any failure noted so far.
        if (m_closing)
            co_return Failure::cancelled();
        if (!reply)
            failed = logFailure(QStringLiteral("添加歌曲失败: "), reply.failure());
    }
    if (!update.entriesToRemove.isEmpty()) {
        // "entryIds" names rows of the playlist, the ids that songFromItem reads from
        // "PlaylistItemId"; a song's own id does not name a row.
        const QString entries = update.entriesToRemove.join(QLatin1Char(','));
        auto replyTask = call([playlistId, entries] {
            return makeRequest("DELETE", QStringLiteral("/Playlists/") + playlistId + QStringLiteral("/Items"), {{QStringLiteral("entryIds"), entries}});
        });
        auto reply = co_await replyTask;
        if (m_closing)
            co_return Failure::cancelled();
        // An earlier failure stays the answer; a later one is still logged so that it is not lost.
        if (!reply && !failed)
            failed = logFailure(QStringLiteral("删除歌曲失败: "), reply.failure());
        else if (!reply)
            logFailure(QStringLiteral("删除歌曲失败: "), reply.failure());
    }
    if (update.newName) {
        auto renamedTask = renamePlaylist(playlistId, *update.newName);
        auto renamed = co_await renamedTask;
        if (m_closing)
            co_return Failure::cancelled();
        if (!renamed && !failed)
            failed = renamed.failure();
    }
    if (failed)
        co_return *failed;
    co_return Status();
}

QCoro::Task<Status> MediaBrowserApi::deletePlaylist(QString playlistId)
{
    // A playlist is an item like any other to the server, so it is deleted through the item route.
    auto replyTask = call([playlistId] {
        return makeRequest("DELETE", QStringLiteral("/Items/") + playlistId);
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("删除歌单失败: "), reply.failure());
    co_return Status();
}

// An absent id is refused before any request goes out. star() and unstar() use the same favourite
// route and differ in the HTTP method, POST to set and DELETE to clear.
QCoro::Task<Status> MediaBrowserApi::star(std::optional<QString> itemId)
{
    if (!itemId)
        co_return logFailure(QStringLiteral("收藏失败: "), Failure::other(QStringLiteral("没有条目 id")));
    const QString id = *itemId;
    auto replyTask = call([this, id] {
        return routes().favorite("POST", userId(), id);
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("收藏失败: "), reply.failure());
    // call() lets every 2xx through, but here only 200 counts as done; a 204, for example, is
    // returned as a failure with that status.
    if (reply->status != 200)
        co_return logFailure(QStringLiteral("收藏失败: "),
                             Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status)));
    co_return Status();
}

QCoro::Task<Status> MediaBrowserApi::unstar(std::optional<QString> itemId)
{
    if (!itemId)
        co_return logFailure(QStringLiteral("取消收藏失败: "), Failure::other(QStringLiteral("没有条目 id")));
    const QString id = *itemId;
    auto replyTask = call([this, id] {
        return routes().favorite("DELETE", userId(), id);
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("取消收藏失败: "), reply.failure());
    // The same strict test as in star(): a 2xx other than 200 is a failure.
    if (reply->status != 200)
        co_return logFailure(QStringLiteral("取消收藏失败: "),
                             Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status)));
    co_return Status();
}

// Asks for up to 20 similar artists and fills in only those and the id. A failed request or
// mapping gives a failure, so on success the optional always holds a value.
QCoro::Task<Result<std::optional<ArtistInfo>>> MediaBrowserApi::getArtistInfo(QString artistId)
{
    const QueryItems query{{QStringLiteral("limit"), QStringLiteral("20")},
                           {QStringLiteral("Fields"), flavor() == MediaBrowserFlavor::emby
                                                          ? QStringLiteral("BasicSyncInfo,SortName,Overview,PrimaryImageAspectRatio")
                                                          : QStringLiteral("SortName,Overview,PrimaryImageAspectRatio")}};
    // The path holds no user id, so it can be fixed up front and passed to getJson() without a
    // builder of its own.
    auto replyTask = getJson(QStringLiteral("/Artists/") + artistId + QStringLiteral("/Similar"), query);
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), reply.failure());
    const QDateTime now = clock().now();
    auto similar = mediabrowser::mapItems<Artist>(*reply, [now](const QJsonObject &o) {
        return mediabrowser::artistFromItem(o, now);
    });
    if (!similar)
        co_return logFailure(QStringLiteral("获取歌手信息失败: "), similar.failure());
    ArtistInfo info;
    info.artist.id = artistId;
    // The reply describes the similar artists, not the one asked about, so the name stays empty
    // and callers must take it from elsewhere.
    info.artist.name = QString();
    info.similarArtists = std::move(similar).value();
    co_return std::optional<ArtistInfo>(std::move(info));
}

QCoro::Task<Result<QList<Song>>> MediaBrowserApi::getSimilarSongs(QString songId, int)
{
    // songFields() and userId() are asked inside the builder, so each attempt uses the values
    // current at that moment.
    auto replyTask = callJson([this, songId] {
        return HttpRequest::get(QStringLiteral("/Items/") + songId + QStringLiteral("/Similar"),
                                {{QStringLiteral("Limit"), QStringLiteral("3")},
                                 {QStringLiteral("Fields"), songFields()},
                                 {QStringLiteral("userId"), userId()}});
    });
    auto reply = co_await replyTask;
    co_return songsOf(reply, QStringLiteral("获取相似歌曲失败: "));
}

// "Top" here means the highest community rating, not the most plays. The search is recursive and
// limited to audio items, with ties ordered by sort name, also descending.
QCoro::Task<Result<QList<Song>>> MediaBrowserApi::getTopSongs(QString artist, int)
{
    const bool emby = m_flavor == MediaBrowserFlavor::emby;
    const QString fields = emby ? QStringLiteral("PrimaryImageAspectRatio,SortName,BasicSyncInfo,MediaSources,ProductionYear")
                                : QStringLiteral("PrimaryImageAspectRatio,SortName,MediaSources");
    // The artist's id: "artists" would be read as names.
    const QString artistKey = emby ? QStringLiteral("ArtistIds") : QStringLiteral("artistIds");
    auto replyTask = callJson([this, artist, fields, artistKey] {
        return routes().items(userId(),
                                {{QStringLiteral("SortBy"), QStringLiteral("CommunityRating,SortName")},
                                 {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
                                 {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                                 {QStringLiteral("Recursive"), QStringLiteral("true")},
                                 {QStringLiteral("Fields"), fields},
                                 {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                                 {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
                                 {artistKey, artist}});
    });
    auto reply = co_await replyTask;
    co_return songsOf(reply, QStringLiteral("获取热门歌曲失败: "));
}

QString MediaBrowserApi::datePlayedText(qint64 timeMs) const
{
    // The moment itself, in UTC: a local wall-clock rendering would be off
    // by the zone offset.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC);
    // Emby gets a compact form without milliseconds, the other kind ISO text with them. For timeMs
    // 0 that is "19700101000000" and "1970-01-01T00:00:00.000Z".
    if (m_flavor == MediaBrowserFlavor::emby)
        return when.toString(QStringLiteral("yyyyMMddHHmmss"));
    return when.toString(Qt::ISODateWithMs);
}

QCoro::Task<Status> MediaBrowserApi::scrobble(QString songId, qint64 timeMs, bool)
{
    // Rendered before the request is built, so a second attempt after a new login reports the same
    // moment of play.
    const QString date = datePlayedText(timeMs);
    auto replyTask = call([this, songId, date] {
        return routes().played(userId(), songId, {{QStringLiteral("datePlayed"), date}});
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return logFailure(QStringLiteral("scrobble error: "), reply.failure());
    logDebug(QStringLiteral("播放状态上报成功"));
    co_return Status();
}

// Deletes the items themselves, not their rows in a playlist. All ids go out in one request, so
// there is a single answer for the whole batch.
QCoro::Task<Status> MediaBrowserApi::deleteSongs(QStringList itemIds)
{
    // With nothing to delete this succeeds at once, and no DELETE with an empty id list is ever
    // sent.
    if (itemIds.isEmpty())
        co_return Status();
    const QString ids = itemIds.join(QLatin1Char(','));
    auto replyTask = call([ids] {
        return makeRequest("DELETE", QStringLiteral("/Items"), {{QStringLiteral("Ids"), ids}});
    });
    auto reply = co_await replyTask;
    // Only a success status counts: a refusal deleted nothing.
    if (!reply)
        co_return logFailure(QStringLiteral("删除歌曲失败: "), reply.failure());
    co_return Status();
}

} // namespace lumora
