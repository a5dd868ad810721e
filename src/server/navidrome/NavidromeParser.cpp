/*
 * Turns the server's JSON answers into the program's own records, for the native list API as well
 * as the Subsonic endpoints. A raw body goes through array() or object() first, and a Subsonic
 * body through subsonicResponse(), which strips the envelope. List functions then hand their
 * elements to mapArray, which calls the matching single-record function. Those read members
 * through Fields and ask for its status after the last read, so a wrong type noted there fails the
 * record and with it the whole list. No result is kept between calls; callers pass the current
 * time where a missing date needs a substitute.
 */
#include "server/navidrome/NavidromeParser.h"

#include "core/CheckedNumber.h"
#include "core/library/SortKeys.h"
#include "core/settings/DateTimeText.h"
#include "server/ServerHelpers.h"
#include "server/http/ErrorInfo.h"

#include <QHash>
#include <QJsonDocument>

#include <cmath>

namespace lumora {

namespace {

// Typed reads of one JSON object; the first value of a wrong type is
// remembered and fails the record.
class Fields {
public:
    explicit Fields(const QJsonObject &o) : m_o(o) {}

    // A missing key and an explicit null both mean "not set" and record no error; only a value of
    // another type does. The other checked reads follow the same rule.
    std::optional<QString> text(const char *key)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isString()) {
            fail(key, "text");
            return std::nullopt;
        }
        return v.toString();
    }
    QString textOr(const char *key, const QString &fallback = QString()) { return text(key).value_or(fallback); }

    std::optional<double> number(const char *key)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isDouble()) {
            fail(key, "number");
            return std::nullopt;
        }
        return v.toDouble();
    }
    // Whole numbers; a decimal is cut toward zero, and one the field
    // cannot hold is left unset.
    template <typename T = qint64> std::optional<T> whole(const char *key)
    {
        const auto n = number(key);
        if (!n)
            return std::nullopt;
        // A number out of range is not an error, unlike a wrong type: a "duration" of 3000000000
        // does not fit an int, comes back unset, and the caller's default applies. 7.9 becomes 7.
        return checked::truncated<T>(*n);
    }
    std::optional<qint64> integer(const char *key) { return whole<qint64>(key); }
    std::optional<int> int32(const char *key) { return whole<int>(key); }
    std::optional<bool> boolean(const char *key)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isBool()) {
            fail(key, "true or false");
            return std::nullopt;
        }
        return v.toBool();
    }
    // A number, or 0 for anything else (replay-gain values are optional).
    double lenientNumber(const char *key) const
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        return v.isDouble() ? v.toDouble() : 0.0;
    }
    // The value has to be text, so a numeric timestamp fails the record. Text that cannot be read
    // as a date records no error here.
    std::optional<QDateTime> date(const char *key)
    {
        const auto t = text(key);
        if (!t)
            return std::nullopt;
        return parseServerDateTime(*t);
    }

    // Call this after the last read, since it reports only what the reads so far have noted. A
    // song with id 42 and a numeric title gives: song id="42": "title" is not text. The id goes
    // through a variant so that a numeric one is still shown.
    Status status(const QString &what) const
    {
        if (m_error.isEmpty())
            return {};
        return ErrorInfo::unreadable(what + QStringLiteral(" id=\"") + m_o.value(QLatin1String("id")).toVariant().toString()
                                     + QStringLiteral("\": ") + m_error);
    }

private:
    // Keeps the first error only; later ones leave the message as it is, so it names the first bad
    // member in reading order.
    void fail(const char *key, const char *expected)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected));
    }
    // A reference, not a copy: the object must outlive this reader, so pass a named variable and
    // not a temporary.
    const QJsonObject &m_o;
    QString m_error;
};

