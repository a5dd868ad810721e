/*
 * Decides whether the list behind the play queue can be reopened, giving either the page or a
 * message.
 */
#include "app/QueueSource.h"

#include "core/Texts.h"

namespace lumora {

QueueSourceTarget queueSourceTarget(const std::optional<PageInfo> &queuePage,
                                    const std::optional<QString> &suggestionListId)
{
    if (!queuePage)
        return {std::nullopt, pickText("不支持跳转当前播放列表", "Not Support Jump Current Playlist")};
    // Without a current id, a suggestion queue that has an id counts as outdated.
    if (queuePage->type == QLatin1String("suggest") && queuePage->id != suggestionListId.value_or(QString()))
        return {std::nullopt,
                pickText("每日推荐歌单数据已更新，不支持跳转", "Daily Recommend Playlist Data Updated, Not Support Jump")};
    return {queuePage, {}};
}

} // namespace lumora
