/*
 * Makes a library synchronisation fail and checks that the local store keeps what it had. The
 * tests fill a store, change the fake server's library so that a working run would have something
 * to write, note the stored rows, plant one fault, run again and compare. The fault is either a
 * reply hook on the server or an SQLite trigger inside the store. It has to be planted after the
 * first run, which must succeed.
 */
#include "support/LogCapture.h"
#include "support/SyncFakeSubsonic.h"
#include "support/SyncRig.h"

#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("pw");

enum class Fault { http500, timeout, malformed };

FakeResponse faultResponse(Fault fault)
{
    switch (fault) {
    case Fault::http500: return FakeResponse::text(500, "boom");
    case Fault::timeout: {
        FakeResponse r;
        r.hang = true;
        return r;
    }
    // The text claims status ok and then stops inside a song tag, so the fault shows only when the
    // reply is parsed.
    case Fault::malformed:
        return FakeResponse::xml("<?xml version=\"1.0\"?><subsonic-response status=\"ok\"><searchResult2><song id=");
    }
    return {};
}

// The tables a fault must leave alone, and those that must change.
const QStringList kAllTables{"song", "local_song", "album", "artist", "folder", "song_list", "song_list_relation"};

} // namespace

// Lets the enum be a QTest data column. The macro specialises a Qt template, so it must stand at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(Fault)

// A failed page, call or reply in a phase leaves its tables exactly as they
// were (with the song, album and artist phases written together: all three),
// and the run ends with its failure reported.
class TestSyncFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncFakeSubsonic> m_server;
    std::unique_ptr<SyncRig> m_rig;
    std::unique_ptr<LogCapture> m_log;

    // Filters the store's snapshot down to the named tables: a header line sets the current table,
    // and the lines after it belong to that table until the next header.
    QStringList tables(const QStringList &names) const
    {
        QStringList out;
        const QStringList all = m_rig->snapshot();
        QString current;
        for (const QString &line : all) {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            // A line with a bar counts as a row, even if its text happens to begin with a table
            // name and a colon.
            if (colon > 0 && kAllTables.contains(line.left(colon)) && !line.contains(QLatin1Char('|')))
                current = line.left(colon);
            if (names.contains(current))
                out << line;
        }
        return out;
    }

    // A store from an earlier run, and a server that has changed since.
    bool storeFromAnEarlierRun()
    {
        m_rig->syncAll(true);
        if (!m_rig->sync->lastReport().ok)
            return false;
        // The new library has 760 songs where init gave 700, and 755 once five are taken out, so a
        // run that got through would change the store.
        auto lib = FakeSubsonicLibrary::generate(760, 620, 32, 5, 6, 2);
        lib.songs.remove(10, 5);
        m_server->setLibrary(lib);
        return true;
    }

