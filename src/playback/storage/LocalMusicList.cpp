/*
 * Orders the locally playable songs and words their subtitle. Each sort type picks a key function
 * and a direction for one shared stable sort.
 */
#include "playback/storage/LocalMusicList.h"

#include "core/Helpers.h"
#include "core/Texts.h"

#include <algorithm>
#include <limits>

namespace lumora {

namespace {
qint64 addedMs(const Song &s)
{
    // Songs without an add time count as the oldest: first when ascending, last when descending.
    return s.createTime ? s.createTime->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

template <typename Key>
void sortBy(QList<Song> &songs, Key key, bool descending)
{
    std::stable_sort(songs.begin(), songs.end(), [&](const Song &a, const Song &b) {
        // Descending swaps the operands instead of reversing the result, so equal keys keep their
        // order: B1, A, B2 by letter becomes B1, B2, A.
        return descending ? key(b) < key(a) : key(a) < key(b);
    });
}
} // namespace

void LocalMusicList::sortSongs(QList<Song> &songs, SortType sortType)
{
    const auto title = [](const Song &s) { return s.title; };
    const auto artist = [](const Song &s) { return s.artist; };
    const auto album = [](const Song &s) { return s.album; };
    switch (sortType) {
    case SortType::addTimeAsc: sortBy(songs, addedMs, false); break;
    case SortType::addTimeDesc: sortBy(songs, addedMs, true); break;
    case SortType::nameAsc: sortBy(songs, title, false); break;
    case SortType::nameDesc: sortBy(songs, title, true); break;
    case SortType::artistAsc: sortBy(songs, artist, false); break;
    case SortType::artistDesc: sortBy(songs, artist, true); break;
    case SortType::albumAsc: sortBy(songs, album, false); break;
    case SortType::albumDesc: sortBy(songs, album, true); break;
    default: sortBy(songs, addedMs, true); break;
    }
}

QString LocalMusicList::subtitle(qint64 totalBytes)
{
    const QString size = formatByteSize(totalBytes, 2);
    // The locale is read on each call, so a text fetched earlier keeps its old language.
    return appLocale() == AppLocale::Zh ? QStringLiteral("共计占用 ") + size + QStringLiteral(" 空间")
                                        : QStringLiteral("Total space occupied: ") + size;
}

} // namespace lumora
