#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "server/http/JsonListMapping.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace lumora {

// The two servers that speak the MediaBrowser API differ in a few requests
// and in one album field.
enum class MediaBrowserFlavor { jellyfin, emby };

// Records from the item maps of Jellyfin and Emby replies. An item that is
// not an object, lacks its "Id" or carries a field of the wrong type is
// unreadable: the mapping fails rather than hand on a half-read record.
// `now` stands in where a record needs the current time.
namespace mediabrowser {

// "RunTimeTicks" count 100 ns; lengths are whole seconds, rounded up.
int ticksToSeconds(qint64 ticks);
// "Bitrate" is bit/s; records hold kbit/s, rounded up.
int bitRateToKbps(qint64 bitsPerSecond);

Result<Song> songFromItem(const QJsonObject &item, const QDateTime &now);
Result<Album> albumFromItem(const QJsonObject &item, MediaBrowserFlavor flavor, const QDateTime &now);
// Also sets the index letter from the name.
Result<Artist> artistFromItem(const QJsonObject &item, const QDateTime &now);
Result<SongList> songListFromItem(const QJsonObject &item, const QString &owner, const QDateTime &now);

// Subtitle track events as LRC: one "[mm:ss.SSS] text" line per event, the
// minutes counted on past 59 (so an event after one hour reads [62:03.456]).
Result<QString> trackEventsToLrc(const QJsonArray &events);

// Each element of the reply's "Items" through `map`; a reply without an
// "Items" list, or any unreadable element, fails the whole list.
template <typename T>
Result<QList<T>> mapItems(const QJsonObject &reply, const std::function<Result<T>(const QJsonObject &)> &map)
{
    const QJsonValue items = reply.value(QStringLiteral("Items"));
    if (!items.isArray())
        return Failure::malformed(QStringLiteral("\"Items\" 不是列表"));
    return jsonlist::mapAll<T>(items.toArray(), QStringLiteral("Items"),
                               [&map](const QJsonObject &o, int) { return map(o); });
}

// The same a slice at a time, for the synchronisation's large pages.
template <typename T, typename Map>
QCoro::Task<Result<QList<T>>> mapItemsInTurns(QJsonObject reply, Map map)
{
    const QJsonValue items = reply.value(QStringLiteral("Items"));
    if (!items.isArray())
        co_return Failure::malformed(QStringLiteral("\"Items\" 不是列表"));
    auto mappedTask = jsonlist::mapInTurns<T>(items.toArray(), QStringLiteral("Items"),
                                              [map](const QJsonObject &o, int) { return map(o); });
    auto mapped = co_await mappedTask;
    co_return mapped;
}

} // namespace mediabrowser
} // namespace lumora
