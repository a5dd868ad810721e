/*
 * Turns the bytes of a Subsonic XML reply into an envelope, and the envelope into library records.
 * A reply passes the content type check, the XML parser and then envelopeOf, which decides between
 * an answer and a server error. The list readers walk the envelope's payload and build a record
 * per element they accept. Failures travel as Result values: integer reports a malformed number,
 * fieldFailure adds the element it came from, and LUMORA_TRY passes it up, dropping the records
 * read so far. Absent attributes are no failure and get defaults.
 */
#include "server/subsonic/SubsonicParser.h"
#include "server/ServerHelpers.h"

#include "core/CheckedNumber.h"
#include "core/library/SortKeys.h"
#include "core/settings/DateTimeText.h"
#include "server/http/ErrorInfo.h"

#include <QRegularExpression>

namespace lumora {

namespace {

// Unwraps a Result into `var` or returns its failure from the function.
#define LUMORA_TRY(var, expr)                                                                                          \
    auto var##_result = (expr);                                                                                        \
    if (!var##_result)                                                                                                 \
        return var##_result.failure();                                                                                 \
    auto var = std::move(var##_result).value();

std::optional<QDateTime> dateOf(const XmlElement &e, const QString &key)
{
    const auto text = e.attribute(key);
    if (!text)
        return std::nullopt;
    return parseServerDateTime(*text);
}

// Names the element and its id around the inner message, so that one bad attribute can be found in
// a long list. An element without an id shows as id="".
Failure fieldFailure(const XmlElement &e, const Failure &inner)
{
    return ErrorInfo::unreadable(QStringLiteral("<%1 id=\"%2\">: %3")
                                     .arg(e.name(), e.attributeOr(QStringLiteral("id"), QString()), inner.message));
}

} // namespace

// Three outcomes: " 7 " gives 7 after trimming, an absent attribute or a digit string too long for
// 64 bits gives the fallback, and "3.5", "abc" or an empty value is a failure.
Result<qint64> SubsonicParser::integer(const XmlElement &e, const QString &key, qint64 fallback)
{
    const auto text = e.attribute(key);
    if (!text)
        return fallback;
    bool ok = false;
    const QString trimmed = text->trimmed();
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    // Digits beyond 64 bits: a number no record field holds, left at its default.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    // toLongLong also reports false on overflow, so this match separates 99999999999999999999,
    // which takes the fallback, from text that is no number at all.
    if (digits.match(trimmed).hasMatch())
        return fallback;
    return Failure::malformed(QStringLiteral("attribute %1=\"%2\" is not a whole number").arg(key, *text));
}

namespace {

// An empty result means the type is accepted; a value is the failure to return. Matching by
// substring on the lower-cased type lets parameters through, as in "Text/XML; charset=utf-8".
std::optional<Failure> unreadableType(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    if (!type.contains("application/xml") && !type.contains("text/xml"))
        return ErrorInfo::unreadable(QStringLiteral("content type \"%1\"").arg(QString::fromLatin1(contentType)));
    return std::nullopt;
}

} // namespace

Result<SubsonicEnvelope> SubsonicParser::parseReply(const QByteArray &contentType, const QByteArray &body)
{
    if (auto refused = unreadableType(contentType))
        return *refused;
    auto roots = XmlElement::parseDocument(body);
    if (!roots)
        return ErrorInfo::unreadable(roots.failure().message);
    return envelopeOf(roots.value());
}

// The arguments are taken by value because the coroutine can suspend while parsing; references
// could outlive the caller's buffers by the time it resumes.
QCoro::Task<Result<SubsonicEnvelope>> SubsonicParser::parseReplyInTurns(QByteArray contentType, QByteArray body)
{
    if (auto refused = unreadableType(contentType))
        co_return *refused;
    auto roots = co_await XmlElement::parseDocumentInTurns(std::move(body));
    if (!roots)
        co_return ErrorInfo::unreadable(roots.failure().message);
    co_return envelopeOf(roots.value());
}

// Shared last step of both parse functions, so the direct and the in-turns path judge a reply by
// the same rules.
Result<SubsonicEnvelope> SubsonicParser::envelopeOf(const QList<XmlElement> &roots)
{
    std::optional<XmlElement> root;
    for (const XmlElement &r : roots)
        if (r.name() == QLatin1String("subsonic-response")) {
            root = r;
            break;
        }
    if (!root)
        return ErrorInfo::unreadable(QStringLiteral("no subsonic-response element"));

    const auto status = root->attribute(QStringLiteral("status"));
    const std::optional<XmlElement> error = root->firstChild(QStringLiteral("error"));
    // Status "ok" wins even when an error element is there too, and any other status is accepted
    // as long as there is no error element. An absent status compares unequal to "ok", so such a
    // reply never gets through here.
    if (status == QStringLiteral("ok") || (!error && status)) {
        SubsonicEnvelope envelope;
        envelope.type = root->attribute(QStringLiteral("type"));
        envelope.serverVersion = root->attribute(QStringLiteral("serverVersion"));
        envelope.version = root->attribute(QStringLiteral("version"));
        // The payload is the first child whatever its name; the readers below don't check it. A
        // root without children leaves it empty, which is still an accepted reply.
        if (const XmlElement::Children children = root->children(); !children.isEmpty())
            envelope.payload = children.first();
        return envelope;
    }
    if (!error)
        return ErrorInfo::unreadable(QStringLiteral("subsonic-response without status or error"));
    // Reached only with an error element. Code "40" gives the text code "SUD0040" and the number
    // 40; a missing or non-numeric code gives the number 0, since toInt returns 0 on failure.
    const QString codeText = error->attributeOr(QStringLiteral("code"), QString());
    const ErrorInfo info{QStringLiteral("SUD00") + codeText, error->attributeOr(QStringLiteral("message"), QString())};
    return Failure{FailureKind::ServerError, codeText.toInt(), info.toString()};
}

Result<Song> SubsonicParser::song(const XmlElement &e, const QDateTime &now)
{
    Song s;
    s.id = e.attributeOr(QStringLiteral("id"), QString());
    s.title = e.attributeOr(QStringLiteral("title"), QString());
    s.album = e.attributeOr(QStringLiteral("album"), QString());
    s.albumId = e.attributeOr(QStringLiteral("albumId"), QString());
    s.artist = e.attributeOr(QStringLiteral("artist"), QString());
    s.artistId = e.attributeOr(QStringLiteral("artistId"), QString());
    struct IntField {
        const char *key;
        qint64 fallback;
        qint64 value = 0;
    };
    // The order matters: the lines after the loop pick the values by index, 0 for discNumber up to
    // 6 for playCount. A new entry belongs at the end, or those indexes must move with it.
    IntField fields[] = {{"discNumber", 1}, {"track", 1}, {"year", 0}, {"size", 0},
                         {"duration", 0},   {"bitRate", 0}, {"playCount", 0}};
    // The first malformed number fails the whole song, and with it the list being read.
    for (IntField &f : fields) {
        auto v = integer(e, QString::fromLatin1(f.key), f.fallback);
        if (!v)
            return fieldFailure(e, v.failure());
        f.value = v.value();
    }
    // A number the record cannot hold is left at its default.
    auto small = [&fields](int i) { return checked::narrowed<int>(fields[i].value).value_or(int(fields[i].fallback)); };
    // A value can fit 64 bits and still not an int: track="5000000000" passes integer, fails the
    // narrowing and ends up as 1, the fallback in the table.
    s.discNumber = small(0);
    s.track = small(1);
    s.year = knownYear(fields[2].value);
    // Taken without narrowing, so sizes above the int range survive.
    s.size = fields[3].value;
    s.duration = small(4);
    s.bitRate = small(5);
    s.playCount = small(6);
    // Real servers send "coverArt"; "coverArtId" is the older spelling.
    s.coverArtId = e.attribute(QStringLiteral("coverArt"));
    if (!s.coverArtId)
        s.coverArtId = e.attribute(QStringLiteral("coverArtId"));
    s.contentType = e.attribute(QStringLiteral("contentType"));
    s.suffix = e.attribute(QStringLiteral("suffix"));
    // Stays empty when the attribute is absent, unlike the creation date below, which falls back
    // to now.
    s.starred = dateOf(e, QStringLiteral("starred"));
    s.path = e.attribute(QStringLiteral("path"));
    s.createTime = dateOf(e, QStringLiteral("created")).value_or(now);
    s.type = e.attributeOr(QStringLiteral("type"), QString());
    s.fillSortLetters();
    return s;
}

Result<Album> SubsonicParser::searchAlbum(const XmlElement &e, const QDateTime &now)
{
    Album a;
    a.id = e.attributeOr(QStringLiteral("id"), QString());
    a.title = e.attributeOr(QStringLiteral("title"), QString());
    a.artist = e.attributeOr(QStringLiteral("artist"), QString());
    a.artistId = e.attributeOr(QStringLiteral("artistId"), QString());
    // The album's own id serves as cover id; a coverArt attribute on the element is not read.
    a.coverArtId = a.id;
    auto year = integer(e, QStringLiteral("year"), 0);
    auto duration = integer(e, QStringLiteral("duration"), 0);
    auto songCount = integer(e, QStringLiteral("songCount"), 0);
    // All three numbers are parsed before any is checked; if several are malformed, the first in
    // this order is the one reported. The pointers avoid copying the results.
    for (const auto *r : {&year, &duration, &songCount})
        if (!*r)
            return fieldFailure(e, r->failure());
    a.year = knownYear(year.value());
    a.duration = checked::narrowed<int>(duration.value()).value_or(0);
    a.songCount = checked::narrowed<int>(songCount.value()).value_or(0);
    a.createTime = dateOf(e, QStringLiteral("created")).value_or(now);
    a.fillSortKeys();
    return a;
}

// Reads the same fields as searchAlbum, except that the title may come from "name". A title that
// is present but empty is kept; "name" counts only when the attribute is absent.
Result<Album> SubsonicParser::listAlbum(const XmlElement &e, const QDateTime &now)
{
    LUMORA_TRY(a, searchAlbum(e, now));
    a.title = e.attribute(QStringLiteral("title")).value_or(e.attributeOr(QStringLiteral("name"), QString()));
    // searchAlbum filled the keys before the title was settled here, so they are filled again.
    a.fillSortKeys();
    return a;
}

Result<Artist> SubsonicParser::artist(const XmlElement &e)
{
    Artist a;
    a.id = e.attributeOr(QStringLiteral("id"), QString());
    a.name = e.attributeOr(QStringLiteral("name"), QString());
    auto albums = integer(e, QStringLiteral("albumCount"), 0);
    if (!albums)
        return fieldFailure(e, albums.failure());
    a.albumCount = checked::narrowed<int>(albums.value()).value_or(0);
    a.artistImageUrl = e.attribute(QStringLiteral("artistImageUrl"));
    // A placeholder until indexes sets the letter; artists read through artistInfo keep "#".
    a.indexType = QStringLiteral("#");
    return a;
}

Result<SongList> SubsonicParser::songList(const XmlElement &e, const QDateTime &now)
{
    SongList l;
    l.id = e.attributeOr(QStringLiteral("id"), QString());
    l.name = e.attributeOr(QStringLiteral("name"), QString());
    l.owner = e.attributeOr(QStringLiteral("owner"), QString());
    auto count = integer(e, QStringLiteral("songCount"), 0);
    auto duration = integer(e, QStringLiteral("duration"), 0);
    for (const auto *r : {&count, &duration})
        if (!*r)
            return fieldFailure(e, r->failure());
    l.songCount = checked::narrowed<int>(count.value()).value_or(0);
    l.duration = checked::narrowed<int>(duration.value()).value_or(0);
    // Only the exact text "true" counts; an absent attribute, "1" or "True" reads as not public.
    l.isPublic = e.attribute(QStringLiteral("public")) == QStringLiteral("true");
    l.createTime = dateOf(e, QStringLiteral("created")).value_or(now);
    l.updateTime = dateOf(e, QStringLiteral("changed")).value_or(now);
    return l;
}

// A null parent is an empty list, not a failure, so a caller can pass on an element that was not
// found without testing it first.
Result<QList<Song>> SubsonicParser::songsOf(const XmlElement *parent, const QString &childName, const QDateTime &now)
{
    QList<Song> out;
    if (!parent)
        return out;
    for (const XmlElement &c : parent->childrenNamed(childName)) {
        LUMORA_TRY(s, song(c, now));
        out << std::move(s);
    }
    return out;
}

Result<QList<Song>> SubsonicParser::songs(const SubsonicEnvelope &envelope, const QString &childName,
                                          const QDateTime &now)
{
    // The pointer refers into the caller's envelope and is used only during this call.
    return songsOf(envelope.payload ? &*envelope.payload : nullptr, childName, now);
}

Result<QList<Album>> SubsonicParser::albumList(const SubsonicEnvelope &envelope, const QDateTime &now)
{
    QList<Album> out;
    if (!envelope.payload)
        return out;
    // Takes each child as an album without looking at its name, where playlists filters by name.
    for (const XmlElement &c : envelope.payload->children()) {
        LUMORA_TRY(a, listAlbum(c, now));
        out << std::move(a);
    }
    return out;
}

Result<QList<Artist>> SubsonicParser::indexes(const SubsonicEnvelope &envelope)
{
    QList<Artist> out;
    if (!envelope.payload)
        return out;
    // Two levels deep: the index elements group the artists, and their children are read as
    // artists whatever their name. The result is one flat list in document order.
    for (const XmlElement &index : envelope.payload->childrenNamed(QStringLiteral("index"))) {
        for (const XmlElement &c : index.children()) {
            LUMORA_TRY(a, artist(c));
            // The letter is computed from the artist's name, not taken from the enclosing index
            // element.
            a.indexType = artistIndexLetter(a.name);
            out << std::move(a);
        }
    }
    return out;
}

Result<QList<SongList>> SubsonicParser::playlists(const SubsonicEnvelope &envelope, const QDateTime &now)
{
    QList<SongList> out;
    if (!envelope.payload)
        return out;
    for (const XmlElement &c : envelope.payload->childrenNamed(QStringLiteral("playlist"))) {
        LUMORA_TRY(l, songList(c, now));
        out << std::move(l);
    }
    return out;
}

// No payload is a success holding an empty optional; a payload without known children gives an
// ArtistInfo with nothing filled in. Other child elements are skipped, and if biography occurs
// twice the later one stays.
Result<std::optional<ArtistInfo>> SubsonicParser::artistInfo(const SubsonicEnvelope &envelope)
{
    if (!envelope.payload)
        return std::optional<ArtistInfo>();
    ArtistInfo info;
    for (const XmlElement &c : envelope.payload->children()) {
        if (c.name() == QLatin1String("biography")) {
            info.artist.biography = c.text();
        } else if (c.name() == QLatin1String("similarArtist")) {
            LUMORA_TRY(a, artist(c));
            info.similarArtists << std::move(a);
        }
    }
    return std::optional<ArtistInfo>(std::move(info));
}

#undef LUMORA_TRY

} // namespace lumora