// Formats a line start for LRC text, each part padded with zeros: 83456 ms gives 1 minute, 23
// seconds and 456 milliseconds, so "01:23.456". The caller adds the brackets.
QString lrcTag(qint64 ms)
{
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 millis = ms % 1000;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

// The native API sends no content type; the server derives it from the
// file's suffix with this table.
std::optional<QString> contentTypeOfSuffix(const std::optional<QString> &suffix)
{
    // Built once, on the first call, and only read afterwards. Keys must be lower case, because
    // the lookup lowers the suffix first.
    static const QHash<QString, QString> types = {
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},   {QStringLiteral("flac"), QStringLiteral("audio/flac")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},    {QStringLiteral("oga"), QStringLiteral("audio/ogg")},
        {QStringLiteral("opus"), QStringLiteral("audio/ogg")},   {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("m4b"), QStringLiteral("audio/mp4")},    {QStringLiteral("aac"), QStringLiteral("audio/mp4")},
        {QStringLiteral("alac"), QStringLiteral("audio/mp4")},   {QStringLiteral("wav"), QStringLiteral("audio/x-wav")},
        {QStringLiteral("wma"), QStringLiteral("audio/x-ms-wma")}, {QStringLiteral("ape"), QStringLiteral("audio/x-monkeys-audio")},
        {QStringLiteral("mpc"), QStringLiteral("audio/x-musepack")}, {QStringLiteral("aif"), QStringLiteral("audio/x-aiff")},
        {QStringLiteral("aiff"), QStringLiteral("audio/x-aiff")}, {QStringLiteral("dsf"), QStringLiteral("audio/dsd")},
        {QStringLiteral("wv"), QStringLiteral("audio/x-wavpack")}, {QStringLiteral("mka"), QStringLiteral("audio/x-matroska")},
    };
    if (!suffix)
        return std::nullopt;
    // "FLAC" and "flac" find the same entry. A suffix outside the table leaves the content type
    // unset instead of guessing one.
    const auto it = types.constFind(suffix->toLower());
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

// Converts the elements in order with `map`, which takes a QJsonObject and returns a Result<T>.
// The first element that is not an object or fails to convert ends the run with its failure, so a
// caller gets the complete list or none of it.
template <typename T, typename Map>
Result<QList<T>> mapArray(const QJsonArray &items, Map map)
{
    QList<T> out;
    out.reserve(items.size());
    for (const QJsonValue &v : items) {
        auto o = NavidromeParser::item(v);
        if (!o)
            return o.failure();
        auto r = map(o.value());
        if (!r)
            return r.failure();
        out << std::move(r).value();
    }
    return out;
}

} // namespace

// Needed because toObject() turns any other value into an empty object, which would then read as a
// record with all its members missing.
Result<QJsonObject> NavidromeParser::item(const QJsonValue &value)
{
    if (!value.isObject())
        return ErrorInfo::unreadable(QStringLiteral("a list item is not an object"));
    return value.toObject();
}

Result<QJsonArray> NavidromeParser::array(const QByteArray &body)
{
    // A null body is an empty list.
    const QByteArray trimmed = body.trimmed();
    // Caught before parsing, because QJsonDocument accepts only an array or an object at the top
    // level and would report an empty body or a bare null as a syntax error.
    if (trimmed.isEmpty() || trimmed == "null")
        return QJsonArray();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ErrorInfo::unreadable(QStringLiteral("JSON: ") + error.errorString());
    if (doc.isNull())
        return QJsonArray();
    if (!doc.isArray())
        return ErrorInfo::unreadable(QStringLiteral("JSON: a list was expected"));
    return doc.array();
}

// Stricter than array(): an empty body or a bare null is a failure here, since there is no record
// that could stand for it.
Result<QJsonObject> NavidromeParser::object(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ErrorInfo::unreadable(QStringLiteral("JSON: ") + error.errorString());
    if (!doc.isObject())
        return ErrorInfo::unreadable(QStringLiteral("JSON: an object was expected"));
    return doc.object();
}

// Returns the inner object with its "status" and "version" members still in it, which scanStatus()
// reads later. A refusal by the server travels inside the envelope, so it is told apart here and
// becomes a ServerError, while a malformed reply becomes an unreadable one.
Result<QJsonObject> NavidromeParser::subsonicResponse(const QByteArray &body)
{
    auto root = object(body);
    if (!root)
        return root.failure();
    const QJsonValue response = root->value(QStringLiteral("subsonic-response"));
    if (!response.isObject())
        return ErrorInfo::unreadable(QStringLiteral("no subsonic-response object"));
    const QJsonObject r = response.toObject();
    if (r.value(QStringLiteral("status")).toString() == QLatin1String("ok"))
        return r;
    const QJsonObject error = r.value(QStringLiteral("error")).toObject();
    // Without this test a reply that has neither "ok" nor an error would pass for a server error
    // with an empty code and message.
    if (!r.contains(QStringLiteral("error")))
        return ErrorInfo::unreadable(QStringLiteral("subsonic-response without status ok or error"));
    const QJsonValue code = error.value(QStringLiteral("code"));
    // The code may arrive as a number or as text. Either way 40 gives the text "40", the label
    // "SUD0040" and the failure code 40; a missing code gives empty text and the failure code 0.
    const QString codeText = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
    const ErrorInfo info{QStringLiteral("SUD00") + codeText, error.value(QStringLiteral("message")).toString()};
    return Failure{FailureKind::ServerError, codeText.toInt(), info.toString()};
}

