/*
 * Turns the loaded home data into the ordered sections of the discover page, and does the
 * arithmetic for the suggestion grid and the pull gesture. No widgets are involved: the sections
 * hold their own lists, so a caller can ask again after a change and rebuild from the result.
 */
#include "pages/home/HomeSections.h"

#include "core/Texts.h"
#include "pages/home/HomeDataNotifier.h"

#include <algorithm>

namespace lumora {

namespace {
template <typename T> bool present(const std::optional<QList<T>> &list)
{
    // An unset list and an empty one count the same; the unset test comes first because reading
    // through an empty optional is undefined.
    return list && !list->isEmpty();
}
} // namespace

QList<HomeSection> homeSections(const HomeDataNotifier &data, HomeSuggestionType type)
{
    using Kind = HomeSection::Kind;
    QList<HomeSection> out;
    out.append({Kind::search, pickText("搜索", "Search"), {}, {}, {}});
    if (present(data.recentlyAddedAlbums))
        out.append({Kind::albums, pickText("最新专辑", "Recently Added"), *data.recentlyAddedAlbums, {}, {}});
    else
        out.append({Kind::noData, pickText("暂无数据", "No Data"), {}, {}, {}});
    if (present(data.dailySongs))
        out.append({Kind::suggestions, pickText("每日推荐", "Suggestions"), {}, *data.dailySongs, QStringLiteral("suggest")});
    const auto played = [&](const QString &title, const std::optional<QList<Album>> &albums,
                            const std::optional<QList<Song>> &songs, const QString &key) {
        if (type == HomeSuggestionType::album) {
            if (present(albums))
                out.append({Kind::albums, title, *albums, {}, {}});
        } else if (present(songs)) {
            out.append({Kind::songs, title, {}, *songs, key});
        }
    };
    played(pickText("最近播放", "Recently Played"), data.recentlyPlayedAlbums, data.recentlyPlayedSongs,
           QStringLiteral("recentlyPlayed"));
    played(pickText("最常播放", "Frequently Played"), data.frequentlyPlayedAlbums, data.frequentlyPlayedSongs,
           QStringLiteral("oftenPlayed"));
    if (present(data.randomAlbums))
        out.append({Kind::albums, pickText("随机专辑", "Random Albums"), *data.randomAlbums, {}, {}});
    out.append({Kind::listEnd, {}, {}, {}, {}});
    return out;
}

int dailySongsGridColumns(int availableWidth)
{
    // A width of 299 gives 0 and is raised to 1, 750 gives 2, and 1300 gives 4 and is cut to 3.
    return std::clamp(availableWidth / 300, 1, 3);
}

QList<Song> shownDailySongs(const QList<Song> &songs, int columns)
{
    return songs.mid(0, columns * 3);
}

bool PullToRefresh::onWheel(int angleDeltaY, bool atTop)
{
    if (!atTop || angleDeltaY <= 0) {
        m_pulled = 0;
        return false;
    }
    // Comparing the sum before and after the step makes the pull fire once: with steps of 120 the
    // sums run 120, 240, 360, and just the second returns true.
    const bool before = m_pulled >= kThreshold;
    m_pulled += angleDeltaY;
    return !before && m_pulled >= kThreshold;
}

} // namespace lumora
