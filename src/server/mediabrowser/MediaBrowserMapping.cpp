/*
 * Turns the JSON items of a MediaBrowser server into the program's songs, albums, artists and
 * playlists, and lyric events into LRC text. Each item function reads through an ItemCheck, which
 * remembers the first problem, and returns either the complete record or a malformed-data failure,
 * never a half-read one. Absent optional fields get defaults, while values of the wrong kind count
 * as problems. Nothing is kept between calls: the current time, the owner and the flavour come
 * from the caller.
 */
#include "server/mediabrowser/MediaBrowserMapping.h"
#include "server/ServerHelpers.h"

#include "core/CheckedNumber.h"
#include "core/library/SortKeys.h"
#include "core/settings/DateTimeText.h"
#include "core/settings/JsonFields.h"

namespace lumora::mediabrowser {

namespace {

// Server times are counted in ticks of 100 nanoseconds.
constexpr qint64 ticksPerSecond = 10'000'000;
constexpr qint64 ticksPerMillisecond = 10'000;

// A list of objects under `key`: absent or null gives an empty list; a value
// that is not a list of objects is a problem of the item.
QList<QJsonObject> objectList(const QJsonObject &item, const QString &key, QString &problem)
{
    // The caller passes the same problem text to several reads, and it is written only while
    // empty, so the earliest problem is the one reported.
    QList<QJsonObject> out;
    const QJsonValue v = item.value(key);
    if (v.isUndefined() || v.isNull())
        return out;
    if (!v.isArray()) {
        if (problem.isEmpty())
            problem = QStringLiteral("\"%1\" 不是列表").arg(key);
        return out;
    }
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject()) {
            if (problem.isEmpty())
                problem = QStringLiteral("\"%1\" 含有非对象的项").arg(key);
            // One bad element discards the whole list, so a shortened list is never taken for the
            // real one.
            return {};
        }
        out << e.toObject();
    }
    return out;
}

// An absent date stays absent. The result is not reported to an ItemCheck, so date text that
// cannot be parsed does not by itself make the item fail.
std::optional<QDateTime> dateOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parseServerDateTime(*text);
}

// Reads the "Id" that every item must carry, and the first problem of the
// other reads.
struct ItemCheck {
    // Collects problems of direct field reads; those found in lists and nested objects go to
    // problem through note(). Both must be clear for ok().
    JsonFields fields;
    QString problem;

    explicit ItemCheck(const QJsonObject &item) : fields(item) {}

    QString id()
    {
        const auto id = fields.optionalText(QStringLiteral("Id"));
        // The note is for an "Id" that is simply absent; if the fields already have a problem,
        // that one is reported instead. The empty id returned then is harmless only because
        // callers test ok() before handing out the record.
        if (!id && fields.ok())
            note(QStringLiteral("缺少 \"Id\""));
        return id.value_or(QString());
    }
    void note(const QString &what)
    {
        if (problem.isEmpty())
            problem = what;
    }
    bool ok() const { return fields.ok() && problem.isEmpty(); }
    Failure failure() const
    {
        // Meant to be called only when ok() is false. A problem of the fields takes precedence
        // over a noted one, whichever came first.
        return Failure::malformed(!fields.ok() ? fields.problem() : problem);
    }
};

// Gives the ids in list order, or none at all if one is missing or not text, since skipping one
// would shift the ids after it.
QStringList idsOf(const QList<QJsonObject> &objects, QString &problem)
{
    QStringList out;
    for (const QJsonObject &o : objects) {
        const QJsonValue v = o.value(QStringLiteral("Id"));
        if (!v.isString()) {
            if (problem.isEmpty())
                problem = QStringLiteral("列表项缺少 \"Id\"");
            return {};
        }
        out << v.toString();
    }
    return out;
}

} // namespace

// Rounds up, so a track never shows shorter than it is: 2,345,000,000 ticks are 234.5 s and give
// 235. Zero and negative input, and a result too large for int, give 0.
int ticksToSeconds(qint64 ticks)
{
    if (ticks <= 0)
        return 0;
    return checked::narrowed<int>(checked::ceilDivide(ticks, ticksPerSecond)).value_or(0);
}

// Rounds up like ticksToSeconds(): 320,500 bit/s gives 321. Unknown or unusable rates give 0.
int bitRateToKbps(qint64 bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return 0;
    return checked::narrowed<int>(checked::ceilDivide(bitsPerSecond, qint64(1000))).value_or(0);
}

