/*
 * Fills in what Emby does differently from the shared MediaBrowser code: finding playlists,
 * reading lyrics and authorizing cover downloads. Playlists take two stages, first the ids of the
 * views that hold them, then one listing per view, joined in view order. Lyrics bypass callJson()
 * and go straight through the HTTP client, so their reply is parsed and checked here. After a
 * suspension, getPlaylists() and getLyrics() test closing() before they use the result.
 */
#include "server/emby/EmbyApi.h"

#include "core/Log.h"
#include "server/http/ErrorInfo.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lumora {

EmbyApi::EmbyApi(ServerApiContext context, QObject *parent)
    : MediaBrowserApi(std::move(context), MediaBrowserFlavor::emby, parent)
{
}

QMap<QString, QString> EmbyApi::coverHeaders() const
{
    return {{QStringLiteral("authorization"), authorizationHeader()}};
}

QCoro::Task<Result<QStringList>> EmbyApi::getPlaylistViewIds()
{
    // The request is built inside the callable, so userId() is read when callJson() runs it and
    // not when the task is created.
    auto replyTask = callJson([this] {
        return HttpRequest::get(QStringLiteral("/Users/") + userId() + QStringLiteral("/Views"));
    });
    auto reply = co_await replyTask;
    if (!reply)
        co_return reply.failure();
    const QJsonValue items = reply->value(QStringLiteral("Items"));
    if (!items.isArray())
        co_return ErrorInfo::unreadable(QStringLiteral("\"Items\" 不是列表"));
    QStringList ids;
    // An element that is not an object turns into an empty one here, has no CollectionType and is
    // skipped. A missing Id is an error only for a playlists view, since other views are passed
    // over before it is read.
    for (const QJsonValue &v : items.toArray()) {
        const QJsonObject view = v.toObject();
        if (view.value(QStringLiteral("CollectionType")).toString() != QLatin1String("playlists"))
            continue;
        const QJsonValue id = view.value(QStringLiteral("Id"));
        if (!id.isString())
            co_return ErrorInfo::unreadable(QStringLiteral("视图缺少 \"Id\""));
        ids << id.toString();
    }
    co_return ids;
}

QCoro::Task<Result<QList<SongList>>> EmbyApi::getPlaylists()
{
    auto viewsTask = getPlaylistViewIds();
    auto views = co_await viewsTask;
    if (closing())
        co_return Failure::cancelled();
    // Without the view ids there is nothing to list, so this failure ends the call; a user with no
    // playlists view instead gets an empty list as a success.
    if (!views)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), views.failure());
    QList<SongList> all;
    for (const QString &viewId : std::as_const(*views)) {
        const QueryItems query{{QStringLiteral("sortBy"), QStringLiteral("SortName")},
             {QStringLiteral("sortOrder"), QStringLiteral("Ascending")},
             {QStringLiteral("ParentId"), viewId},
             {QStringLiteral("fields"),
              QStringLiteral("BasicSyncInfo,CanDelete,Container,PrimaryImageAspectRatio,ProductionYear,Status,EndDate,Prefix")},
             {QStringLiteral("startIndex"), QStringLiteral("0")},
             {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
             {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Thumb")}};
        auto listsTask = playlistItems(query);
        auto lists = co_await listsTask;
        if (closing())
            co_return Failure::cancelled();
        // A view the server will not list is skipped; an unreadable list
        // fails the whole answer rather than dropping its playlists unseen.
        if (!lists && lists.failure().kind == FailureKind::HttpStatus) {
            // The returned failure is dropped on purpose of the skip: the log line is the only
            // trace that this view's playlists are absent from the answer.
            logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
            continue;
        }
        if (!lists)
            co_return logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
        all += *lists;
    }
    co_return all;
}

QueryItems EmbyApi::tokenQuery() const
{
    // The token alone: the rest of the header has no business in an address.
    return {{QStringLiteral("api_key"), token()}};
}

QCoro::Task<Result<QList<LyricResult>>> EmbyApi::getLyrics(LyricQuery query)
{
    // The subtitle stream takes the token in the query, not the header.
    const QString path = QStringLiteral("/Items/") + query.songId + QLatin1Char('/') + query.mediaSourceId
                         + QStringLiteral("/Subtitles/2/Stream.js");
    auto replyTask = http().send(HttpRequest::get(path, tokenQuery()));
    auto reply = co_await replyTask;
    if (closing())
        co_return Failure::cancelled();
    if (!reply && reply.failure().kind == FailureKind::HttpStatus && reply.failure().code == 404)
        co_return QList<LyricResult>(); // the song has no lyric stream
    if (!reply)
        co_return logFailure(QStringLiteral("获取歌词失败: "), reply.failure());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->body, &error);
    // All three checks must pass before the conversion below: valid JSON, an object at the top,
    // and TrackEvents as an array. An empty array passes and is left to trackEventsToLrc().
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || !doc.object().value(QStringLiteral("TrackEvents")).isArray())
        co_return logFailure(QStringLiteral("获取歌词失败: "), ErrorInfo::unreadable(QStringLiteral("缺少 TrackEvents 列表")));
    auto lrc = mediabrowser::trackEventsToLrc(doc.object().value(QStringLiteral("TrackEvents")).toArray());
    if (!lrc)
        co_return logFailure(QStringLiteral("获取歌词失败: "), lrc.failure());
    // Title and artist are copied from the query, not from the server, whose stream is read only
    // for its track events.
    co_return QList<LyricResult>{LyricResult{query.title, query.artist, query.songId, *lrc}};
}

} // namespace lumora
