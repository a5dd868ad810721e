/*
 * Turns songs from the local store into the lists the pages show: duplicate groups, ranked copies,
 * badly placed files, an artist's songs and search hits. Titles become keys in duplicateKeyOf, and
 * findDuplicateGroups gathers equal keys; for the ids of such copies, loadDuplicateDetail gathers
 * reasons whose weights set the order. The functions keep no state between calls apart from
 * compiled patterns, so the caller supplies the store and the song lists.
 */
#include "pages/loaders/PageLoaders.h"

#include "core/db/LocalLibraryQueries.h"
#include "server/ServerApi.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace lumora {

// Weights add up in DuplicateSongRow::weight, so lesser reasons can together outrank a greater
// one: in a playlist with the best bit rate gives 4 + 3 = 7, against 5 for a favourite alone.
int weightOf(DuplicateReason reason)
{
    switch (reason) {
    case DuplicateReason::loved: return 5;
    case DuplicateReason::inPlaylist: return 4;
    case DuplicateReason::maxBitrate: return 3;
    case DuplicateReason::earliestReleaseDate: return 2;
    case DuplicateReason::sameAlbumName: return 1;
    }
    return 0;
}

int DuplicateSongRow::weight() const
{
    int sum = 0;
    for (DuplicateReason r : reasons)
        sum += weightOf(r);
    return sum;
}

namespace {

const QRegularExpression &bracketed()
{
    // Matches half-width and full-width brackets. The lazy ".*?" stops at the first closing one,
    // so "A (x) B (y)" keeps its B.
    static const QRegularExpression re(QStringLiteral("[(（].*?[)）]"));
    return re;
}

} // namespace

// "Blue Sky (Live)" and "blue sky" both become "bluesky". The result is for comparing only, never
// for display.
QString duplicateKeyOf(const QString &title)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    QString key = title;
    key.remove(bracketed());
    key.remove(blanks);
    return key.toCaseFolded();
}

QList<DuplicateGroup> findDuplicateGroups(const QList<Song> &songs)
{
    // Holds positions in groups rather than pointers, which would dangle when the list grows. The
    // list also keeps first-appearance order, which a QHash does not.
    QHash<QString, int> groupOfKey;
    QList<QList<Song>> groups;
    for (const Song &song : songs) {
        const QString key = duplicateKeyOf(song.title);
        auto it = groupOfKey.find(key);
        if (it == groupOfKey.end()) {
            groupOfKey.insert(key, int(groups.size()));
            groups.append({song});
        } else {
            groups[*it].append(song);
        }
    }
    QList<DuplicateGroup> result;
    for (const QList<Song> &g : groups) {
        if (g.size() < 2)
            continue;
        // The first song stands for the group. Its title loses the brackets but keeps case and
        // inner blanks, unlike the key.
        QString title = g.first().title;
        title.remove(bracketed());
        result.append({title.trimmed(), CoverArtRequest::forSong(g.first()), g});
    }
    // Largest groups first; the stable sort leaves groups of equal size in order of first
    // appearance.
    std::stable_sort(result.begin(), result.end(),
                     [](const DuplicateGroup &a, const DuplicateGroup &b) { return a.songs.size() > b.songs.size(); });
    return result;
}