Result<Song> songFromItem(const QJsonObject &item, const QDateTime &now)
{
    ItemCheck check(item);
    // A reference, not a copy: problems met through f must land in check, or check.ok() would miss
    // them.
    JsonFields &f = check.fields;
    Song song;
    song.id = check.id();
    song.title = f.text(QStringLiteral("Name"), QString());
    song.album = f.text(QStringLiteral("Album"), QString());

    // Problems of the lists are gathered apart and passed to check near the end, after those of
    // the media source and the user data.
    QString listProblem;
    const QList<QJsonObject> artistItems = objectList(item, QStringLiteral("ArtistItems"), listProblem);
    const QList<QJsonObject> albumArtists = objectList(item, QStringLiteral("AlbumArtists"), listProblem);
    const auto artists = f.optionalTexts(QStringLiteral("Artists"));
    const auto albumArtist = f.optionalText(QStringLiteral("AlbumArtist"));
    const QStringList albumArtistIds = idsOf(albumArtists, listProblem);

    std::optional<QString> artistText;
    // The names come from "Artists" and the ids from "ArtistItems", both joined with a slash:
    // names A and B with ids 1 and 2 give "A/B" and "1/2". If either list is missing or the names
    // are blank, the album artist and the first album artist id stand in.
    if (!artistItems.isEmpty() && artists)
        artistText = artists->join(QLatin1Char('/'));
    if (artistText && !artistText->trimmed().isEmpty()) {
        song.artist = *artistText;
        song.artistId = idsOf(artistItems, listProblem).join(QLatin1Char('/'));
    } else {
        song.artist = albumArtist.value_or(QString());
        // value(0) on an empty list gives an empty string, where first() would not be allowed.
        song.artistId = albumArtistIds.value(0);
    }
    song.albumArtist = albumArtist;
    if (!albumArtistIds.isEmpty())
        song.albumArtistId = albumArtistIds.first();
    song.albumId = f.text(QStringLiteral("AlbumId"), QString());
    song.discNumber = f.bounded<int>(QStringLiteral("ParentIndexNumber")).value_or(1);
    song.track = f.bounded<int>(QStringLiteral("IndexNumber")).value_or(1);
    song.year = knownYear(f.bounded<int>(QStringLiteral("ProductionYear")));
    song.coverArtId = f.optionalText(QStringLiteral("AlbumPrimaryImageTag"));
    song.contentType = f.optionalText(QStringLiteral("Type"));
    song.type = song.contentType.value_or(QString());
    song.duration = ticksToSeconds(f.bounded<qint64>(QStringLiteral("RunTimeTicks")).value_or(0));
    // A song without a creation date keeps none, whereas albums and playlists fall back to now.
    song.createTime = dateOf(f.optionalText(QStringLiteral("DateCreated")));
    song.removeId = f.optionalText(QStringLiteral("PlaylistItemId"));

    const QList<QJsonObject> sources = objectList(item, QStringLiteral("MediaSources"), listProblem);
    if (!sources.isEmpty()) {
        // Only the first media source describes the song; further versions of the same item are
        // ignored.
        const QJsonObject &source = sources.first();
        JsonFields s(source);
        song.size = s.bounded<qint64>(QStringLiteral("Size")).value_or(0);
        song.suffix = s.text(QStringLiteral("Container"), QString());
        song.path = s.optionalText(QStringLiteral("Path"));
        song.mediaSourceId = s.optionalText(QStringLiteral("Id"));
        song.bitRate = bitRateToKbps(s.bounded<qint64>(QStringLiteral("Bitrate")).value_or(0));
        for (const QJsonObject &stream : objectList(source, QStringLiteral("MediaStreams"), listProblem)) {
            // Embedded lyrics arrive as a subtitle stream titled "Lyrics" with the text in
            // "Extradata". The first such stream is used and the search ends.
            if (stream.value(QStringLiteral("Type")).toString() == QLatin1String("Subtitle")
                && stream.value(QStringLiteral("Title")).toString() == QLatin1String("Lyrics")) {
                JsonFields st(stream);
                song.lyric = st.optionalText(QStringLiteral("Extradata"));
                if (!st.ok())
                    check.note(QStringLiteral("MediaStreams: ") + st.problem());
                break;
            }
        }
        // A nested object has its own JsonFields, so its problem must be carried over by hand;
        // otherwise a malformed "Size" would pass as 0. The prefix tells where it was found.
        if (!s.ok())
            check.note(QStringLiteral("MediaSources: ") + s.problem());
    } else {
        song.suffix = QString();
    }

    if (const auto userData = f.optionalObject(QStringLiteral("UserData"))) {
        JsonFields u(*userData);
        // The flag says only that the item is a favourite, not since when, so the time of this
        // read is stored and changes with each read.
        if (u.boolean(QStringLiteral("IsFavorite"), false))
            song.starred = now;
        song.playCount = u.bounded<int>(QStringLiteral("PlayCount")).value_or(0);
        song.lastPlayTime = dateOf(u.optionalText(QStringLiteral("LastPlayedDate")));
        if (!u.ok())
            check.note(QStringLiteral("UserData: ") + u.problem());
    }
    // Must come before the ok() test; without it a malformed list would look like an empty one.
    if (!listProblem.isEmpty())
        check.note(listProblem);
    if (!check.ok())
        return check.failure();
    // Filled last, once the fields are known to be good.
    song.fillSortLetters();
    return song;
}

