#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "server/ArtistInfo.h"
#include "server/ServerStatus.h"
#include "server/navidrome/NavidromeLoginInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace lumora {

// Navidrome's JSON replies to records, from bytes. A value of the wrong
// type, or a body that is not JSON, fails the whole reply.
class NavidromeParser {
public:
    static Result<QJsonArray> array(const QByteArray &body);
    // A list item, which must be an object.
    static Result<QJsonObject> item(const QJsonValue &value);
    static Result<QJsonObject> object(const QByteArray &body);
    // The "subsonic-response" object of a Subsonic JSON reply; an error
    // status becomes "SUD00" + its code.
    static Result<QJsonObject> subsonicResponse(const QByteArray &body);

    static Result<NavidromeLoginInfo> loginInfo(const QByteArray &body);

    // Native API records; `now` stands in for dates a server leaves out.
    static Result<Song> song(const QJsonObject &o);
    static Result<Album> album(const QJsonObject &o, const QDateTime &now);
    static Result<Artist> artist(const QJsonObject &o);
    static Result<SongList> songList(const QJsonObject &o, const QDateTime &now);
    // A Subsonic "similarArtist" object of the artist information.
    static Result<Artist> subsonicArtist(const QJsonObject &o);
    // Subsonic JSON song objects (similar and top songs).
    static Result<Song> subsonicSong(const QJsonObject &o, const QDateTime &now);

    static Result<QList<Song>> songs(const QByteArray &body);
    // Playlist items: each song's id is the item's "mediaFileId".
    static Result<QList<Song>> playlistTracks(const QByteArray &body);
    static Result<QList<Album>> albums(const QByteArray &body, const QDateTime &now);
    static Result<QList<Artist>> artists(const QByteArray &body);
    static Result<QList<SongList>> songLists(const QByteArray &body, const QDateTime &now);
    // "song" items of `listKey` ("similarSongs", "topSongs") of the response.
    static Result<QList<Song>> subsonicSongs(const QJsonObject &response, const QString &listKey,
                                             const QDateTime &now);
    static Result<std::optional<ArtistInfo>> artistInfo(const QJsonObject &response);
    static Result<ServerStatus> scanStatus(const QJsonObject &response);

    // Structured lyrics (a JSON list of {"line": [{"start": ms, "value": text}]})
    // as LRC lines; nothing for a null, blank or empty list; text that is not
    // JSON is kept as it is.
    static std::optional<QString> structuredLyricsToLrc(const std::optional<QString> &text);
};

} // namespace lumora
