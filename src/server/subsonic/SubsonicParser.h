#pragma once

#include "core/Result.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/Song.h"
#include "core/library/SongList.h"
#include "server/ArtistInfo.h"
#include "server/subsonic/SubsonicEnvelope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>

namespace lumora {

// Subsonic XML replies to records, from bytes: no transport here. A reply
// that cannot be read fails as a whole; no half-read list is handed on.
class SubsonicParser {
public:
    // Content type, XML, the "subsonic-response" root and its error element:
    // "CUU0001" for an unreadable reply, "SUD00" + the code for an error.
    static Result<SubsonicEnvelope> parseReply(const QByteArray &contentType, const QByteArray &body);
    // The same, with turns of the event loop while a large body is read.
    static QCoro::Task<Result<SubsonicEnvelope>> parseReplyInTurns(QByteArray contentType, QByteArray body);
    // The envelope of a parsed document.
    static Result<SubsonicEnvelope> envelopeOf(const QList<XmlElement> &roots);

    // `now` stands in for dates a server leaves out.
    static Result<Song> song(const XmlElement &e, const QDateTime &now);
    static Result<Album> searchAlbum(const XmlElement &e, const QDateTime &now);
    static Result<Album> listAlbum(const XmlElement &e, const QDateTime &now);
    static Result<Artist> artist(const XmlElement &e);
    static Result<SongList> songList(const XmlElement &e, const QDateTime &now);

    // Every child named `childName` of the payload (nothing when there is no payload).
    static Result<QList<Song>> songs(const SubsonicEnvelope &envelope, const QString &childName,
                                     const QDateTime &now);
    static Result<QList<Song>> songsOf(const XmlElement *parent, const QString &childName, const QDateTime &now);
    static Result<QList<Album>> albumList(const SubsonicEnvelope &envelope, const QDateTime &now);
    // Artists of every "index" element, with their index letter.
    static Result<QList<Artist>> indexes(const SubsonicEnvelope &envelope);
    static Result<QList<SongList>> playlists(const SubsonicEnvelope &envelope, const QDateTime &now);
    static Result<std::optional<ArtistInfo>> artistInfo(const SubsonicEnvelope &envelope);

    // A decimal integer attribute; `fallback` when absent, a failure when it
    // is there but not a number.
    static Result<qint64> integer(const XmlElement &e, const QString &key, qint64 fallback);
};

} // namespace lumora
