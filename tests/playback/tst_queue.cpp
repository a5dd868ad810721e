// Play queue rules: next, previous and upcoming items under repeat and
// offline, the play order of each mode, insert and remove.
#include "playback/PlayQueue.h"
#include "support/RecordIds.h"

#include <QJsonDocument>
#include <QTest>

using namespace lumora;
using lumora::test::idsOf;

namespace {
// The id is one letter followed by the number, because the cache check in conditions() drops one
// character and reads the rest as an index: track(3) has the id s3 and looks at mask position 3.
PlayableTrack track(int i)
{
    PlayableTrack t;
    t.id = QStringLiteral("s%1").arg(i);
    t.title = QStringLiteral("Song %1").arg(i);
    return t;
}

// The third constructor argument is the play order. It is left empty here, and tests that do not
// call rebuildOrder() expect the songs in list order from it. Tests that need a shuffled order
// pass the mode and then call rebuildOrder() themselves.
PlayQueue queueOf(int n, std::optional<int> current, PlayMode mode = PlayMode::all)
{
    QList<PlayableTrack> items;
    for (int i = 0; i < n; ++i)
        items << track(i);
    return PlayQueue(items, current, {}, QStringLiteral("q"), mode);
}

// "01001": positions 1 and 4 cached.
QueueConditions conditions(bool repeat, bool offline, const QString &cachedMask = {})
{
    QueueConditions c;
    c.repeatList = repeat;
    c.offline = offline;
    // The mask is captured by value: the returned conditions live longer than the parameter, which
    // may be bound to a temporary string.
    c.isCached = [cachedMask](const PlayableTrack &t) {
        const int i = t.id.mid(1).toInt();
        // A song past the end of the mask counts as not cached, so a mask left out means nothing
        // is cached. With "10011", s3 is cached and s1 is not.
        return i < cachedMask.size() && cachedMask[i] == QLatin1Char('1');
    };
    return c;
}
} // namespace

// QTest looks up the type of a table column through Qt's meta-type system, so optional positions
// have to be known there. An empty optional in a table stands for "no position".
Q_DECLARE_METATYPE(std::optional<int>)

class QueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a queue, its conditions and the expected answer in both directions, so a wrap
    // or a skip is checked forwards and backwards from the same position.
    void nextAndPrevious_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<std::optional<int>>("current");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("cached");
        QTest::addColumn<std::optional<int>>("next");
        QTest::addColumn<std::optional<int>>("previous");
        const std::optional<int> none;
        // Position 0 is set and repeat is on, yet there is no answer: with a size of zero there is
        // nothing to wrap to.
        QTest::newRow("empty") << 0 << std::optional<int>(0) << true << false << "" << none << none;
        // Without a current position both directions lead to the first song.
        QTest::newRow("no current position") << 5 << none << false << false << "" << std::optional(0) << std::optional(0);
        QTest::newRow("middle") << 5 << std::optional(2) << false << false << "" << std::optional(3) << std::optional(1);
        QTest::newRow("last, repeat off") << 5 << std::optional(4) << false << false << "" << none << std::optional(3);
        QTest::newRow("last, repeat on") << 5 << std::optional(4) << true << false << "" << std::optional(0) << std::optional(3);
        QTest::newRow("first, repeat off") << 5 << std::optional(0) << false << false << "" << std::optional(1) << none;
        QTest::newRow("first, repeat on") << 5 << std::optional(0) << true << false << "" << std::optional(1) << std::optional(4);
        // The wrap from the only song ends at that same song, so it is its own neighbour in both
        // directions.
        QTest::newRow("one track, repeat on") << 1 << std::optional(0) << true << false << "" << std::optional(0) << std::optional(0);
        QTest::newRow("one track, repeat off") << 1 << std::optional(0) << false << false << "" << none << none;
        // The search comes round to the current song, which is returned although the mask marks it
        // as not cached.
        QTest::newRow("one track offline uncached, repeat on") << 1 << std::optional(0) << true << true << "0"
                                                              << std::optional(0) << std::optional(0);
        // Online, the cache check must have no say: no song is cached, but 4 still wraps to 0.
        QTest::newRow("online ignores the cache at the wrap") << 5 << std::optional(4) << true << false << "00000"
                                                             << std::optional(0) << std::optional(3);
        // Forwards, 3 and 4 are not cached and the end stops the search. Backwards, 1 is cached
        // and is taken at once.
        QTest::newRow("offline skips uncached, repeat off") << 5 << std::optional(2) << false << true << "11100"
                                                           << none << std::optional(1);
        QTest::newRow("offline wraps to a cached first") << 5 << std::optional(2) << true << true << "11100"
                                                        << std::optional(0) << std::optional(1);
        QTest::newRow("offline skips to the next cached") << 5 << std::optional(0) << false << true << "10011"
                                                         << std::optional(3) << none;
        // Songs 1 and 3 are cached. Backwards from 1 the search passes 0, wraps, passes 4 and
        // stops at 3; forwards it passes 2 and also stops at 3.
        QTest::newRow("offline previous wraps to the last cached") << 5 << std::optional(1) << true << true
                                                                  << "01010" << std::optional(3) << std::optional(3);
        // Forwards the search passes 3, 4, 0 and 1 without a hit and is back at 2. With repeat on,
        // that song is the answer even though it is not cached.
        QTest::newRow("offline nothing cached, repeat on: the current one") << 5 << std::optional(2) << true << true
                                                                           << "00000" << std::optional(2)
                                                                           << std::optional(2);
        QTest::newRow("offline nothing cached, repeat off") << 5 << std::optional(2) << false << true << "00000"
                                                           << none << none;
    }
    void nextAndPrevious()
    {
        QFETCH(int, size);
        QFETCH(std::optional<int>, current);
        QFETCH(bool, repeat);
        QFETCH(bool, offline);
        QFETCH(QString, cached);
        QFETCH(std::optional<int>, next);
        QFETCH(std::optional<int>, previous);
        // The queue is const, so asking for a neighbour cannot move the position, and both checks
        // start from the same current song.
        const PlayQueue q = queueOf(size, current);
        const QueueConditions c = conditions(repeat, offline, cached);
        QCOMPARE(q.nextIndex(c), next);
        QCOMPARE(q.previousIndex(c), previous);
        // nextItem() has to agree with nextIndex(): an item exactly where there is a position.
        QCOMPARE(q.nextItem(c).has_value(), next.has_value() && size > 0);
    }

    // The expected list begins with the current song, and count includes it: from position 1 with
    // a count of 2 come s1 and s2.
    void upcoming_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<std::optional<int>>("current");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("cached");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << 0 << std::optional<int>() << false << false << "" << 3 << QStringList();
        // Here a missing position gives an empty list, while nextIndex() answers 0 in the same
        // state.
        QTest::newRow("no current") << 3 << std::optional<int>() << false << false << "" << 3 << QStringList();
        QTest::newRow("current and next") << 5 << std::optional(1) << false << false << "" << 2
                                          << QStringList{"s1", "s2"};
        // The count is an upper limit. Without repeat the list ends with the queue, here after one
        // of three entries.
        QTest::newRow("end without repeat") << 3 << std::optional(2) << false << false << "" << 3 << QStringList{"s2"};
        QTest::newRow("wraps with repeat") << 3 << std::optional(2) << true << false << "" << 3
                                           << QStringList{"s2", "s0", "s1"};
        QTest::newRow("one track repeated") << 1 << std::optional(0) << true << false << "" << 3
                                            << QStringList{"s0", "s0", "s0"};
        QTest::newRow("one track, two entries") << 1 << std::optional(0) << true << false << "" << 2
                                                << QStringList{"s0", "s0"};
        // With repeat on, the list is filled up to the count even past a full round: two songs and
        // a count of 5 give 0, 1, 0, 1, 0.
        QTest::newRow("short queue repeats itself") << 2 << std::optional(0) << true << false << "" << 5
                                                    << QStringList{"s0", "s1", "s0", "s1", "s0"};
        // Six entries are asked for, but the search passes over 1 and 3 and ends after 4, so three
        // come back.
        QTest::newRow("offline only cached") << 5 << std::optional(0) << false << true << "10101" << 6
                                             << QStringList{"s0", "s2", "s4"};
    }
    void upcoming()
    {
        QFETCH(int, size);
        QFETCH(std::optional<int>, current);
        QFETCH(bool, repeat);
        QFETCH(bool, offline);
        QFETCH(QString, cached);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        const PlayQueue q = queueOf(size, current);
        QCOMPARE(idsOf(q.upcomingItems(count, conditions(repeat, offline, cached))), expected);
    }

    // The mode is stored as an int and cast back in the test, so the table does not need to know
    // the enum type.
    void orderForMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::optional<int>>("current");
        QTest::newRow("shuffle with a current track") << int(PlayMode::shuffle) << std::optional(3);
        QTest::newRow("shuffle without one") << int(PlayMode::shuffle) << std::optional<int>();
        QTest::newRow("all") << int(PlayMode::all) << std::optional(3);
        QTest::newRow("one") << int(PlayMode::one) << std::optional(3);
        QTest::newRow("all without current") << int(PlayMode::all) << std::optional<int>();
    }
    void orderForMode()
    {
        QFETCH(int, mode);
        QFETCH(std::optional<int>, current);
        PlayQueue q = queueOf(20, current);
        // The id is read before the rebuild, since currentItem() is found through the order that
        // is about to change. With no current position there is no item to dereference.
        const std::optional<QString> before = current ? std::optional(q.currentItem()->id) : std::nullopt;
        q.playMode = PlayMode(mode);
        q.rebuildOrder();
        // Sorted, the order has to read 0 to 19. This shows that the rebuild neither loses a song
        // nor lists one twice, whatever the shuffle produced.
        QList<int> sorted = q.effectiveIndices;
        std::sort(sorted.begin(), sorted.end());
        // A wrong size ends the test here, so the loop below does not index past the end.
        QCOMPARE(sorted.size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(sorted[i], i);
        // The rebuild sets a position even when the queue started without one.
        QVERIFY(q.currentIndex.has_value());
        if (PlayMode(mode) == PlayMode::shuffle) {
            // A shuffle puts the current song first: item 3 becomes the first entry and the
            // position becomes 0. Without a current song the position is still 0, but which song
            // comes first is left to chance.
            QCOMPARE(*q.currentIndex, 0);
            if (before)
                QCOMPARE(q.currentItem()->id, *before);
        } else {
            // The other modes go back to list order, where a position and an item index are the
            // same number.
            QCOMPARE(q.effectiveIndices, sorted);
            QCOMPARE(*q.currentIndex, current.value_or(0));
        }
    }

    void shuffleThenAllKeepsTheTrack()
    {
        PlayQueue q = queueOf(30, 7, PlayMode::shuffle);
        q.rebuildOrder();
        // Position 11 counts in the shuffled order, not in the list. If entry 11 of that order
        // holds item 23, the current song is s23, and after the change to the all mode
        // currentIndex has to be 23.
        q.currentIndex = 11;
        const QString id = q.currentItem()->id;
        const int itemIndex = *q.currentItemIndex();
        q.playMode = PlayMode::all;
        q.rebuildOrder();
        QCOMPARE(q.currentItem()->id, id);
        QCOMPARE(*q.currentIndex, itemIndex);
        // Two shuffles are not the same order (30! orders).
        PlayQueue a = queueOf(30, std::nullopt, PlayMode::shuffle), b = a;
        // Both queues start as copies of each other, so a difference can come only from the two
        // rebuilds. No position is set, so no song is held at the front.
        a.rebuildOrder();
        b.rebuildOrder();
        QVERIFY(a.effectiveIndices != b.effectiveIndices);
    }

    void insertAfterCurrentIsNext_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("all") << int(PlayMode::all);
        QTest::newRow("shuffle") << int(PlayMode::shuffle);
        QTest::newRow("one") << int(PlayMode::one);
    }
    // insert() takes a position in the play order, but the song itself goes to the end of items.
    // In the all mode, with position 2, entry 3 of the order becomes item index 6, so the new song
    // is next while it is stored last.
    void insertAfterCurrentIsNext()
    {
        QFETCH(int, mode);
        PlayQueue q = queueOf(6, 2, PlayMode(mode));
        q.rebuildOrder();
        q.insert(*q.currentIndex + 1, track(99));
        // Repeat is off, so the new song must be found directly after the current one and not by
        // wrapping round.
        QCOMPARE(q.nextItem(conditions(false, false))->id, QStringLiteral("s99"));
        QCOMPARE(q.items.size(), 7);
        QCOMPARE(q.items.last().id, QStringLiteral("s99"));
    }

    // Removing the only song leaves position 0 behind, so a caller that inserts at "current plus
    // one" passes 1 to an empty queue. insert() has to accept that and make the new song the first
    // and current one.
    void insertPastTheEnd()
    {
        PlayQueue q = queueOf(1, 0);
        QVERIFY(q.removeAt(0));
        QVERIFY(q.isEmpty());
        QCOMPARE(q.currentIndex, std::optional(0));
        q.insert(1, track(5));
        QCOMPARE(idsOf(q.itemsInPlayOrder()), QStringList{"s5"});
        QCOMPARE(q.currentItem()->id, QStringLiteral("s5"));
    }

    void remove_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("currentAfter");
        QTest::addColumn<int>("positionAfter");
        // The song s3 stays current. As one entry before it is gone, its position drops from 3 to
        // 2.
        QTest::newRow("before the current one") << 3 << 1 << "s3" << 2;
        QTest::newRow("after the current one") << 1 << 3 << "s1" << 1;
        // The position stays at 2, and s3 slides into the place of the removed s2.
        QTest::newRow("the current one: the next moves in") << 2 << 2 << "s3" << 2;
        // Four songs are left, so position 4 no longer exists and the queue starts over at 0.
        QTest::newRow("the current one at the end: back to 0") << 4 << 4 << "s0" << 0;
    }
    void remove()
    {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QString, currentAfter);
        QFETCH(int, positionAfter);
        PlayQueue q = queueOf(5, current);
        QVERIFY(q.removeAt(removed));
        QCOMPARE(q.items.size(), 4);
        QCOMPARE(q.currentItem()->id, currentAfter);
        QCOMPARE(*q.currentIndex, positionAfter);
        // The order holds item indices, so those above the removed one must drop by one. After
        // item 1 goes, 2, 3 and 4 become 1, 2 and 3; without that step the order would point past
        // the end.
        QList<int> sorted = q.effectiveIndices;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QList<int>({0, 1, 2, 3}));
    }

    void removeKeepsTheOrderOfAShuffle()
    {
        PlayQueue q = queueOf(10, 4, PlayMode::shuffle);
        q.rebuildOrder();
        // The comparison uses ids because item indices are renumbered by the removal. After the
        // rebuild the current song is at position 0, so position 5 is not the current one.
        QStringList expected = idsOf(q.itemsInPlayOrder());
        expected.removeAt(5);
        QVERIFY(q.removeAt(5));
        QCOMPARE(idsOf(q.itemsInPlayOrder()), expected);
    }

    void outOfRangeIsRefused_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("negative") << -1;
        // Valid positions of five songs are 0 to 4, so the size itself is the first one refused.
        QTest::newRow("size") << 5;
        QTest::newRow("far") << 1000;
    }
    void outOfRangeIsRefused()
    {
        QFETCH(int, position);
        PlayQueue q = queueOf(5, 2);
        // A refused removal returns false and leaves the songs as they were; itemAt() gives an
        // empty result for the same positions.
        QVERIFY(!q.removeAt(position));
        QCOMPARE(q.items.size(), 5);
        QVERIFY(!q.itemAt(position));
    }

    void badOrderFromOutsideIsRepaired()
    {
        // A saved order that does not fit the songs found (a duplicate, an index past the end).
        const PlayQueue q(QList<PlayableTrack>{track(0), track(1), track(2)}, 7, {0, 0, 5}, "q", PlayMode::all);
        // The given order has the right length, so comparing sizes is not enough to reject it. The
        // whole order is replaced by the list order, not just the bad entries.
        QCOMPARE(q.effectiveIndices, QList<int>({0, 1, 2}));
        // Position 7 does not exist among three songs. It is dropped and not moved to the nearest
        // valid one.
        QCOMPARE(q.currentIndex, std::nullopt);
    }

    void savedForm_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::newRow("page info") << true;
        QTest::newRow("no page info") << false;
    }
    // Takes a queue to its saved form, to JSON text, and back to a queue, with the optional page
    // info both set and absent.
    void savedForm()
    {
        QFETCH(bool, withPage);
        PlayQueue q = queueOf(4, 2, PlayMode::one);
        q.position = 1500;
        if (withPage)
            q.pageInfo = PageInfo{"album", "T", "S", "a1"};
        const SavedPlayQueue saved = q.toSaved();
        // The JSON is written out as text and parsed again, so the checks below see what a later
        // reader of that text would see.
        const QJsonObject json = QJsonDocument::fromJson(saved.toJson().toText()).object();
        QCOMPARE(json.value("id").toString(), QStringLiteral("q"));
        QCOMPARE(json.value("currentIndex").toInt(), 2);
        QCOMPARE(json.value("position").toInt(), 1500);
        // The mode is saved as a number, 2 for one. That value has to stay fixed, or queues saved
        // earlier come back in another mode.
        QCOMPARE(json.value("playMode").toInt(), 2);
        QCOMPARE(json.value("effectiveIndices").toArray().size(), 4);
        const auto back = playQueueFromJson(json);
        QVERIFY(back.ok());
        QCOMPARE(back.value(), saved);
        const PlayQueue restored = PlayQueue::fromSaved(back.value());
        // The saved form carries no songs, just the order and the position, so whoever restores a
        // queue still has to supply its items.
        QVERIFY(restored.items.isEmpty());
        // The four entries survive although there are no items yet. The repair of a bad order must
        // not run against the empty list, or the saved shuffle would be lost.
        QCOMPARE(restored.effectiveIndices, q.effectiveIndices);
        QCOMPARE(restored.currentIndex, q.currentIndex);
        QCOMPARE(restored.playMode, PlayMode::one);
        QCOMPARE(restored.pageInfo, q.pageInfo);
    }
};

QTEST_GUILESS_MAIN(QueueTest)
#include "tst_queue.moc"
