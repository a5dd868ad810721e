/*
 * Keeps tracks in one list and their play order in a second list of item indices, so shuffling
 * reorders numbers rather than tracks. The current index is a position in that second list, and
 * lookups, the next and previous scans and the edits translate it through effectiveIndices. The
 * edits rely on the order being a permutation of the items, which the constructor enforces.
 */
#include "playback/PlayQueue.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <random>

namespace lumora {

namespace {
QList<int> identity(int n)
{
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}
} // namespace

PlayQueue::PlayQueue(QList<PlayableTrack> items_, std::optional<int> currentIndex_, QList<int> order, QString id_,
                     PlayMode mode, qint64 position_, std::optional<PageInfo> pageInfo_)
    : id(std::move(id_)), items(std::move(items_)), effectiveIndices(std::move(order)), currentIndex(currentIndex_),
      position(position_), playMode(mode), pageInfo(std::move(pageInfo_))
{
    repair();
}

// Keeps the invariants when an order comes from outside (a saved queue
// joined with the songs found, a caller's list): the order must be a
// permutation of the items and the current position valid.
void PlayQueue::repair()
{
    const int n = int(items.size());
    // Comparing a sorted copy with 0 to n - 1 catches a wrong length, duplicates and out-of-range
    // entries in one test: for three items [2, 0, 1] passes, while [0, 0, 2] is replaced.
    QList<int> sorted = effectiveIndices;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != identity(n))
        effectiveIndices = identity(n);
    // A position out of range is dropped, not clamped, and nextIndex then starts from 0. An empty
    // queue gets 0, for which currentItem still returns null.
    if (currentIndex && !validPosition(*currentIndex))
        currentIndex = n == 0 ? std::optional<int>(0) : std::nullopt;
}

const PlayableTrack *PlayQueue::itemAt(int p) const
{
    if (!validPosition(p))
        return nullptr;
    const int k = effectiveIndices[p];
    if (k < 0 || k >= items.size())
        return nullptr;
    return &items[k];
}

const PlayableTrack *PlayQueue::currentItem() const
{
    if (items.isEmpty() || !currentIndex)
        return nullptr;
    return itemAt(*currentIndex);
}

std::optional<int> PlayQueue::currentItemIndex() const
{
    if (!currentIndex || !validPosition(*currentIndex))
        return std::nullopt;
    return effectiveIndices[*currentIndex];
}

void PlayQueue::setCurrentItem(const PlayableTrack &track)
{
    const auto k = currentItemIndex();
    if (k && *k >= 0 && *k < items.size())
        items[*k] = track;
}

QList<PlayableTrack> PlayQueue::itemsInPlayOrder() const
{
    QList<PlayableTrack> out;
    out.reserve(effectiveIndices.size());
    for (int k : effectiveIndices)
        if (k >= 0 && k < items.size())
            out.append(items[k]);
    return out;
}

std::optional<int> PlayQueue::positionOf(const QString &songId) const
{
    for (int p = 0; p < size(); ++p)
        if (const PlayableTrack *t = itemAt(p); t && t->id == songId)
            return p;
    return std::nullopt;
}

// Steps forward from the current position, wrapping only when the list repeats; offline it skips
// tracks without a cache file. With four tracks, position 2 current, repeat on and only position 1
// cached, it passes 3 and 0 and returns 1. If no other track is cached it returns the current
// position, whose own cache file is not checked.
std::optional<int> PlayQueue::nextIndex(const QueueConditions &c) const
{
    if (items.isEmpty())
        return std::nullopt;
    if (!currentIndex)
        return 0;
    const int n = size();
    const int current = *currentIndex;
    int i = current + 1;
    // Each position is examined at most once before the scan meets the current one.
    for (int guard = 0; guard <= n + 1; ++guard) {
        if (i > n - 1) {
            if (!c.repeatList)
                return std::nullopt;
            if (n == 1)
                return 0;
            i = 0;
        }
        if (i == current)
            return c.repeatList ? std::optional<int>(i) : std::nullopt;
        if (!c.offline)
            return i;
        if (const PlayableTrack *t = itemAt(i); t && c.cached(*t))
            return i;
        ++i;
    }
    return std::nullopt;
}

// Mirrors nextIndex: stepping back from 0 wraps to n - 1 when the list repeats and ends otherwise.
// With no current position it also answers 0, not the last one.
std::optional<int> PlayQueue::previousIndex(const QueueConditions &c) const
{
    if (items.isEmpty())
        return std::nullopt;
    if (!currentIndex)
        return 0;
    const int n = size();
    const int current = *currentIndex;
    int i = current - 1;
    for (int guard = 0; guard <= n + 1; ++guard) {
        if (i < 0) {
            if (!c.repeatList)
                return std::nullopt;
            i = n - 1;
            if (n == 1)
                return i;
        }
        if (i == current)
            return c.repeatList ? std::optional<int>(i) : std::nullopt;
        if (!c.offline)
            return i;
        if (const PlayableTrack *t = itemAt(i); t && c.cached(*t))
            return i;
        --i;
    }
    return std::nullopt;
}

