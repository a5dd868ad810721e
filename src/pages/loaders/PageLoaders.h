#pragma once

#include "core/Enums.h"
#include "core/library/Album.h"
#include "core/library/Artist.h"
#include "core/library/CoverArtRequest.h"
#include "core/library/Song.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace lumora {

class LocalLibraryQueries;
class ServerApi;

// Songs that count as the same song (at least two).
struct DuplicateGroup {
    QString title;
    CoverArtRequest cover;
    QList<Song> songs;
};

// Why one copy of a duplicated song is worth keeping.
enum class DuplicateReason { maxBitrate, loved, sameAlbumName, earliestReleaseDate, inPlaylist };

// Our ranking: a favourite counts most, then being in a playlist, then
// sound quality, then the original release; a title equal to its album
// (often a single) counts least.
int weightOf(DuplicateReason reason);

struct DuplicateSongRow {
    QString id;
    QString title;
    QString album;
    int playlistCount = 0;
    std::optional<QString> path;
    std::optional<QDateTime> createTime;
    QList<DuplicateReason> reasons;

    int weight() const;
};

struct SearchResult {
    QList<Song> songs;
    QList<Album> albums;
    QList<Artist> artists;
    bool isEmpty() const { return songs.isEmpty() && albums.isEmpty() && artists.isEmpty(); }
};

// The key two copies of a song share: the title without its bracketed
// parts and white space, case folded.
QString duplicateKeyOf(const QString &title);
QList<DuplicateGroup> findDuplicateGroups(const QList<Song> &songs);
QList<DuplicateSongRow> loadDuplicateDetail(const LocalLibraryQueries &library, const QStringList &songIds);
// Songs outside the folder depth that holds most of an artist's songs.
QList<Song> findUnorganizedSongs(const QList<Song> &songs);

// AudioStation artist ids end in a blank-separated part the local rows lack.
QString artistKeyFor(ServerKind kind, const QString &artistId);

// With `preferTopSongs` and a server, the server's top songs that the store
// knows; else the artist's songs in the store, newest first.
QCoro::Task<QList<Song>> loadArtistSongs(const LocalLibraryQueries &library, ServerApi *onlineApi,
                                         QString artistId, QString artistName, bool preferTopSongs = false);

SearchResult searchLibrary(const LocalLibraryQueries &library, const QString &text);

} // namespace lumora