// Needs two passes: whether a copy alone holds the best bit rate or earliest year is known only
// after all have been seen.
QList<DuplicateSongRow> loadDuplicateDetail(const LocalLibraryQueries &library, const QStringList &songIds)
{
    const QList<Song> songs = library.querySongsByIds(songIds);
    // Starting at -1 lets a bit rate of 0 still become the first maximum. Rates 320, 320, 128 end
    // with maxCount 2, so no copy gets that reason.
    int maxBitRate = -1, maxCount = 0, maxHolder = -1;
    int minYear = 0, minCount = 0, minHolder = -1;
    for (int i = 0; i < songs.size(); ++i) {
        const Song &s = songs[i];
        if (s.bitRate > maxBitRate) {
            maxBitRate = s.bitRate;
            maxCount = 1;
            maxHolder = i;
        } else if (s.bitRate == maxBitRate) {
            ++maxCount;
        }
        // A missing year counts as 0 and is skipped, or it would win as the earliest.
        const int year = s.year.value_or(0);
        if (year == 0)
            continue;
        if (minHolder < 0 || year < minYear) {
            minYear = year;
            minCount = 1;
            minHolder = i;
        } else if (year == minYear) {
            ++minCount;
        }
    }
    QList<DuplicateSongRow> rows;
    for (int i = 0; i < songs.size(); ++i) {
        const Song &s = songs[i];
        DuplicateSongRow row{s.id, s.title, s.album, 0, s.path, s.createTime, {}};
        if (i == maxHolder && maxCount == 1)
            row.reasons.append(DuplicateReason::maxBitrate);
        if (s.starred)
            row.reasons.append(DuplicateReason::loved);
        if (s.title == s.album)
            row.reasons.append(DuplicateReason::sameAlbumName);
        if (i == minHolder && minCount == 1)
            row.reasons.append(DuplicateReason::earliestReleaseDate);
        const QStringList lists = library.findPlaylistsOfSong(s.id);
        // The set counts a playlist once even if the query names it repeatedly.
        row.playlistCount = int(QSet<QString>(lists.begin(), lists.end()).size());
        if (row.playlistCount > 0)
            row.reasons.append(DuplicateReason::inPlaylist);
        rows.append(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DuplicateSongRow &a, const DuplicateSongRow &b) { return a.weight() > b.weight(); });
    return rows;
}

QList<Song> findUnorganizedSongs(const QList<Song> &songs)
{
    // With nine songs or fewer nothing is reported.
    if (songs.size() <= 9)
        return {};
    QList<int> depths; // in first-appearance order
    QHash<int, QList<Song>> byDepth;
    for (const Song &s : songs) {
        if (!s.path || s.path->isEmpty())
            continue;
        // Backslashes become slashes so both path styles split alike. The depth counts the file
        // name too: "a/b/c.mp3" gives 3.
        QString p = *s.path;
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int depth = int(p.split(QLatin1Char('/')).size());
        if (!byDepth.contains(depth))
            depths.append(depth);
        byDepth[depth].append(s);
    }
    if (depths.size() <= 1)
        return {};
    // With six songs at depth 4 and one at depth 3, most is 6 and only the one is returned.
    // Results come grouped by depth, not in input order.
    qsizetype most = 0;
    for (int d : depths)
        most = std::max(most, byDepth[d].size());
    // Ties: every depth that holds the most songs counts as organised.
    QList<Song> result;
    for (int d : depths) {
        if (byDepth[d].size() != most)
            result.append(byDepth[d]);
    }
    return result;
}

QString artistKeyFor(ServerKind kind, const QString &artistId)
{
    if (kind != ServerKind::audioStation)
        return artistId;
    // Cuts at the last blank only, so "a b c" becomes "a b"; an id without a blank stays whole.
    const qsizetype blank = artistId.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? artistId : artistId.left(blank);
}

// The strings are taken by value because the coroutine may suspend; the library and the server
// object must outlive the task.
QCoro::Task<QList<Song>> loadArtistSongs(const LocalLibraryQueries &library, ServerApi *onlineApi,
                                         QString artistId, QString artistName, bool preferTopSongs)
{
    if (onlineApi && preferTopSongs) {
        auto top = co_await onlineApi->getTopSongs(artistName, 30);
        // A failed or empty answer falls through to the store query below.
        if (top.ok() && !top.value().isEmpty()) {
            QStringList ids;
            for (const Song &s : top.value())
                ids.append(s.id);
            QList<Song> songs = library.querySongsByIds(ids);
            co_return songs;
        }
    }
    QList<Song> songs = library.querySongsOfArtist(artistId);
    co_return songs;
}

SearchResult searchLibrary(const LocalLibraryQueries &library, const QString &text)
{
    SearchResult r;
    r.songs = library.searchSongs(text);
    r.albums = library.searchAlbums(text);
    r.artists = library.searchArtists(text);
    return r;
}

} // namespace lumora
