/*
 * Sets the shared MediaBrowser backend to its Jellyfin flavor and supplies the playlist query,
 * leaving the request itself to playlistItems().
 */
#include "server/jellyfin/JellyfinApi.h"

namespace lumora {

JellyfinApi::JellyfinApi(ServerApiContext context, QObject *parent)
    : MediaBrowserApi(std::move(context), MediaBrowserFlavor::jellyfin, parent)
{
}

QCoro::Task<Result<QList<SongList>>> JellyfinApi::getPlaylists()
{
    // Asks for audio playlists at any depth, sorted by name and starting with the first; the query
    // itself sets no limit.
    const QueryItems query{{QStringLiteral("sortBy"), QStringLiteral("SortName")},
                                         {QStringLiteral("sortOrder"), QStringLiteral("Ascending")},
                                         {QStringLiteral("recursive"), QStringLiteral("true")},
                                         {QStringLiteral("includeItemTypes"), QStringLiteral("Playlist")},
                                         {QStringLiteral("fields"), QStringLiteral("PrimaryImageAspectRatio,SortName,CanDelete")},
                                         {QStringLiteral("startIndex"), QStringLiteral("0")},
                                         {QStringLiteral("mediaTypes"), QStringLiteral("Audio")}};
    auto listsTask = playlistItems(query);
    auto lists = co_await listsTask;
    // A failed fetch goes through logFailure() with its own message prefix, and the caller gets
    // that failure, not an empty list.
    if (!lists)
        co_return logFailure(QStringLiteral("获取歌单列表失败: "), lists.failure());
    co_return lists;
}

} // namespace lumora
