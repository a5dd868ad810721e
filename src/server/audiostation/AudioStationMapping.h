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

// Records from the JSON elements of AudioStation replies. The lists give
// albums and artists no ids of their own, so they are keyed by name and
// position; callers pass the element's position in the whole list (page
// offset plus index), so ids stay unique across pages. An element that is
// not an object or carries a field of the wrong type is unreadable.
namespace audiostation {

// The name under which the server keeps its shared-songs list.
inline constexpr const char *sharedSongsListName = "__SYNO_AUDIO_SHARED_SONGS__";

Result<Song> songFromElement(const QJsonObject &element, int position);
Result<Album> albumFromElement(const QJsonObject &element, int position, const QDateTime &now);
// The index letter is left at "#"; the artist list sets it.
Result<Artist> artistFromElement(const QJsonObject &element, int position);
Result<SongList> songListFromElement(const QJsonObject &element, const QString &account, const QDateTime &now);

// The made-up creation time of the song at `position`: 1970-01-01 00:00
// local time plus one minute per position.
QDateTime songCreateTime(int position);

// Every element of `list` through `map` with position `firstPosition` + index;
// an element that is not an object, or does not map, fails the whole list.
template <typename T>
Result<QList<T>> mapElements(const QJsonValue &list, const QString &what, int firstPosition,
                             const std::function<Result<T>(const QJsonObject &, int)> &map)
{
    if (!list.isArray())
        return Failure::malformed(QStringLiteral("\"%1\" 不是列表").arg(what));
    return jsonlist::mapAll<T>(list.toArray(), what,
                               [&map, firstPosition](const QJsonObject &o, int i) { return map(o, firstPosition + i); });
}

// The same a slice at a time, for the synchronisation's large pages.
template <typename T, typename Map>
QCoro::Task<Result<QList<T>>> mapElementsInTurns(QJsonValue list, QString what, int firstPosition, Map map)
{
    if (!list.isArray())
        co_return Failure::malformed(QStringLiteral("\"%1\" 不是列表").arg(what));
    auto mappedTask = jsonlist::mapInTurns<T>(
        list.toArray(), what, [map, firstPosition](const QJsonObject &o, int i) { return map(o, firstPosition + i); });
    auto mapped = co_await mappedTask;
    co_return mapped;
}

} // namespace audiostation
} // namespace lumora