// Only the token is required; other members fall back to empty text, and isAdmin to false.
Result<NavidromeLoginInfo> NavidromeParser::loginInfo(const QByteArray &body)
{
    auto o = object(body);
    if (!o)
        return o.failure();
    Fields f(o.value());
    NavidromeLoginInfo info;
    info.id = f.textOr("id");
    info.isAdmin = f.boolean("isAdmin").value_or(false);
    info.name = f.textOr("name");
    info.subsonicSalt = f.textOr("subsonicSalt");
    info.subsonicToken = f.textOr("subsonicToken");
    info.token = f.textOr("token");
    info.username = f.textOr("username");
    if (Status s = f.status(QStringLiteral("login reply")); !s)
        return s.failure();
    // Comes after the type check, so a token of the wrong type is reported as such. One that is
    // missing, null or empty ends up here, because later native requests need it for their bearer
    // header.
    if (info.token.isEmpty())
        return ErrorInfo::unreadable(QStringLiteral("login reply without token"));
    return info;
}

// The native API sends lyrics as JSON text inside a string.
// [{"line":[{"start":83456,"value":"Hello"}]}] becomes "[01:23.456] Hello" and a line break. Blank
// text and an empty list both give no lyrics.
std::optional<QString> NavidromeParser::structuredLyricsToLrc(const std::optional<QString> &text)
{
    if (isNullOrBlank(text))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Text that is not a JSON array is taken for ordinary lyrics and handed back unchanged, so a
    // parse error is an expected case here and not a failure.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return text;
    const QJsonArray list = doc.array();
    if (list.isEmpty())
        return std::nullopt;
    QString out;
    // Only the first entry of the list is used. If it has no "line" array the loop does not run,
    // and the result is present but empty.
    for (const QJsonValue &item : list.first().toObject().value(QStringLiteral("line")).toArray()) {
        const QJsonObject line = item.toObject();
        const QString value = line.value(QStringLiteral("value")).toString();
        const QJsonValue startValue = line.value(QStringLiteral("start"));
        // The optional keeps a start of 0 apart from a missing one: 0 still gets the tag
        // "[00:00.000]", while a line without a usable start is written without a tag.
        const auto start = startValue.isDouble() ? checked::truncated<qint64>(startValue.toDouble()) : std::nullopt;
        if (start)
            out += QLatin1Char('[') + lrcTag(*start) + QStringLiteral("] ") + value + QLatin1Char('\n');
        else
            out += value + QLatin1Char('\n');
    }
    return out;
}

