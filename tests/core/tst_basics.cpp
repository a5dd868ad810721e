/*
 * Checks small core helpers one by one: enum lookup, size formatting, random text, result values,
 * the event bus, the debouncer and the startup sequence. The cases share no state, so they can be
 * changed separately. Timing is kept under control: the debounce case moves a fake clock by hand,
 * while the bus cases run the Qt event loop themselves, since posted events wait for it.
 */
#include "core/Debouncer.h"
#include "core/Enums.h"
#include "core/EventBus.h"
#include "core/Helpers.h"
#include "core/Result.h"
#include "core/Startup.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QTest>

using namespace lumora;
using namespace std::chrono_literals;

namespace {
struct PingEvent {
    int n;
};
struct OtherEvent {};
} // namespace

class TestBasics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enumIndices()
    {
        QCOMPARE(enumFromIndex<SortType>(6), SortType::random);
        QCOMPARE(enumFromIndex<PlayMode>(1), PlayMode::shuffle);
        QCOMPARE(enumFromIndex<AudioQuality>(4), AudioQuality::higher);
        QCOMPARE(enumFromIndex<ServerKind>(4), ServerKind::audioStation);
        // With 13 sort types the valid indices run from 0 to 12, so 13 is the first one past the
        // end. Like the negative index below, it must give a result that tests false.
        QVERIFY(!enumFromIndex<SortType>(13));
        QVERIFY(!enumFromIndex<PlayMode>(-1));
        QCOMPARE(enumCount<SortType>(), 13);
        QCOMPARE(enumText(SortType::nameAsc), QStringLiteral("SortType.nameAsc"));
        QCOMPARE(enumFromName<DownloadStatus>(u"failed"), DownloadStatus::failed);
    }

    void byteSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << 0 << "0 B";
        QTest::newRow("negative") << qint64(-5) << 2 << "0 B";
        QTest::newRow("bytes") << qint64(512) << 0 << "512 B";
        QTest::newRow("kb") << qint64(1536) << 2 << "1.50 KB";
        QTest::newRow("mb") << qint64(5 * 1024 * 1024) << 0 << "5 MB";
        // The first factor is a qint64, so the whole product is computed in 64 bits; plain int
        // factors would overflow. TB is the largest unit, so 3 * 1024 TB is shown as 3072 TB.
        QTest::newRow("beyond tb") << qint64(1024) * 1024 * 1024 * 1024 * 1024 * 3 << 0 << "3072 TB";
    }
    void byteSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatByteSize(bytes, decimals), text);
    }

    void randomText()
    {
        QCOMPARE(randomAlphanumeric(0), QString());
        const QString s = randomAlphanumeric(200);
        QCOMPARE(s.size(), 200);
        // isLetterOrNumber also accepts letters outside ASCII, so the second test is what limits
        // the text to plain letters and digits.
        for (QChar c : s)
            QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
        QVERIFY(randomAlphanumeric(10) != randomAlphanumeric(10));
    }

    void resultCarriesFailure()
    {
        Result<QList<int>> empty(QList<int>{});
        QVERIFY(empty.ok());
        QVERIFY(empty->isEmpty());
        Result<QList<int>> failed(Failure::httpStatus(500, "boom"));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.failure().describe(), QStringLiteral("HttpStatus 500: boom"));
        // A default-constructed Status means success, so code with nothing to report can return
        // one as it is.
        Status done;
        QVERIFY(done.ok());
    }

    void eventBusDeliversByTypeAndEndsWithContext()
    {
        EventBus bus;
        int pings = 0;
        auto *context = new QObject;
        bus.subscribe<PingEvent>(context, [&](const PingEvent &e) { pings += e.n; });
        // This listener has no context object, so only unsubscribe ends it. Its factor of 10 shows
        // in the sum who ran: 1 + 10 = 11 with both, 11 + 10 = 21 once the context is deleted, and
        // still 21 after unsubscribing.
        const auto id = bus.subscribe<PingEvent>(nullptr, [&](const PingEvent &e) { pings += 10 * e.n; });
        bus.post(OtherEvent{});
        bus.post(PingEvent{1});
        QCoreApplication::processEvents();
        QCOMPARE(pings, 11);
        delete context;
        bus.post(PingEvent{1});
        QCoreApplication::processEvents();
        QCOMPARE(pings, 21);
        bus.unsubscribe(id);
        bus.post(PingEvent{1});
        QCoreApplication::processEvents();
        QCOMPARE(pings, 21);
        QCOMPARE(bus.subscriberCount<PingEvent>(), 0);
    }

    // The one delivery rule: nothing runs inside the poster's call; events
    // arrive in posting order, and one posted by a listener after the rest.
    void eventBusDeliversLaterInPostingOrder()
    {
        EventBus bus;
        QStringList seen;
        bool posterRunning = false;
        bool ranInsidePoster = false;
        // When ping1 is handled, ping2 is already queued. The OtherEvent posted from here
        // therefore goes behind it, giving ping1, ping2, other.
        bus.subscribe<PingEvent>(nullptr, [&](const PingEvent &e) {
            ranInsidePoster |= posterRunning;
            seen << QStringLiteral("ping%1").arg(e.n);
            if (e.n == 1)
                bus.post(OtherEvent{});
        });
        bus.subscribe<OtherEvent>(nullptr, [&](const OtherEvent &) {
            ranInsidePoster |= posterRunning;
            seen << QStringLiteral("other");
        });
        posterRunning = true;
        bus.post(PingEvent{1});
        bus.post(PingEvent{2});
        posterRunning = false;
        QVERIFY(seen.isEmpty());
        QTRY_COMPARE(seen, QStringList({"ping1", "ping2", "other"}));
        QVERIFY(!ranInsidePoster);

        // A bus gone before delivery drops what was posted.
        auto *gone = new EventBus;
        int late = 0;
        gone->subscribe<PingEvent>(nullptr, [&](const PingEvent &) { ++late; });
        gone->post(PingEvent{3});
        delete gone;
        QCoreApplication::processEvents();
        QCOMPARE(late, 0);
    }

    void debounceRestartsWait()
    {
        test::FakeClock clock;
        int runs = 0;
        Debouncer debouncer(clock, 1000ms, [&] { ++runs; });
        // The first trigger would be due at 1000 ms, but the one at 600 ms moves that to 1600 ms.
        // At 1200 ms nothing has run yet, and at 1700 ms there has been exactly one run.
        debouncer.trigger();
        clock.advance(600ms);
        debouncer.trigger();
        clock.advance(600ms);
        QCOMPARE(runs, 0);
        clock.advance(500ms);
        QCOMPARE(runs, 1);
        QVERIFY(!debouncer.pending());
    }

    void startupStopsAtFailingStep()
    {
        StartupSequence seq;
        QStringList ran;
        // A step reports success with an empty string, and other text is its error. Step b returns
        // text, so c never starts, and the outcome carries b's name and message.
        seq.add("a", [&]() -> QCoro::Task<QString> { ran << "a"; co_return QString(); });
        seq.add("b", [&]() -> QCoro::Task<QString> { ran << "b"; co_return QStringLiteral("disk on fire"); });
        seq.add("c", [&]() -> QCoro::Task<QString> { ran << "c"; co_return QString(); });
        const auto outcome = QCoro::waitFor(seq.run());
        QCOMPARE(ran, (QStringList{"a", "b"}));
        QVERIFY(!outcome.completed);
        QCOMPARE(outcome.failedStep, QStringLiteral("b"));
        QCOMPARE(outcome.error, QStringLiteral("disk on fire"));
    }
};

QTEST_GUILESS_MAIN(TestBasics)
#include "tst_basics.moc"
