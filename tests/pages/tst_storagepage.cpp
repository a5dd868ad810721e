/*
 * Checks the storage page's figures, chart and cleaning on real files in a temporary folder. A
 * test writes files of known size into the audio, metadata or root cache folder, lets the page or
 * its state measure them, and compares what is shown and what is left on disk. Tests of the state
 * alone pass in services(), whose callbacks record notices in m_notices; cleans() runs the page
 * inside the shell instead. init() builds folder, database and storage manager in the order in
 * which they depend on each other.
 */
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
// The storage page's state and widget over a StorageManager of a temporary
// cache root: the chart's sections, the highlight and the two cleans.
#include "PagesFixture.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "core/Helpers.h"
#include "core/Texts.h"
#include "pages/storage/StoragePage.h"
#include "pages/storage/StoragePageRegistration.h"
#include "pages/storage/StoragePageState.h"
#include "playback/storage/StorageManager.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/StorageFiles.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {
constexpr qint64 MB = qint64(1) << 20;

// Runs the event loop until the task is done, for 10 seconds at most. On a timeout QVERIFY marks
// the test as failed but returns only from this helper, so the caller goes on.
template <typename T> void run(QCoro::Task<T> &&t)
{
    QVERIFY(QTest::qWaitFor([&] { return t.isReady(); }, 10000));
}
} // namespace

class StoragePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_dir;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalLibraryQueries> m_queries;
    std::unique_ptr<StorageManager> m_storage;
    // The playing song's cache file, or no value while nothing plays. The callbacks read it when
    // called, so a test may set it after init().
    std::optional<QString> m_current;
    QStringList m_notices; // "loading:", "dismiss", "error:"

    QString audio(const QString &name) const { return QDir(m_dir->paths().audioCacheFolder).filePath(name); }
    // Asks m_storage for the folder, so it can be used only after init() has made the manager.
    QString assets(const QString &name) const { return QDir(m_storage->metadataFolder()).filePath(name); }
    // Lies directly in the cache root, outside the audio and metadata folders, and so counts as
    // other data.
    QString other(const QString &name) const { return QDir(m_dir->paths().cacheRoot).filePath(name); }

    StoragePageState::Services services()
    {
        return {*m_storage, [this] { return m_current; },
                [this](const QString &t) { m_notices << QStringLiteral("loading:") + t; },
                [this] { m_notices << QStringLiteral("dismiss"); },
                [this](const QString &t) { m_notices << QStringLiteral("error:") + t; }};
    }

