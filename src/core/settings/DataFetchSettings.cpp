/*
 * Converts the library fetch state between JSON and its struct. Plain fields pass straight
 * through, while times go through timeAt() on reading and msOf() on writing, which are each
 * other's inverse to the millisecond. Problems met by either path collect in the same JsonFields,
 * which is checked once at the end.
 */
#include "core/settings/DataFetchSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

namespace {

// Tests whether a number is present, not whether it is zero: a stored 0 is the epoch itself, and
// 1500 is one and a half seconds after it. A value that is not a whole number is recorded in `f`
// and also returns unset, so only f.ok() tells the two apart.
std::optional<QDateTime> timeAt(JsonFields &f, const QString &key)
{
    const auto ms = f.optionalInteger64(key);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

// The count is taken from the instant, so the time zone the QDateTime is held in does not change
// what is stored.
std::optional<qint64> msOf(const std::optional<QDateTime> &time)
{
    if (!time)
        return std::nullopt;
    return time->toMSecsSinceEpoch();
}

} // namespace

// The defaults given here repeat the member initialisers of the struct; change both together, or a
// missing key and a fresh object will disagree.
Result<DataFetchSettings> DataFetchSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    DataFetchSettings s;
    s.incrementalSync = f.boolean(u"incrementalSync"_s, true);
    s.suggestionListId = f.text(u"suggestionListId"_s, QString());
    s.suggestionSize = f.integer(u"suggestionSize"_s, 50);
    s.lastFetchTimeOfSongList = timeAt(f, u"lastFetchTimeOfSongList"_s);
    s.fetchIntervalOfSongList = f.integer(u"fetchIntervalOfSongList"_s, 1);
    s.lastFetchTimeOfSong = timeAt(f, u"lastFetchTimeOfSong"_s);
    s.fetchIntervalOfSong = f.integer(u"fetchIntervalOfSong"_s, 1);
    s.lastFetchTimeOfAlbum = timeAt(f, u"lastFetchTimeOfAlbum"_s);
    s.fetchIntervalOfAlbum = f.integer(u"fetchIntervalOfAlbum"_s, 1);
    s.lastFetchTimeOfArtist = timeAt(f, u"lastFetchTimeOfArtist"_s);
    s.fetchIntervalOfArtist = f.integer(u"fetchIntervalOfArtist"_s, 1);
    s.lastFetchTimeOfFavorite = timeAt(f, u"lastFetchTimeOfFavorite"_s);
    s.syncedServerScanTime = timeAt(f, u"syncedServerScanTime"_s);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson DataFetchSettings::toJson() const
{
    return OrderedJson()
        .add(u"incrementalSync"_s, incrementalSync)
        .add(u"suggestionListId"_s, suggestionListId)
        .add(u"suggestionSize"_s, suggestionSize)
        .add(u"lastFetchTimeOfSongList"_s, msOf(lastFetchTimeOfSongList))
        .add(u"fetchIntervalOfSongList"_s, fetchIntervalOfSongList)
        .add(u"lastFetchTimeOfSong"_s, msOf(lastFetchTimeOfSong))
        .add(u"fetchIntervalOfSong"_s, fetchIntervalOfSong)
        .add(u"lastFetchTimeOfAlbum"_s, msOf(lastFetchTimeOfAlbum))
        .add(u"fetchIntervalOfAlbum"_s, fetchIntervalOfAlbum)
        .add(u"lastFetchTimeOfArtist"_s, msOf(lastFetchTimeOfArtist))
        .add(u"fetchIntervalOfArtist"_s, fetchIntervalOfArtist)
        .add(u"lastFetchTimeOfFavorite"_s, msOf(lastFetchTimeOfFavorite))
        .add(u"syncedServerScanTime"_s, msOf(syncedServerScanTime));
}

} // namespace lumora