// Reads a song of the native API; playlistTracks() builds on it too. Optional members stay unset
// when missing, counts become 0, and the type is fixed because the record is known to come from
// this server.
Result<Song> NavidromeParser::song(const QJsonObject &o)
{
    Fields f(o);
    Song s;
    s.id = f.textOr("id");
    s.title = f.textOr("title");
    s.album = f.textOr("album");
    s.artist = f.textOr("artist");
    s.albumArtist = f.text("albumArtist");
    s.albumArtistId = f.text("albumArtistId");
    s.albumId = f.textOr("albumId");
    s.artistId = f.textOr("artistId");
    // The cover id is made from the song id, "42" giving "mf-42", so code that later replaces the
    // id has to rebuild it, as playlistTracks() does.
    if (f.boolean("hasCoverArt").value_or(false))
        s.coverArtId = QStringLiteral("mf-") + s.id;
    // Assigned only when present, so the default that Song itself sets for the disc stays in
    // force; the track number below works the same way.
    if (const auto d = f.int32("discNumber"))
        s.discNumber = *d;
    s.discSubtitle = f.text("discSubtitle");
    if (const auto t = f.int32("trackNumber"))
        s.track = *t;
    s.year = knownYear(f.int32("year"));
    // Read as 64 bits, since a file of more than 2 GiB would not fit an int and would end up as
    // size 0.
    s.size = f.integer("size").value_or(0);
    s.suffix = f.text("suffix");
    s.contentType = contentTypeOfSuffix(s.suffix);
    s.bitRate = f.int32("bitRate").value_or(0);
    s.path = f.text("path");
    s.duration = f.int32("duration").value_or(0);
    s.playCount = f.int32("playCount").value_or(0);
    s.lastPlayTime = f.date("playDate");
    s.createTime = f.date("createdAt");
    const bool starred = f.boolean("starred").value_or(false);
    // Read outside the condition so that its type is checked in any case. The flag decides whether
    // the date is used: with "starred" false a date that was sent is ignored.
    const auto starredAt = f.date("starredAt");
    if (starred)
        s.starred = starredAt;
    s.lyric = structuredLyricsToLrc(f.text("lyrics"));
    s.rating = f.int32("rating").value_or(0);
    // These four reads cannot fail the song: a gain sent as text or left out counts as 0.
    s.albumPeak = f.lenientNumber("rgAlbumPeak");
    s.trackPeak = f.lenientNumber("rgTrackPeak");
    s.albumGain = f.lenientNumber("rgAlbumGain");
    s.trackGain = f.lenientNumber("rgTrackGain");
    s.type = QStringLiteral("navidrome");
    // A single check covers all the reads above. Until it passes, the song may hold defaults in
    // place of badly typed members, so it must not be returned earlier.
    if (Status st = f.status(QStringLiteral("song")); !st)
        return st.failure();
    s.fillSortLetters();
    return s;
}

// `now` stands in for a missing creation date, so such an album counts as created at the time the
// caller passed.
Result<Album> NavidromeParser::album(const QJsonObject &o, const QDateTime &now)
{
    Fields f(o);
    Album a;
    a.id = f.textOr("id");
    a.title = f.textOr("name");
    a.albumArtist = f.text("albumArtist");
    a.albumArtistId = f.text("albumArtistId");
    // From 0.55 on an album names only its album artist; older servers also
    // send "artist" and "artistId".
    const auto artist = f.text("artist");
    // Both older members are read even when the album artist is present, so a wrong type in them
    // still fails the album.
    const auto artistId = f.text("artistId");
    // The album artist comes first, then the older "artist", then empty text. Name and id fall
    // back separately.
    a.artist = a.albumArtist.value_or(artist.value_or(QString()));
    a.artistId = a.albumArtistId.value_or(artistId.value_or(QString()));
    a.year = knownYear(f.int32("maxYear"));
    a.songCount = f.int32("songCount").value_or(0);
    a.duration = f.int32("duration").value_or(0);
    a.createTime = f.date("createdAt").value_or(now);
    // Albums use their plain id as the cover id, without the "mf-" prefix that songs get.
    a.coverArtId = a.id;
    if (Status st = f.status(QStringLiteral("album")); !st)
        return st.failure();
    a.fillSortKeys();
    return a;
}

// Reads an artist of the native API. Song count, play count and rating are assigned only when
// sent, which keeps the defaults of Artist otherwise.
Result<Artist> NavidromeParser::artist(const QJsonObject &o)
{
    Fields f(o);
    Artist a;
    a.id = f.textOr("id");
    a.name = f.textOr("name");
    a.biography = f.text("biography");
    a.albumCount = f.int32("albumCount").value_or(0);
    if (const auto v = f.int32("songCount"))
        a.songCount = *v;
    if (const auto v = f.int32("playCount"))
        a.playCount = *v;
    if (const auto v = f.int32("rating"))
        a.rating = *v;
    a.size = f.number("size");
    // The native record carries its picture in three sizes.
    a.artistImageUrl = f.text("largeImageUrl");
    // Tries the sizes from large to small and stops at the first one present, so a smaller address
    // is neither read nor type-checked once a larger one is found.
    if (!a.artistImageUrl)
        a.artistImageUrl = f.text("mediumImageUrl");
    if (!a.artistImageUrl)
        a.artistImageUrl = f.text("smallImageUrl");
    a.playDate = f.date("playDate");
    a.starred = f.date("starredAt");
    if (Status st = f.status(QStringLiteral("artist")); !st)
        return st.failure();
    a.indexType = artistIndexLetter(a.name);
    return a;
}