private Q_SLOTS:
    void init()
    {
        // The tests compare Chinese labels and messages, so the language is fixed here.
        setAppLocale(AppLocale::Zh);
        m_dir = std::make_unique<TempAppDir>();
        m_log = std::make_unique<LogCapture>();
        m_clock = std::make_unique<FakeClock>();
        m_db = std::make_unique<Database>(m_dir->paths().supportDir);
        QVERIFY(m_db->open().ok());
        m_queries = std::make_unique<LocalLibraryQueries>(*m_db);
        m_storage = std::make_unique<StorageManager>(m_dir->paths(), *m_clock, *m_queries, StorageManager::Services{
            .cacheLimitGigabytes = [] { return StorageManager::defaultLimitGigabytes; },
            .unfinishedDownloadFiles = [] { return QStringList(); },
            .activeCacheFiles = [] { return QStringList(); },
        });
        QVERIFY(QDir().mkpath(m_dir->paths().cacheRoot));
        // QtTest runs all the tests on one object, so values left by the previous one are cleared.
        m_current.reset();
        m_notices.clear();
    }
    void cleanup()
    {
        // The manager was built on the clock and the folder's paths, so it goes before both.
        m_storage.reset();
        m_clock.reset();
        m_log.reset();
        m_dir.reset();
    }

    // Bytes of audio, metadata and other data; the shares and titles drawn.
    void sections_data()
    {
        QTest::addColumn<qint64>("audioBytes");
        QTest::addColumn<qint64>("metadataBytes");
        QTest::addColumn<qint64>("otherBytes");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<QStringList>("titles");
        // With nothing stored the total is 0, and the shares must still come out as 0.
        QTest::newRow("nothing measured") << qint64(0) << qint64(0) << qint64(0) << QList<int>{0, 0, 0}
                                          << QStringList{"", "", ""};
        // The total is 100 bytes, so bytes equal percent. 9 and 10 lie on either side of the point
        // where a title appears.
        QTest::newRow("9 % has no title") << qint64(9) << qint64(10) << qint64(81) << QList<int>{9, 10, 81}
                                          << QStringList{"", "10%", "81%"};
        // 50.5 and 49.5 both round up: the other share would be -1 and is drawn as 0.
        QTest::newRow("rounded past 100") << qint64(505) << qint64(495) << qint64(0) << QList<int>{51, 50, 0}
                                          << QStringList{"51%", "50%", ""};
    }
    void sections()
    {
        QFETCH(qint64, audioBytes);
        QFETCH(qint64, metadataBytes);
        QFETCH(qint64, otherBytes);
        QFETCH(QList<int>, shares);
        QFETCH(QStringList, titles);
        // A zero writes no file at all, so the first row measures an empty cache.
        if (audioBytes)
            QVERIFY(writeStorageFile(audio("a.mp3"), audioBytes));
        if (metadataBytes)
            QVERIFY(writeStorageFile(assets("c.jpg"), metadataBytes));
        if (otherBytes)
            QVERIFY(writeStorageFile(other("x.bin"), otherBytes));
        StoragePageState state(services());
        run(state.refresh());
        const QList<StorageSection> drawn = state.sections();
        QCOMPARE(drawn.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(drawn[i].share, shares[i]);
            QCOMPARE(drawn[i].title, titles[i]);
        }
        QCOMPARE(drawn[0].colour, QColor(0xFF, 0x98, 0x00));
        QCOMPARE(drawn[0].label, QStringLiteral("音频"));
    }

    void highlightFollowsThePointer()
    {
        StoragePageState state(services());
        QCOMPARE(state.highlighted(), -1);
        state.onChartPointer(1, true);
        QCOMPARE(state.highlighted(), 1);
        state.onChartPointer(-1, true); // over the chart, no section
        QCOMPARE(state.highlighted(), -1);
        state.onChartPointer(2, true);
        // Section 2 is still passed, yet the highlight goes: a false flag outranks the index.
        state.onChartPointer(2, false); // lifted
        QCOMPARE(state.highlighted(), -1);
    }

    // The chart's hit test matches what it draws: clockwise from the top.
    void chartHitTest()
    {
        // Of 100 bytes these take a quarter, a quarter and a half: audio from 12 to 3 o'clock,
        // metadata from 3 to 6, other data from 6 back to 12.
        QVERIFY(writeStorageFile(audio("a.mp3"), 25));
        QVERIFY(writeStorageFile(assets("c.jpg"), 25));
        QVERIFY(writeStorageFile(other("x.bin"), 50));
        StoragePageState state(services());
        run(state.refresh());
        StorageChart chart(state);
        chart.resize(600, 400);
        // The middle of the 600 by 400 widget; y grows downwards, so -20 below means above the
        // centre.
        const QPointF c(300, 200);
        QCOMPARE(chart.sectionAt(c), -1);                     // the hole
        QCOMPARE(chart.sectionAt(c + QPointF(80, -20)), 0);   // top right: audio
        QCOMPARE(chart.sectionAt(c + QPointF(80, 20)), 1);    // bottom right: metadata
        QCOMPARE(chart.sectionAt(c + QPointF(-80, 0)), 2);    // left half: other
        // x = 590 is still inside the widget, so this tests the edge of the pie and not that of
        // the widget.
        QCOMPARE(chart.sectionAt(c + QPointF(290, 0)), -1);   // outside the pie
        // A picture is saved only if the variable names a folder; an ordinary run writes none.
        if (const QByteArray dir = qgetenv("LUMORA_SHOTS_DIR"); !dir.isEmpty())
            chart.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("storage-chart.png")));
    }

    // Cleaning the audio keeps the playing song's cache file; the metadata
    // clean leaves the audio alone; the overlay comes and goes each time.
    void cleans()
    {
        QVERIFY(writeStorageFile(audio("cur.mp3"), 3 * MB));
        QVERIFY(writeStorageFile(audio("old.mp3"), 2 * MB));
        QVERIFY(writeStorageFile(audio("old.mp3.mime"), 10));
        // Must be deleted although its name begins with that of the kept song: only the exact path
        // in m_current is spared.
        QVERIFY(writeStorageFile(audio("cur.mp3.part"), 10));
        QVERIFY(writeStorageFile(assets("c.jpg"), 1 * MB));
        m_current = audio("cur.mp3");
        PagesFixture f;
        f.settings.mainHostValue = QStringLiteral("http://h/"); // else the shell asks for a login
        // The page is registered without services(), so m_notices plays no part here and the
        // overlay is checked through the fixture's notices.
        f.make(QSize(800, 1000), [this](PageRegistry &pages) {
            registerStoragePage(pages, *m_storage, [this] { return m_current; });
        });
        f.context().router.push(QStringLiteral("/settings/storage"));
        QTRY_VERIFY(f.page<StoragePage>());
        auto *page = f.page<StoragePage>();
        // Looks the label up at each call, so QTRY_COMPARE sees the text change.
        const auto size = [&](int card) {
            return page->findChild<QFrame *>(QStringLiteral("storageCard%1").arg(card))
                ->findChild<QLabel *>(QStringLiteral("size"))
                ->text();
        };
        // 3 MB + 2 MB and twice 10 bytes. The measuring ends some time after the page appears,
        // hence the wait.
        QTRY_COMPARE(size(0), formatByteSize(5 * MB + 20, 2));
        QCOMPARE(size(1), QStringLiteral("1.00 MB"));
        QCOMPARE(size(2), QStringLiteral("0 B"));

        page->findChild<QFrame *>(QStringLiteral("storageCard0"))->findChild<QPushButton *>("clean")->click();
        QTRY_COMPARE(size(0), QStringLiteral("3.00 MB"));
        QVERIFY(QFileInfo::exists(audio("cur.mp3")));
        QVERIFY(!QFileInfo::exists(audio("old.mp3")));
        QVERIFY(!QFileInfo::exists(audio("old.mp3.mime")));
        QVERIFY(!QFileInfo::exists(audio("cur.mp3.part")));
        QCOMPARE(size(1), QStringLiteral("1.00 MB"));
        QCOMPARE(f.context().notices.kind(), NoticeState::Kind::none); // the overlay went

        page->findChild<QFrame *>(QStringLiteral("storageCard1"))->findChild<QPushButton *>("clean")->click();
        QTRY_COMPARE(size(1), QStringLiteral("0 B"));
        QCOMPARE(size(0), QStringLiteral("3.00 MB"));
        // Other data can only be looked at: its card has no clean button.
        QVERIFY(!page->findChild<QFrame *>(QStringLiteral("storageCard2"))->findChild<QPushButton *>("clean"));
        QTest::qWait(200); // the chart's 150 ms change
        if (const QByteArray dir = qgetenv("LUMORA_SHOTS_DIR"); !dir.isEmpty())
            f.root->shell().grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("storage.png")));
    }

    // A file that cannot be deleted stops the clean with its cause; the
    // overlay still goes and the page measures again.
    void failedCleanShowsItsCause()
    {
        // Enough files that the listing hands the loop back once, so the
        // test can swap a listed file for a folder in between.
        for (int i = 0; i < 300; ++i)
            QVERIFY(writeStorageFile(audio(QStringLiteral("a%1.mp3").arg(i, 3, 10, QLatin1Char('0'))), 10));
        StoragePageState state(services());
        // The task runs at once up to its first wait, so the loading notice is there before the
        // event loop turns.
        auto clean = state.cleanAudioCache();
        QCOMPARE(m_notices, QStringList{"loading:清理中"});
        // If the clean were already done, the swap below would come too late to make it fail.
        QVERIFY(!clean.isReady());
        QVERIFY(QFile::remove(audio("a000.mp3")));
        // A folder with the listed file's name cannot be deleted as a file, so the clean fails at
        // a known name.
        QVERIFY(QDir().mkpath(audio("a000.mp3")));
        run(std::move(clean));
        QCOMPARE(m_notices.size(), 3);
        // The overlay is closed before the error is shown.
        QCOMPARE(m_notices[1], QStringLiteral("dismiss"));
        QVERIFY2(m_notices[2].startsWith(QStringLiteral("error:清理失败：")), qPrintable(m_notices[2]));
        QVERIFY(m_notices[2].contains(QStringLiteral("a000.mp3")));
        // A clean that stops halfway may have deleted some files already, so the old sizes cannot
        // be kept.
        QVERIFY(m_storage->remeasurePending()); // measured again
    }
};

// The tests create widgets, so they need the full application object that QTEST_MAIN sets up.
QTEST_MAIN(StoragePageTest)
#include "tst_storagepage.moc"
