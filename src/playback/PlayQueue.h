#pragma once

#include "core/Enums.h"
#include "core/library/PageInfo.h"
#include "core/settings/SavedPlayQueue.h"
#include "playback/PlayableTrack.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lumora {

// What next and previous depend on besides the queue itself: the repeat-list
// flag ("loopMode" of the play-mode settings), the offline flag, and whether a
// track has a cache file (offline, only cached tracks are played).
struct QueueConditions {
    bool repeatList = false;
    bool offline = false;
    std::function<bool(const PlayableTrack &)> isCached;

    bool cached(const PlayableTrack &track) const { return isCached && isCached(track); }
};

// What the player plays and in which order. Positions (in the play order) and
// item indices (in `items`) are different spaces; every lookup of a track by
// position goes through `effectiveIndices`.
class PlayQueue {
public:
    QString id;
    QList<PlayableTrack> items;
    QList<int> effectiveIndices;     // position p plays items[effectiveIndices[p]]
    std::optional<int> currentIndex; // a position
    qint64 position = 0;             // milliseconds, when last saved
    PlayMode playMode = PlayMode::all;
    std::optional<PageInfo> pageInfo;

    PlayQueue() = default;
    // An empty or invalid play order becomes the identity order.
    PlayQueue(QList<PlayableTrack> items, std::optional<int> currentIndex, QList<int> order, QString id,
              PlayMode mode, qint64 position = 0, std::optional<PageInfo> pageInfo = std::nullopt);

    int size() const { return int(effectiveIndices.size()); }
    bool isEmpty() const { return items.isEmpty(); }

    // The track at a position, none when the position or its entry is invalid.
    const PlayableTrack *itemAt(int position) const;
    const PlayableTrack *currentItem() const;
    std::optional<int> currentItemIndex() const;
    // Replaces the track at the current position (after a reload of its song).
    void setCurrentItem(const PlayableTrack &track);
    QList<PlayableTrack> itemsInPlayOrder() const;
    // The first position whose track has the id.
    std::optional<int> positionOf(const QString &songId) const;

    std::optional<int> nextIndex(const QueueConditions &conditions) const;
    std::optional<int> previousIndex(const QueueConditions &conditions) const;
    std::optional<PlayableTrack> nextItem(const QueueConditions &conditions) const;
    QList<PlayableTrack> upcomingItems(int count, const QueueConditions &conditions) const;

    // The play order for playMode; the current track stays current.
    void rebuildOrder();
    // Appends the track and plays it at position p (the end when p is past it).
    void insert(int position, const PlayableTrack &track);
    // False (and no change) when the position is not in the queue.
    bool removeAt(int position);

    SavedPlayQueue toSaved() const;
    // A saved queue has no items: the controller fills them.
    static PlayQueue fromSaved(const SavedPlayQueue &saved);

private:
    bool validPosition(int position) const { return position >= 0 && position < size(); }
    void repair();
};

// The track at the queue's current position, none when there is none.
std::optional<PlayableTrack> queueItemAtCurrentIndex(const PlayQueue &queue);

} // namespace lumora