// Reads the shorter artist record found in the Subsonic list of similar artists, where the rating
// is called "userRating" and "starred" holds a date.
Result<Artist> NavidromeParser::subsonicArtist(const QJsonObject &o)
{
    Fields f(o);
    Artist a;
    a.id = f.textOr("id");
    a.name = f.textOr("name");
    a.artistImageUrl = f.text("artistImageUrl");
    if (const auto v = f.int32("userRating"))
        a.rating = *v;
    a.starred = f.date("starred");
    if (Status st = f.status(QStringLiteral("similar artist")); !st)
        return st.failure();
    a.indexType = artistIndexLetter(a.name);
    return a;
}

// Both dates fall back to `now`, so a playlist without them gets equal creation and update times.
Result<SongList> NavidromeParser::songList(const QJsonObject &o, const QDateTime &now)
{
    Fields f(o);
    SongList l;
    l.id = f.textOr("id");
    l.name = f.textOr("name");
    l.owner = f.textOr("ownerName");
    l.songCount = f.int32("songCount").value_or(0);
    l.duration = f.int32("duration").value_or(0);
    l.isPublic = f.boolean("public").value_or(false);
    l.createTime = f.date("createdAt").value_or(now);
    l.updateTime = f.date("updatedAt").value_or(now);
    if (Status st = f.status(QStringLiteral("playlist")); !st)
        return st.failure();
    return l;
}

// The Subsonic counterpart of song(), with other keys and types: "starred" is a date instead of a
// flag, and the cover id, content type and type come from the server instead of being derived.
Result<Song> NavidromeParser::subsonicSong(const QJsonObject &o, const QDateTime &now)
{
    Fields f(o);
    Song s;
    s.id = f.textOr("id");
    s.title = f.textOr("title");
    s.album = f.textOr("album");
    s.albumId = f.textOr("albumId");
    s.artist = f.textOr("artist");
    s.artistId = f.textOr("artistId");
    if (const auto d = f.int32("discNumber"))
        s.discNumber = *d;
    // A missing track number becomes 1 here, whereas song() leaves the default of Song in place.
    s.track = f.int32("track").value_or(1);
    s.year = knownYear(f.int32("year"));
    s.coverArtId = f.text("coverArt");
    // "coverArt" is preferred; "coverArtId" is looked at only when the first gave nothing.
    if (!s.coverArtId)
        s.coverArtId = f.text("coverArtId");
    s.size = f.integer("size").value_or(0);
    s.contentType = f.text("contentType");
    s.suffix = f.text("suffix");
    s.starred = f.date("starred");
    s.duration = f.int32("duration").value_or(0);
    s.bitRate = f.int32("bitRate").value_or(0);
    s.path = f.text("path");
    s.playCount = f.int32("playCount").value_or(0);
    // Falls back to `now`, unlike the native song, whose creation time stays unset when missing.
    s.createTime = f.date("created").value_or(now);
    s.lastPlayTime = f.date("played");
    // The Subsonic song names the user's own rating "userRating".
    s.rating = f.int32("userRating").value_or(0);
    s.type = f.textOr("type");
    if (Status st = f.status(QStringLiteral("song")); !st)
        return st.failure();
    s.fillSortLetters();
    return s;
}

Result<QList<Song>> NavidromeParser::songs(const QByteArray &body)
{
    auto items = array(body);
    if (!items)
        return items.failure();
    return mapArray<Song>(items.value(), [](const QJsonObject &o) { return song(o); });
}

// The "id" of a playlist track belongs to the playlist entry, and "mediaFileId" names the song.
// With id "3" and mediaFileId "a1b2", song() first yields "3" and cover "mf-3"; the steps after it
// change these to "a1b2" and "mf-a1b2".
Result<QList<Song>> NavidromeParser::playlistTracks(const QByteArray &body)
{
    auto items = array(body);
    if (!items)
        return items.failure();
    return mapArray<Song>(items.value(), [](const QJsonObject &o) -> Result<Song> {
        auto s = song(o);
        if (!s)
            return s;
        // A second reader is needed because the one inside song() ended with that call and never
        // looked at "mediaFileId".
        Fields f(o);
        const auto mediaFileId = f.text("mediaFileId");
        if (Status st = f.status(QStringLiteral("playlist track")); !st)
            return st.failure();
        if (mediaFileId)
            s->id = *mediaFileId;
        // Must follow the change of id, or the cover would still point at the playlist entry. The
        // plain toBool() is enough, since song() has already rejected a flag of the wrong type.
        if (o.value(QStringLiteral("hasCoverArt")).toBool())
            s->coverArtId = QStringLiteral("mf-") + s->id;
        return s;
    });
}