private Q_SLOTS:
    void init()
    {
        m_log = std::make_unique<LogCapture>();
        m_server = std::make_unique<SyncFakeSubsonic>(kUser, kPassword);
        QVERIFY(m_server->listen());
        m_server->setLibrary(FakeSubsonicLibrary::generate(700, 600, 30, 4, 5));
        m_rig = std::make_unique<SyncRig>();
        m_rig->connect(m_server->baseUrl(), kUser, kPassword);
    }
    void cleanup()
    {
        // The rig goes first because init connected it to the server.
        m_rig.reset();
        m_server.reset();
        m_log.reset();
    }

    void faultsChangeNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("method");
        // Which of the method's requests fails (1 for the first).
        QTest::addColumn<int>("nth");
        QTest::addColumn<QStringList>("unchanged");
        // A failed getPlaylists protects only these two tables: the song, album and artist phases
        // may have been written by then, so their rows are not compared.
        const QStringList playlists{"song_list", "song_list_relation"};
        for (bool forced : {true, false}) {
            const char *run = forced ? "forced" : "incremental";
            for (auto [fault, name] : {std::pair{Fault::http500, "500"}, std::pair{Fault::timeout, "timeout"},
                                       std::pair{Fault::malformed, "malformed"}})
                // The second page: one was held before it failed.
                QTest::addRow("%s song page %s", run, name) << fault << forced << "search2" << 2 << kAllTables;
            QTest::addRow("%s first song page 500", run) << Fault::http500 << forced << "search2" << 1 << kAllTables;
            QTest::addRow("%s album page 500", run) << Fault::http500 << forced << "getAlbumList2" << 2
                                                   << kAllTables;
            QTest::addRow("%s artists malformed", run) << Fault::malformed << forced << "getArtists" << 1
                                                      << kAllTables;
            QTest::addRow("%s playlists 500", run) << Fault::http500 << forced << "getPlaylists" << 1 << playlists;
        }
    }
    void faultsChangeNothing()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, forced);
        QFETCH(QString, method);
        QFETCH(int, nth);
        QFETCH(QStringList, unchanged);
        QVERIFY(storeFromAnEarlierRun());
        const QStringList before = tables(unchanged);
        auto seen = std::make_shared<int>(0);
        // The counter is held through a shared pointer, so copies of this hook count together. It
        // starts at zero after the first run, so nth refers to requests of the run under test.
        m_server->setFault([=](const FakeRequest &r) -> std::optional<FakeResponse> {
            // The method is tested first, so other calls do not advance the counter. With nth 2
            // the first search2 passes, the second fails and a third would pass again.
            if (SyncFakeSubsonic::methodOf(r) != method || ++*seen != nth)
                return std::nullopt;
            return faultResponse(fault);
        });
        // Short only for the run that meets the hanging page, so that it
        // ends quickly; a loaded machine must not time out the others.
        if (fault == Fault::timeout)
            m_rig->subsonic->http().options().receiveTimeout = 1000ms;
        m_rig->events.clear();
        m_log->clear();
        m_rig->syncAll(forced);
        QCOMPARE(tables(unchanged), before);
        QVERIFY(!m_rig->sync->lastReport().ok);
        const auto data = m_rig->eventsOf(BackgroundTaskKind::loadingData);
        // The last loading event must be the closing one, no longer busy and carrying the failure.
        QVERIFY(!data.isEmpty() && !data.last().busy);
        QVERIFY(data.last().failure.has_value());
        QVERIFY(m_log->contains("服务器数据同步失败："));
        QVERIFY(!m_rig->library->runningSyncId());
    }

    // The final write fails part-way (here at the artists, after the songs,
    // folders and albums): every table stays as it was, not half replaced.
    void writeFaultInTheSwapChangesNothing_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("forced") << true;
        QTest::newRow("incremental") << false;
    }
    void writeFaultInTheSwapChangesNothing()
    {
        QFETCH(bool, forced);
        QVERIFY(storeFromAnEarlierRun());
        const QStringList before = m_rig->snapshot();
        // ABORT undoes only the INSERT that raised it and leaves the transaction open, so the rows
        // written before it go back only if the run itself rolls back. The message is looked for
        // in the report below.
        QVERIFY(m_rig->db.exec("CREATE TRIGGER planted_fault BEFORE INSERT ON artist "
                               "BEGIN SELECT RAISE(ABORT, 'planted write fault'); END")
                    .ok());
        m_log->clear();
        m_rig->syncAll(forced);
        QVERIFY(!m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->sync->lastReport().failure.contains("planted write fault"));
        QCOMPARE(m_rig->snapshot(), before);
        QVERIFY(m_log->contains("保存同步数据失败"));
        QVERIFY(!m_rig->library->runningSyncId());
        // The next run completes.
        QVERIFY(m_rig->db.exec("DROP TRIGGER planted_fault").ok());
        m_rig->syncAll(forced);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->snapshot() != before);
    }

    void nextRunAfterAFaultCompletes()
    {
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        // Changes the served library in place: 700 songs become 697, the two counts compared
        // below.
        m_server->library().songs.remove(0, 3);
        auto seen = std::make_shared<int>(0);
        m_server->setFault([seen](const FakeRequest &r) -> std::optional<FakeResponse> {
            if (SyncFakeSubsonic::methodOf(r) == "search2" && ++*seen == 2)
                return FakeResponse::text(500, "boom");
            return std::nullopt;
        });
        m_rig->syncAll(false);
        QVERIFY(!m_rig->sync->lastReport().ok);
        // Still the old count: the first page had been answered, but nothing of it may reach the
        // store.
        QCOMPARE(m_rig->count("song"), 700);
        m_server->setFault({});
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song"), 697);
    }
};

QTEST_GUILESS_MAIN(TestSyncFaults)
#include "tst_sync_faults.moc"