Result<Album> albumFromItem(const QJsonObject &item, MediaBrowserFlavor flavor, const QDateTime &now)
{
    ItemCheck check(item);
    JsonFields &f = check.fields;
    Album album;
    album.id = check.id();
    album.title = f.text(QStringLiteral("Name"), QString());

    QString listProblem;
    const QList<QJsonObject> artistItems = objectList(item, QStringLiteral("ArtistItems"), listProblem);
    QStringList names;
    // Unlike songs, albums take their artist names from the same objects as the id. All names are
    // joined with a slash, but only the first id is kept.
    for (const QJsonObject &a : artistItems)
        names << a.value(QStringLiteral("Name")).toString();
    album.artist = names.join(QLatin1Char('/'));
    album.artistId = idsOf(artistItems, listProblem).value(0);
    album.albumArtist = f.text(QStringLiteral("AlbumArtist"), QString());
    album.albumArtistId = idsOf(objectList(item, QStringLiteral("AlbumArtists"), listProblem), listProblem).value(0);
    album.year = knownYear(f.bounded<int>(QStringLiteral("ProductionYear")));
    // The album's own id serves as the cover id; Emby may name another item that holds the image,
    // and the album id remains the fallback.
    album.coverArtId = album.id;
    if (flavor == MediaBrowserFlavor::emby)
        album.coverArtId = f.text(QStringLiteral("PrimaryImageItemId"), album.id);
    album.duration = ticksToSeconds(f.bounded<qint64>(QStringLiteral("RunTimeTicks")).value_or(0));
    // An album must have a creation time, so one without a date counts as created now.
    album.createTime = dateOf(f.optionalText(QStringLiteral("DateCreated"))).value_or(now);
    album.songCount = f.bounded<int>(QStringLiteral("ChildCount")).value_or(0);
    if (!listProblem.isEmpty())
        check.note(listProblem);
    if (!check.ok())
        return check.failure();
    album.fillSortKeys();
    return album;
}

Result<Artist> artistFromItem(const QJsonObject &item, const QDateTime &now)
{
    ItemCheck check(item);
    JsonFields &f = check.fields;
    Artist artist;
    artist.id = check.id();
    artist.name = f.text(QStringLiteral("Name"), QString());
    // "UserData" may be absent, and the artist is then simply not starred.
    if (const auto userData = f.optionalObject(QStringLiteral("UserData"))) {
        JsonFields u(*userData);
        if (u.boolean(QStringLiteral("IsFavorite"), false))
            artist.starred = now;
        if (!u.ok())
            check.note(QStringLiteral("UserData: ") + u.problem());
    }
    artist.indexType = artistIndexLetter(artist.name);
    if (!check.ok())
        return check.failure();
    return artist;
}

Result<SongList> songListFromItem(const QJsonObject &item, const QString &owner, const QDateTime &now)
{
    ItemCheck check(item);
    JsonFields &f = check.fields;
    SongList list;
    list.id = check.id();
    list.name = f.text(QStringLiteral("Name"), QString());
    list.songCount = f.bounded<int>(QStringLiteral("ChildCount")).value_or(0);
    list.duration = ticksToSeconds(f.bounded<qint64>(QStringLiteral("RunTimeTicks")).value_or(0));
    list.createTime = dateOf(f.optionalText(QStringLiteral("DateCreated"))).value_or(now);
    list.updateTime = dateOf(f.optionalText(QStringLiteral("DateLastSaved"))).value_or(now);
    // These two do not come from the item: a list is always marked private, and its owner is the
    // name passed in.
    list.isPublic = false;
    list.owner = owner;
    if (!check.ok())
        return check.failure();
    return list;
}

// Writes one line for each event, in the order given and without sorting. An empty array gives
// empty text, and a single malformed event fails the whole conversion. The item numbers in the
// messages count from 0.
Result<QString> trackEventsToLrc(const QJsonArray &events)
{
    QStringList lines;
    lines.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (!events.at(i).isObject())
            return Failure::malformed(QStringLiteral("\"TrackEvents\" 第 %1 项不是对象").arg(i));
        JsonFields e(events.at(i).toObject());
        // A missing start reads as 0 and a negative one is raised to 0, so the tag never contains
        // a minus sign.
        const qint64 ticks = std::max<qint64>(0, e.bounded<qint64>(QStringLiteral("StartPositionTicks")).value_or(0));
        const QString text = e.text(QStringLiteral("Text"), QString());
        if (!e.ok())
            return Failure::malformed(QStringLiteral("\"TrackEvents\" 第 %1 项: ").arg(i) + e.problem());
        // Counted from the ticks themselves: a date-time in local time would
        // shift by the zone offset and drop the hours.
        const qint64 ms = ticks / ticksPerMillisecond;
        // 754,320,000 ticks are 75,432 ms and give "01:15.432". Minutes are not wrapped at the
        // hour: 3,725,000 ms give "62:05.000".
        const QString tag = QStringLiteral("%1:%2.%3")
                                .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                                .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                                .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        // The text is appended rather than passed through arg(), so a "%1" in a lyric stays as it
        // is.
        lines << QLatin1Char('[') + tag + QStringLiteral("] ") + text;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace lumora::mediabrowser
