/*
 * Turns a background task kind into its default label by handing a fixed Chinese and English pair
 * to pickText, which runs anew on each call.
 */
#include "server/sync/BackgroundTaskEvent.h"

namespace lumora {

QString backgroundTaskText(BackgroundTaskKind kind)
{
    // There is no default label, so a compiler with switch warnings on can report a newly added
    // kind that has no text here.
    switch (kind) {
    case BackgroundTaskKind::connectServer: return pickText("正在连接服务器", "Connecting to the server");
    case BackgroundTaskKind::loadHomeData: return pickText("加载首页数据中...", "Loading home data...");
    case BackgroundTaskKind::downloadAudio: return pickText("音频下载任务", "Audio download task");
    case BackgroundTaskKind::getServerStatus: return pickText("获取服务器状态中...", "Getting server status...");
    case BackgroundTaskKind::loadingData: return pickText("加载数据中...", "Loading data...");
    case BackgroundTaskKind::loadingSongList: return pickText("获取歌单数据中...", "Getting song list data...");
    case BackgroundTaskKind::loadingFavorite: return pickText("获取收藏数据中...", "Getting favorite data...");
    case BackgroundTaskKind::loadingAlbum: return pickText("获取专辑中...", "Getting album...");
    case BackgroundTaskKind::loadingArtist: return pickText("获取歌手中...", "Getting artist...");
    case BackgroundTaskKind::loadingSong: return pickText("获取歌曲中...", "Getting song...");
    }
    // Reached only by a value outside the enumerators, since each case returns; the result is then
    // a null QString.
    return {};
}

} // namespace lumora
