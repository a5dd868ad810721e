/*
 * Works out what the playlist section shows: which playlists, which cover song, the menu entries
 * and the texts. The functions keep no state of their own and take the settings, server kind and
 * current time as arguments, so a result depends on these and the app's language. PlaylistsSection
 * calls them when it builds rows, opens menus or pushes a playlist page.
 */
#include "pages/playlists/PlaylistsSectionState.h"

#include "core/Texts.h"

namespace lumora {

// Keeps the order of the input. The favourites playlist is dropped first, so it stays out even
// with showAll. Without a user name the owner is compared with an empty string, so only playlists
// with no owner pass.
QList<SongList> visiblePlaylists(const QList<SongList> &lists, const std::optional<QString> &favoriteSongListId,
                                 bool showAll, const std::optional<QString> &userName)
{
    QList<SongList> shown;
    for (const SongList &list : lists) {
        if (favoriteSongListId && list.id == *favoriteSongListId)
            continue;
        if (!showAll && list.owner != userName.value_or(QString()))
            continue;
        shown.append(list);
    }
    return shown;
}

std::optional<Song> firstCoverSong(const SongList &list)
{
    for (const Song &song : list.songs)
        if (song.size > 0)
            return song;
    return std::nullopt;
}

// Picks the largest unit that fits at least once and rounds down: 90 seconds reads as 1 minute, 13
// days as 1 week. An invalid time reads as just now.
QString relativeTimeText(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    if (!then.isValid() || seconds < 60)
        return pickText("刚刚", "just now");
    struct Unit {
        qint64 seconds;
        const char *zh;
        const char *one;
        const char *many;
    };
    // Must run from largest to smallest, as the first match wins. Months count 30 days and years
    // 365, so 364 days gives 12 months.
    static constexpr Unit units[] = {
        {365LL * 24 * 3600, "年前", "year ago", "years ago"}, {30LL * 24 * 3600, "个月前", "month ago", "months ago"},
        {7LL * 24 * 3600, "周前", "week ago", "weeks ago"},   {24LL * 3600, "天前", "day ago", "days ago"},
        {3600, "小时前", "hour ago", "hours ago"},             {60, "分钟前", "minute ago", "minutes ago"},
    };
    // Anything that reaches this loop is at least 60 seconds, so the minutes entry matches if
    // nothing larger does.
    for (const Unit &u : units) {
        const qint64 n = seconds / u.seconds;
        if (n < 1)
            continue;
        const QString number = QString::number(n) + QLatin1Char(' ');
        if (appLocale() == AppLocale::Zh)
            return number + QString::fromUtf8(u.zh);
        return number + QLatin1String(n == 1 ? u.one : u.many);
    }
    return pickText("刚刚", "just now");
}

QString playlistCreatedText(ServerKind kind, const QDateTime &createTime, const QDateTime &now)
{
    if (kind == ServerKind::audioStation)
        return {};
    return pickText("创建于 ", "Created at: ") + relativeTimeText(createTime, now);
}

PageInfo playlistPageInfo(const SongList &list, ServerKind kind, const QDateTime &now)
{
    return PageInfo{QStringLiteral("song_list"), list.name, playlistCreatedText(kind, list.createTime, now), list.id};
}

QString playlistsSectionTitle(bool showAll)
{
    return showAll ? pickText("全部歌单", "All Playlists") : pickText("我的歌单", "Playlists");
}

// The order here is the order in the menu. The favourites entry sits before export, so export is
// at index 2 or, on AudioStation, 3; an index means something only with the list it came from.
QList<PlaylistMenuEntry> playlistMenuEntries(ServerKind kind)
{
    QList<PlaylistMenuEntry> entries{{pickText("重命名", "Rename"), PlaylistMenuAction::rename},
                                     {pickText("删除", "Delete"), PlaylistMenuAction::remove}};
    if (kind == ServerKind::audioStation)
        entries.append({pickText("设为收藏歌单", "Assign as favorite playlist"), PlaylistMenuAction::setFavoriteSongList});
    entries.append({pickText("导出歌单", "Export Playlist"), PlaylistMenuAction::exportPlaylist});
    entries.append({pickText("下载全部", "Download All"), PlaylistMenuAction::downloadAll});
    return entries;
}

QString playlistMenuTitle(const QString &name)
{
    return pickText("歌单: ", "Playlist: ") + name;
}

QList<PlaylistMenuEntry> sectionMenuEntries()
{
    return {{pickText("创建歌单", "Create Playlist"), PlaylistMenuAction::createPlaylist},
            {pickText("导入歌单", "Import Playlist"), PlaylistMenuAction::importPlaylist},
            {pickText("同步歌单数据", "Synchronize playlists data"), PlaylistMenuAction::syncPlaylist}};
}

} // namespace lumora
