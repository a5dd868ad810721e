#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/library/PageInfo.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace lumora {

// What "last_playlist" keeps of the play queue. The items are not part of it:
// their order lives in the local database and the player side joins the two
// into its own queue at start.
struct SavedPlayQueue {
    static constexpr const char *preferenceKey = "last_playlist";

    QString id;
    QList<int> effectiveIndices;     // play order as indices into the items
    std::optional<int> currentIndex; // position in the play order
    qint64 position = 0;             // milliseconds
    PlayMode playMode = PlayMode::shuffle;
    std::optional<PageInfo> pageInfo;

    // "id" and "position" are required; a missing "playMode" reads
    // `shuffle`, a missing "pageInfo" an empty PageInfo and a null one none.
    static Result<SavedPlayQueue> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SavedPlayQueue &) const = default;
};

inline Result<SavedPlayQueue> playQueueFromJson(const QJsonObject &json)
{
    return SavedPlayQueue::fromJson(json);
}

} // namespace lumora
