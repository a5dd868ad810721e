/*
 * Turns single JSON elements of AudioStation lists into the library's Song, Album, Artist and
 * SongList records. Each mapper reads its fields through JsonFields and checks ok() after a group
 * of reads, so a wrongly typed field ends in a malformed Failure instead of a half-filled record.
 * Fields that are merely absent get defaults, except the id of a song or playlist, which must be
 * there. The functions keep no state: position, account and time come from the caller.
 */
#include "server/audiostation/AudioStationMapping.h"
#include "server/ServerHelpers.h"

#include "core/CheckedNumber.h"
#include "core/settings/JsonFields.h"

namespace lumora::audiostation {

namespace {

// A whole or fractional number of the audio object, truncated; the server
// gives durations and rates as numbers of either kind. One the field cannot
// hold gives the fallback.
template <typename T> T truncatedNumber(JsonFields &fields, const QString &key, T fallback)
{
    // Read as a real first, so 215 and 215.8 both give 215. A wrong type also yields the fallback
    // here, so callers must still check fields.ok() afterwards.
    const auto value = fields.optionalReal(key);
    if (!value)
        return fallback;
    return checked::truncated<T>(*value).value_or(fallback);
}

// The prefix names the nested object, since the problem text comes from a reader that was given
// only that object.
Failure unreadable(const JsonFields &fields, const QString &where = {})
{
    return Failure::malformed(where + fields.problem());
}

} // namespace

QDateTime songCreateTime(int position)
{
    // Widening to qint64 before the multiplication keeps large positions from overflowing int.
    // Position 90 gives 5400 seconds, that is 01:30 on the first day.
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0)).addSecs(qint64(position) * 60);
}

Result<Song> songFromElement(const QJsonObject &element, int position)
{
    JsonFields f(element);
    Song song;
    // ok() is tested before the missing id, so an id of the wrong type is reported as such and not
    // as absent.
    const auto id = f.optionalText(QStringLiteral("id"));
    if (!f.ok())
        return unreadable(f);
    if (!id)
        return Failure::malformed(QStringLiteral("缺少 \"id\""));
    song.id = *id;
    song.title = f.text(QStringLiteral("title"), QString());
    song.type = f.text(QStringLiteral("type"), QString());
    song.path = f.optionalText(QStringLiteral("path"));
    // Without "additional" the nested readers get empty objects, and the song still maps, with an
    // empty album and artist, duration 0 and suffix "mp3".
    const QJsonObject additional = f.optionalObject(QStringLiteral("additional")).value_or(QJsonObject());
    if (!f.ok())
        return unreadable(f);

    JsonFields a(additional);
    const QJsonObject tagObject = a.optionalObject(QStringLiteral("song_tag")).value_or(QJsonObject());
    const QJsonObject audioObject = a.optionalObject(QStringLiteral("song_audio")).value_or(QJsonObject());
    const auto ratingObject = a.optionalObject(QStringLiteral("song_rating"));
    if (!a.ok())
        return unreadable(a, QStringLiteral("additional: "));

    JsonFields tag(tagObject);
    song.album = tag.text(QStringLiteral("album"), QString());
    song.artist = tag.text(QStringLiteral("artist"), QString());
    song.albumArtist = tag.optionalText(QStringLiteral("album_artist"));
    song.discNumber = tag.bounded<int>(QStringLiteral("disc")).value_or(0);
    song.track = tag.bounded<int>(QStringLiteral("track")).value_or(0);
    song.year = knownYear(tag.bounded<int>(QStringLiteral("year")));
    if (!tag.ok())
        return unreadable(tag, QStringLiteral("song_tag: "));
    // Songs are tied to album and artist by bare name; these are not the "name position" ids that
    // albumFromElement and artistFromElement build.
    song.albumId = song.album;
    song.artistId = song.artist;
    song.albumArtistId = song.albumArtist;

    JsonFields audio(audioObject);
    song.size = truncatedNumber<qint64>(audio, QStringLiteral("filesize"), 0);
    song.suffix = audio.text(QStringLiteral("container"), QStringLiteral("mp3"));
    song.duration = truncatedNumber<int>(audio, QStringLiteral("duration"), 0);
    // Divided as qint64 and only then narrowed: 320000 becomes 320, and 3000000000, too big for an
    // int, still becomes 3000000.
    song.bitRate = checked::narrowed<int>(truncatedNumber<qint64>(audio, QStringLiteral("bitrate"), 0) / 1000).value_or(0);
    if (!audio.ok())
        return unreadable(audio, QStringLiteral("song_audio: "));

    if (ratingObject) {
        JsonFields rating(*ratingObject);
        song.rating = rating.bounded<int>(QStringLiteral("rating")).value_or(0);
        if (!rating.ok())
            return unreadable(rating, QStringLiteral("song_rating: "));
    }
    song.playCount = 0;
    song.createTime = songCreateTime(position);
    song.fillSortLetters();
    return song;
}

Result<Album> albumFromElement(const QJsonObject &element, int position, const QDateTime &now)
{
    JsonFields f(element);
    Album album;
    const auto name = f.optionalText(QStringLiteral("name"));
    // An empty "album_artist" counts as missing, so "display_artist" is tried in both cases.
    auto artist = f.optionalText(QStringLiteral("album_artist"));
    if (!artist || artist->isEmpty())
        artist = f.optionalText(QStringLiteral("display_artist"));
    album.year = knownYear(f.bounded<int>(QStringLiteral("year")));
    if (!f.ok())
        return unreadable(f);
    // The position keeps two albums of the same name apart: "Live" at 3 and at 7 become "Live 3"
    // and "Live 7". A nameless album at 3 gets "null 3".
    album.id = name.value_or(QStringLiteral("null")) + QLatin1Char(' ') + QString::number(position);
    album.title = name.value_or(QString());
    album.coverArtId = name.value_or(QString());
    album.artist = artist.value_or(QString());
    album.artistId = album.artist;
    album.duration = 0;
    album.songCount = 0;
    album.createTime = now;
    album.fillSortKeys();
    return album;
}

Result<Artist> artistFromElement(const QJsonObject &element, int position)
{
    JsonFields f(element);
    const auto name = f.optionalText(QStringLiteral("name"));
    if (!f.ok())
        return unreadable(f);
    Artist artist;
    artist.id = name.value_or(QStringLiteral("null")) + QLatin1Char(' ') + QString::number(position);
    // Trimming only decides whether the name is blank; a usable name is kept with its spaces, and
    // the id above holds the raw name either way.
    artist.name = (!name || name->trimmed().isEmpty()) ? QStringLiteral("[Unknown]") : *name;
    artist.albumCount = 0;
    return artist;
}

Result<SongList> songListFromElement(const QJsonObject &element, const QString &account, const QDateTime &now)
{
    JsonFields f(element);
    const auto id = f.optionalText(QStringLiteral("id"));
    QString name = f.text(QStringLiteral("name"), QString());
    if (!f.ok())
        return unreadable(f);
    if (!id)
        return Failure::malformed(QStringLiteral("缺少 \"id\""));
    // The server's own list of shared songs carries a code name; it is
    // shown under this one name in every locale.
    if (name == QLatin1String(sharedSongsListName))
        name = QStringLiteral("共享歌曲");
    return SongList(now, *id, name, account, now, 0, 0, true);
}

} // namespace lumora::audiostation
