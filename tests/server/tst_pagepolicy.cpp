/*
 * Feeds PagePolicy made-up row counts and timings and checks the page size and number of pages in
 * flight it then asks for. No clock or network takes part: a table row replays a list load, taking
 * the plan from next() and handing the answer to observe(). A cap on the page size is looked for
 * first, then one batch of several pages races against the time of a single page, and the result
 * settles the plan. Some rows end before the race, so their plan stays unsettled.
 */
#include "server/sync/PagePolicy.h"

#include <QTest>

using namespace lumora;

using Batches = QList<QList<int>>;
using Micros = QList<qint64>;
using Flags = QList<bool>;

Q_DECLARE_METATYPE(PagePlan)

// Timings in, page plan out: what the policy asks for after each answered
// batch, and whether it takes the list to go on.
class TestPagePolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void learnsFromTheFirstPages_data()
    {
        QTest::addColumn<Batches>("rows");
        QTest::addColumn<Micros>("micros");
        QTest::addColumn<Flags>("more");
        QTest::addColumn<PagePlan>("plan");
        QTest::addColumn<bool>("capped");
        QTest::addColumn<bool>("settled");

        const int big = PagePolicy::largePage;
        // The race batches below spell out four pages and the test compares a batch's size with
        // inFlight, so another value of parallelPages needs new rows.
        const int n = PagePolicy::parallelPages;
        // 100 µs a row alone.
        const qint64 alone = qint64(big) * 100;

        QTest::newRow("empty list") << Batches{{0}} << Micros{900} << Flags{false} << PagePlan{big, 1} << false
                                    << false;
        // A short first page may be the end of the list or a server's cap, so observe() still says
        // true; the empty second page shows that 1200 rows were all.
        QTest::newRow("list shorter than a page") << Batches{{1200}, {0}} << Micros{120000, 900}
                                                  << Flags{true, false} << PagePlan{big, 1} << false << false;
        QTest::newRow("no cap, one at a time faster")
            << Batches{{big}, {big, big, big, big}} << Micros{alone, alone * 8} << Flags{true, true}
            << PagePlan{big, 1} << false << true;
        QTest::newRow("no cap, side by side faster")
            << Batches{{big}, {big, big, big, big}} << Micros{alone, alone * 2} << Flags{true, true}
            << PagePlan{big, n} << false << true;
        // 90 % of the time per row alone: within the noise, one at a time.
        QTest::newRow("side by side barely faster")
            << Batches{{big}, {big, big, big, big}} << Micros{alone, alone * 4 * 9 / 10} << Flags{true, true}
            << PagePlan{big, 1} << false << true;
        // The second page of 500 proves the cap. The race then takes 400000 µs for 2000 rows, 200
        // µs each against 100 alone.
        QTest::newRow("capped at 500, one at a time faster")
            << Batches{{500}, {500}, {500, 500, 500, 500}} << Micros{50000, 50000, 400000} << Flags{true, true, true}
            << PagePlan{500, 1} << true << true;
        QTest::newRow("capped at 500, side by side faster")
            << Batches{{500}, {500}, {500, 500, 500, 500}} << Micros{50000, 50000, 100000} << Flags{true, true, true}
            << PagePlan{500, n} << true << true;
        // 300 rows are fewer than the cap of 500, so the list ends before the race: n pages are
        // planned but not settled.
        QTest::newRow("capped list ends on a short page")
            << Batches{{500}, {300}} << Micros{50000, 30000} << Flags{true, false} << PagePlan{500, n} << true << false;
        QTest::newRow("only the first page cut short")
            << Batches{{1000}, {big}} << Micros{100000, alone} << Flags{true, true} << PagePlan{big, n} << false
            << false;
        // Time is shared among the rows that came, big + 100, not four full pages, so side by side
        // gains almost nothing.
        QTest::newRow("list ends inside the race")
            << Batches{{big}, {big, 100, 0, 0}} << Micros{alone, alone} << Flags{true, false} << PagePlan{big, 1}
            << false << true;
        QTest::newRow("list ends on a page boundary")
            << Batches{{big}, {big, big, 0, 0}} << Micros{alone, alone * 4} << Flags{true, false} << PagePlan{big, 1}
            << false << true;
        // Only one page of the race answered: nothing was side by side.
        QTest::newRow("race with one page answered")
            << Batches{{big}, {40, 0, 0, 0}} << Micros{alone, 10} << Flags{true, false} << PagePlan{big, 1} << false
            << true;
        // The third batch costs 1000 µs a row, yet a settled plan is not measured again.
        QTest::newRow("a settled plan stays")
            << Batches{{big}, {big, big, big, big}, {big, big, big, big}} << Micros{alone, alone * 2, alone * 40}
            << Flags{true, true, true} << PagePlan{big, n} << false << true;
        QTest::newRow("settled plan, short page ends the list")
            << Batches{{big}, {big, big, big, big}, {big, 7, 0, 0}} << Micros{alone, alone * 2, alone}
            << Flags{true, true, false} << PagePlan{big, n} << false << true;
    }
    void learnsFromTheFirstPages()
    {
        QFETCH(Batches, rows);
        QFETCH(Micros, micros);
        QFETCH(Flags, more);
        PagePolicy policy;
        Flags said;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Each batch is as large as the plan asked.
            QCOMPARE(rows.at(i).size(), qsizetype(policy.next().inFlight));
            said << policy.observe(rows.at(i), micros.at(i));
        }
        QCOMPARE(said, more);
        QTEST(policy.next(), "plan");
        QTEST(policy.capped(), "capped");
        QTEST(policy.settled(), "settled");
    }

    // The first request is one large page alone, whatever comes later.
    void startsWithOneLargePage()
    {
        PagePolicy policy;
        QCOMPARE(policy.next(), (PagePlan{PagePolicy::largePage, 1}));
        // With its own page size and count, the policy races three pages after one full page of
        // 100.
        PagePolicy small(100, 3);
        QCOMPARE(small.next(), (PagePlan{100, 1}));
        QVERIFY(small.observe({100}, 1000));
        QCOMPARE(small.next(), (PagePlan{100, 3}));
    }
};

QTEST_GUILESS_MAIN(TestPagePolicy)
#include "tst_pagepolicy.moc"