Result<QList<Album>> NavidromeParser::albums(const QByteArray &body, const QDateTime &now)
{
    auto items = array(body);
    if (!items)
        return items.failure();
    // Capturing `now` by reference is fine because mapArray runs the lambda before it returns.
    // Albums without a date in one reply thus share one timestamp.
    return mapArray<Album>(items.value(), [&now](const QJsonObject &o) { return album(o, now); });
}

Result<QList<Artist>> NavidromeParser::artists(const QByteArray &body)
{
    auto items = array(body);
    if (!items)
        return items.failure();
    return mapArray<Artist>(items.value(), [](const QJsonObject &o) { return artist(o); });
}

Result<QList<SongList>> NavidromeParser::songLists(const QByteArray &body, const QDateTime &now)
{
    auto items = array(body);
    if (!items)
        return items.failure();
    return mapArray<SongList>(items.value(), [&now](const QJsonObject &o) { return songList(o, now); });
}

// Looks up the songs two levels deep, under `listKey` and then "song". With nothing to list, a
// server may leave out either level, and both cases give an empty list, not a failure.
Result<QList<Song>> NavidromeParser::subsonicSongs(const QJsonObject &response, const QString &listKey,
                                                   const QDateTime &now)
{
    const QJsonValue list = response.value(listKey);
    if (list.isUndefined() || list.isNull())
        return QList<Song>();
    const QJsonValue songsValue = list.toObject().value(QStringLiteral("song"));
    if (songsValue.isUndefined() || songsValue.isNull())
        return QList<Song>();
    // A "song" member that is present must be an array; a lone object is refused and not treated
    // as a list of one.
    if (!songsValue.isArray())
        return ErrorInfo::unreadable(listKey + QStringLiteral(".song is not a list"));
    return mapArray<Song>(songsValue.toArray(), [&now](const QJsonObject &o) { return subsonicSong(o, now); });
}

// A reply without an "artistInfo" object is a success holding no value, so callers can tell
// "nothing known" from a failed read. Of the artist itself only the biography is filled in; id and
// name stay at their defaults.
Result<std::optional<ArtistInfo>> NavidromeParser::artistInfo(const QJsonObject &response)
{
    const QJsonValue infoValue = response.value(QStringLiteral("artistInfo"));
    if (!infoValue.isObject())
        return std::optional<ArtistInfo>();
    const QJsonObject o = infoValue.toObject();
    Fields f(o);
    ArtistInfo info;
    info.artist.biography = f.text("biography");
    if (Status st = f.status(QStringLiteral("artistInfo")); !st)
        return st.failure();
    // A missing "similarArtist" reads as an empty array and gives an empty list, but one bad entry
    // in it fails the whole result, biography included.
    auto similar = mapArray<Artist>(o.value(QStringLiteral("similarArtist")).toArray(), [](const QJsonObject &a) {
        return subsonicArtist(a);
    });
    if (!similar)
        return similar.failure();
    info.similarArtists = std::move(similar).value();
    return std::optional<ArtistInfo>(std::move(info));
}

// Takes the object that subsonicResponse() returns: the server's own details sit at its top level
// and the scan details one level down, so two readers are used.
Result<ServerStatus> NavidromeParser::scanStatus(const QJsonObject &response)
{
    Fields f(response);
    ServerStatus status;
    status.status = f.textOr("status");
    status.version = f.textOr("version");
    status.type = f.textOr("type");
    status.serverVersion = f.textOr("serverVersion");
    // Kept in a named variable because the reader below only refers to it. When missing it is an
    // empty object, which gives not scanning, counts of 0 and an empty last scan.
    const QJsonObject scan = response.value(QStringLiteral("scanStatus")).toObject();
    Fields s(scan);
    status.scanStatus.scanning = s.boolean("scanning").value_or(false);
    status.scanStatus.count = s.int32("count").value_or(0);
    status.scanStatus.folderCount = s.int32("folderCount").value_or(0);
    status.scanStatus.lastScan = s.textOr("lastScan");
    if (Status st = f.status(QStringLiteral("status")); !st)
        return st.failure();
    // Each reader remembers only its own errors, so both have to be asked; without this one a
    // badly typed scan member would pass as a default.
    if (Status st = s.status(QStringLiteral("scanStatus")); !st)
        return st.failure();
    return status;
}

} // namespace lumora