std::optional<PlayableTrack> PlayQueue::nextItem(const QueueConditions &c) const
{
    const auto next = nextIndex(c);
    if (!next)
        return std::nullopt;
    if (const PlayableTrack *t = itemAt(*next))
        return *t;
    return std::nullopt;
}

// The result starts with the current track, so count includes it. With A, B, C, B current, repeat
// on and count 4 it gives B, C, A, B; with repeat off it stops after B, C. Offline, uncached
// tracks are left out, except the current one.
QList<PlayableTrack> PlayQueue::upcomingItems(int count, const QueueConditions &c) const
{
    QList<PlayableTrack> out;
    const PlayableTrack *current = currentItem();
    if (!current || count <= 0)
        return out;
    out.append(*current);
    const auto next = nextIndex(c);
    if (!next)
        return out;
    const int n = size();
    int i = *next;
    // Every pass over the order adds the current track at least once (repeat
    // on) or ends (repeat off), so the walk ends; the guard is for safety.
    for (int guard = 0; out.size() < count && guard < (count + 1) * (n + 2); ++guard) {
        if (i > n - 1) {
            if (!c.repeatList)
                break;
            if (n == 1) {
                out.append(*itemAt(0));
                if (out.size() >= count)
                    break;
            }
            i = 0;
            continue;
        }
        if (i == *currentIndex) {
            if (!c.repeatList)
                break;
            out.append(*current);
            ++i;
            continue;
        }
        if (const PlayableTrack *t = itemAt(i); t && (!c.offline || c.cached(*t)))
            out.append(*t);
        ++i;
    }
    return out;
}

void PlayQueue::rebuildOrder()
{
    if (items.isEmpty())
        return;
    QList<int> order = identity(int(items.size()));
    // Read before the order is replaced, as the current position has its meaning only in the old
    // order.
    const std::optional<int> currentItem = currentItemIndex();
    if (playMode == PlayMode::shuffle) {
        std::mt19937 random(QRandomGenerator::global()->generate());
        std::shuffle(order.begin(), order.end(), random);
        if (currentItem) {
            // The current item moves to the front so that position 0 still means the same track:
            // with item 2 current, a shuffled [3, 0, 2, 1] becomes [2, 3, 0, 1].
            order.removeOne(*currentItem);
            order.prepend(*currentItem);
        }
        currentIndex = 0;
    } else {
        currentIndex = currentItem.value_or(0);
    }
    effectiveIndices = order;
}

void PlayQueue::insert(int p, const PlayableTrack &track)
{
    // The new item takes index n at the end of items, so the existing entries stay valid and the
    // order only gains one number at p. currentIndex is not moved, so the current track stays
    // current when p lies after it.
    const int n = int(items.size());
    items.append(track);
    effectiveIndices.insert(std::clamp(p, 0, int(effectiveIndices.size())), n);
}

bool PlayQueue::removeAt(int p)
{
    if (!validPosition(p))
        return false;
    const int k = effectiveIndices[p];
    effectiveIndices.removeAt(p);
    // Taking an item out shifts those behind it down by one, and their entries must follow:
    // removing position 1 from [2, 0, 1] drops item 0 and leaves [1, 0].
    for (int &e : effectiveIndices)
        if (e > k)
            --e;
    if (k >= 0 && k < items.size())
        items.removeAt(k);
    const int c = currentIndex.value_or(0);
    // Removing a position before the current one moves the index back, so the same track stays
    // current. Removing the current track leaves the index on the one that followed it, or returns
    // it to 0 when it was last.
    if (p < c)
        currentIndex = c - 1;
    else if (p == c && c > size() - 1)
        currentIndex = 0;
    return true;
}

SavedPlayQueue PlayQueue::toSaved() const
{
    SavedPlayQueue saved;
    saved.id = id;
    saved.effectiveIndices = effectiveIndices;
    saved.currentIndex = currentIndex;
    saved.position = position;
    saved.playMode = playMode;
    saved.pageInfo = pageInfo;
    return saved;
}

// Sets the fields directly because the constructor's repair would find no items to match the saved
// order and replace it with an empty one.
PlayQueue PlayQueue::fromSaved(const SavedPlayQueue &saved)
{
    PlayQueue q;
    q.id = saved.id;
    q.effectiveIndices = saved.effectiveIndices;
    q.currentIndex = saved.currentIndex;
    q.position = saved.position;
    q.playMode = saved.playMode;
    q.pageInfo = saved.pageInfo;
    return q;
}

std::optional<PlayableTrack> queueItemAtCurrentIndex(const PlayQueue &queue)
{
    if (const PlayableTrack *t = queue.currentItem())
        return *t;
    return std::nullopt;
}

} // namespace lumora
