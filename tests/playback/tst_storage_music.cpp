/*
 * Checks how a StorageManager lists local songs, adds up their sizes, sorts them, splits usage
 * into percentages and deletes files or task rows. Apart from the pure sorting and share checks,
 * tests put rows in a real database and files in temporary folders, then block on the manager's
 * coroutine and compare the result with what is left on disk. A fresh set of these objects is
 * built before each test and torn down in reverse order afterwards, so no test sees another's rows
 * or files.
 */
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "playback/storage/StorageManager.h"
#include "support/RecordIds.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/StorageFiles.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using namespace lumora;
using lumora::test::idsOf;

namespace {
// The suffix is flac whatever file a test writes, so a listed song that reports mp3 must have
// taken it from the file. The day sets only createTime, which the add-time orders compare.
Song makeSong(const QString &id, const QString &title, const QString &artist = QStringLiteral("Band"),
              const QString &album = QStringLiteral("Album"), int day = 1)
{
    Song s;
    s.id = id;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.suffix = QStringLiteral("flac");
    s.createTime = QDateTime(QDate(2024, 1, day), QTime(8, 0));
    return s;
}
} // namespace

class TestStorageMusic : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempAppDir> m_dir;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalLibraryQueries> m_queries;
    test::FakeClock m_clock;
    // Read by the unfinishedDownloadFiles service at the moment it is called, so a test may fill
    // it after init has built the manager.
    QStringList m_unfinished;
    std::unique_ptr<StorageManager> m_storage;

    const AppPaths &paths() const { return m_dir->paths(); }
    QString audio(const QString &name) const { return QDir(paths().audioCacheFolder).filePath(name); }
    QString music(const QString &name) const { return QDir(paths().musicFolder).filePath(name); }

    // Without a downloaded path the row carries no localInfo, which is the state of a song that
    // exists only in the audio cache. A failing QVERIFY in here returns from this helper only; the
    // calling test is marked failed but runs on.
    void saveSong(Song song, const std::optional<QString> &downloaded = std::nullopt)
    {
        if (downloaded) {
            LocalSongInfo info(song.id);
            info.cachedFilePath = downloaded;
            song.localInfo = info;
        }
        QVERIFY(m_queries->saveSong(song) >= 0);
    }

    // Gives -1 when the query yields no row, so a failed query cannot pass for an empty table when
    // a test expects 0.
    int countTasks()
    {
        Statement st = m_db->prepare(QStringLiteral("SELECT COUNT(*) FROM download_task"));
        return st.next() ? int(st.integer(0)) : -1;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<test::TempAppDir>();
        m_log = std::make_unique<test::LogCapture>();
        m_db = std::make_unique<Database>(paths().supportDir);
        QVERIFY(m_db->open().ok());
        m_queries = std::make_unique<LocalLibraryQueries>(*m_db);
        // Qt Test runs all test functions on one object, so paths set by an earlier test would
        // otherwise still be here.
        m_unfinished.clear();
        m_storage = std::make_unique<StorageManager>(paths(), m_clock, *m_queries, StorageManager::Services{
            .cacheLimitGigabytes = [] { return StorageManager::defaultLimitGigabytes; },
            .unfinishedDownloadFiles = [this] { return m_unfinished; },
            .activeCacheFiles = [] { return QStringList(); },
        });
        QVERIFY(QDir().mkpath(paths().musicFolder));
        QVERIFY(QDir().mkpath(paths().audioCacheFolder));
    }
    void cleanup()
    {
        // The manager holds a reference to the queries and the queries one to the database, so
        // users go before what they use. The directory goes last because the database lives below
        // its supportDir.
        m_storage.reset();
        m_queries.reset();
        m_db.reset();
        m_log.reset();
        m_dir.reset();
    }

    void localMusicListsDownloadsAndCachedSongs()
    {
        // The subtitle text depends on the locale, so it is fixed here and switched near the end
        // to check the second language.
        setAppLocale(AppLocale::En);
        saveSong(makeSong("d1", "Downloaded"), QStringLiteral("Band - Downloaded.flac"));
        QVERIFY(test::writeStorageFile(music("Band - Downloaded.flac"), 2048));
        saveSong(makeSong("g1", "Gone"), QStringLiteral("Band - Gone.flac")); // its file was removed
        // A song with both a download and a cached copy is listed once and the download wins: 3000
        // bytes count, the 5000 in the cache do not.
        saveSong(makeSong("b1", "Both"), QStringLiteral("Band - Both.mp3"));
        QVERIFY(test::writeStorageFile(music("Band - Both.mp3"), 3000));
        QVERIFY(test::writeStorageFile(audio("b1.flac"), 5000));
        saveSong(makeSong("p1", "Partial"));
        // An unfinished cache file counts with the bytes it has so far. The .mime file beside it
        // adds nothing to the size, and on its own, as for m1 below, does not make a song local.
        QVERIFY(test::writeStorageFile(audio("p1.mp3.part"), 1000));
        QVERIFY(test::writeStorageFile(audio("p1.mp3.mime"), 10));
        saveSong(makeSong("e1", "Empty"));
        // A cached file of zero bytes does not make its song local.
        QVERIFY(test::writeStorageFile(audio("e1.mp3"), 0));
        saveSong(makeSong("m1", "MimeOnly"));
        QVERIFY(test::writeStorageFile(audio("m1.mp3.mime"), 10));
        QVERIFY(test::writeStorageFile(audio("unknown.mp3"), 700)); // no such song
        QVERIFY(test::writeStorageFile(audio("sub/n1.mp3"), 10));   // only direct entries count

        // waitFor runs an event loop until the coroutine finishes, so the test can stay an
        // ordinary blocking function.
        const LocalMusicList list = QCoro::waitFor(m_storage->loadLocalMusic(SortType::nameAsc));
        // Title order is Both, Downloaded, Partial. Gone, Empty and MimeOnly drop out although
        // they have rows, and unknown.mp3 drops out because it has none.
        QCOMPARE(idsOf(list.songs), (QStringList{"b1", "d1", "p1"}));
        QCOMPARE(list.totalBytes, qint64(3000 + 2048 + 1000));

        const Song &both = list.songs[0];
        // 3000 / 1024 is about 2.93 and is shown as 3 KB, while the 1000 bytes of the partial song
        // stay below 1024 and are shown in bytes.
        QCOMPARE(both.localInfo->sizeText, QStringLiteral("3 KB"));
        QCOMPARE(both.localFileSuffix, QStringLiteral("mp3"));
        // localFilePath stays empty for a downloaded song and is filled for one found in the
        // cache, as the partial song below shows.
        QVERIFY(both.localFilePath.isEmpty());
        const Song &downloaded = list.songs[1];
        QCOMPARE(downloaded.localInfo->sizeText, QStringLiteral("2 KB"));
        QCOMPARE(downloaded.localFileSuffix, QStringLiteral("flac"));
        const Song &partial = list.songs[2];
        QCOMPARE(partial.localInfo->sizeText, QStringLiteral("1000 B"));
        // The suffix is the one in front of .part, so p1.mp3.part gives mp3.
        QCOMPARE(partial.localFileSuffix, QStringLiteral("mp3"));
        QCOMPARE(partial.localFilePath, audio("p1.mp3.part"));

        // The total keeps two decimals, unlike the size of a single song: 6048 / 1024 = 5.906,
        // shown as 5.91.
        QCOMPARE(LocalMusicList::subtitle(list.totalBytes), QStringLiteral("Total space occupied: 5.91 KB"));
        setAppLocale(AppLocale::Zh);
        QCOMPARE(LocalMusicList::subtitle(list.totalBytes), QStringLiteral("共计占用 5.91 KB 空间"));
    }

    void localMusicWithAbsoluteDownloadPath()
    {
        // A download into a chosen folder stores the full path.
        const QString chosen = m_dir->filePath("chosen/Song.mp3");
        QVERIFY(test::writeStorageFile(chosen, 100));
        // The other tests store a bare name that is resolved against the music folder; an absolute
        // path has to be used as it is.
        saveSong(makeSong("a1", "Song"), chosen);
        const LocalMusicList list = QCoro::waitFor(m_storage->loadLocalMusic(SortType::addTimeDesc));
        QCOMPARE(idsOf(list.songs), QStringList{"a1"});
        QCOMPARE(list.totalBytes, qint64(100));
    }

    void clearCachedAudioDeletesOnlyLumorasDownloads()
    {
        saveSong(makeSong("d1", "Downloaded"), QStringLiteral("Band - Downloaded.flac"));
        QVERIFY(test::writeStorageFile(music("Band - Downloaded.flac"), 10));
        QVERIFY(test::writeStorageFile(music("mine.flac"), 10)); // the user's own
        QVERIFY(test::writeStorageFile(audio("x.mp3"), 10));
        // The two are the downloaded file, known through its database row, and the cached x.mp3.
        // No row points to mine.flac, so it is neither counted nor deleted.
        QCOMPARE(QCoro::waitFor(m_storage->clearCachedAudio()), 2);
        QVERIFY(!QFileInfo::exists(music("Band - Downloaded.flac")));
        QVERIFY(QFileInfo::exists(music("mine.flac")));
    }

    void sortOrders_data()
    {
        QTest::addColumn<int>("sortType");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("add time ascending") << int(SortType::addTimeAsc) << QStringList{"x", "y", "z"};
        QTest::newRow("add time descending") << int(SortType::addTimeDesc) << QStringList{"z", "y", "x"};
        // Titles compare by case: Alpha, Middle, b-lower. Ignoring case would put b-lower second
        // and swap x and y.
        QTest::newRow("title ascending") << int(SortType::nameAsc) << QStringList{"z", "x", "y"};
        QTest::newRow("title descending") << int(SortType::nameDesc) << QStringList{"y", "x", "z"};
        QTest::newRow("artist ascending") << int(SortType::artistAsc) << QStringList{"y", "z", "x"};
        QTest::newRow("artist descending") << int(SortType::artistDesc) << QStringList{"x", "z", "y"};
        QTest::newRow("album ascending") << int(SortType::albumAsc) << QStringList{"x", "y", "z"};
        QTest::newRow("album descending") << int(SortType::albumDesc) << QStringList{"z", "y", "x"};
        // A sort type without an order of its own falls back to newest first, the same result as
        // addTimeDesc.
        QTest::newRow("other: newest first") << int(SortType::random) << QStringList{"z", "y", "x"};
    }
    void sortOrders()
    {
        QFETCH(int, sortType);
        QFETCH(QStringList, order);
        QList<Song> songs{makeSong("x", "Middle", "Zed", "A", 1), makeSong("y", "b-lower", "Abe", "B", 2),
                          makeSong("z", "Alpha", "Mia", "C", 3)};
        LocalMusicList::sortSongs(songs, SortType(sortType));
        QCOMPARE(idsOf(songs), order);
    }

    void shares_data()
    {
        QTest::addColumn<qint64>("songs");
        QTest::addColumn<qint64>("metadata");
        QTest::addColumn<qint64>("system");
        QTest::addColumn<int>("audioShare");
        QTest::addColumn<int>("metadataShare");
        QTest::addColumn<int>("otherShare");
        // With a total of 0 there is nothing to divide by, and the remaining share is 0 too, not
        // 100.
        QTest::newRow("nothing measured") << qint64(0) << qint64(0) << qint64(0) << 0 << 0 << 0;
        // Of 1000 bytes, 50.5 and 49.5 percent become 51 and 50. The other share is what remains
        // of 100, so it turns to -1 and is not clamped.
        QTest::newRow("rounded up, other negative") << qint64(505) << qint64(495) << qint64(0) << 51 << 50 << -1;
        QTest::newRow("exactly 9 and 10") << qint64(9) << qint64(10) << qint64(81) << 9 << 10 << 81;
        // The total is 2^54 bytes, so the parts are a quarter, a quarter and a half. Multiplying
        // by 100 before dividing still fits in 64 bits but not in 32.
        QTest::newRow("terabytes do not overflow")
            << (qint64(1) << 52) << (qint64(1) << 52) << (qint64(1) << 53) << 25 << 25 << 50;
    }
    void shares()
    {
        QFETCH(qint64, songs);
        QFETCH(qint64, metadata);
        QFETCH(qint64, system);
        const StorageUsage usage{songs, metadata, system};
        // QTEST compares with the data column of that name, whose type has to match the int that
        // the method returns.
        QTEST(usage.audioShare(), "audioShare");
        QTEST(usage.metadataShare(), "metadataShare");
        QTEST(usage.otherShare(), "otherShare");
    }

    void clearDownloadTasksDeletesRowsAndOnlyWrittenFiles()
    {
        for (const char *id : {"t1", "t2", "t3"}) {
            Statement st = m_db->prepare(QStringLiteral(
                "INSERT INTO download_task (_id, title, quality, download_url, suffix, create_time, "
                "downloaded_bytes, total_bytes, download_status) VALUES (?, 'T', 0, '', 'mp3', 0, 0, 0, 0)"));
            st.bind(1, QString::fromLatin1(id));
            QVERIFY(st.exec());
        }
        const QString chosenFolder = m_dir->filePath("chosen");
        QVERIFY(test::writeStorageFile(QDir(chosenFolder).filePath("T.mp3"), 500));       // written for t1
        QVERIFY(test::writeStorageFile(QDir(chosenFolder).filePath("Mine.mp3"), 500));    // the user's own
        QVERIFY(test::writeStorageFile(music("Done.mp3"), 500));                          // a finished download
        QVERIFY(test::writeStorageFile(m_dir->filePath("target.mp3"), 500));
        // A link whose target is not in the unfinished list. Whatever happens to the link, the
        // file it points to has to survive.
        QVERIFY(QFile::link(m_dir->filePath("target.mp3"), QDir(chosenFolder).filePath("T (2).mp3")));
        // The list mixes a regular file, a link and a whole folder. The folder must stay, since it
        // also holds a file that is not listed.
        m_unfinished = {QDir(chosenFolder).filePath("T.mp3"), QDir(chosenFolder).filePath("T (2).mp3"),
                        chosenFolder};

        // The result matches the three inserted rows.
        QCOMPARE(QCoro::waitFor(m_storage->clearDownloadTasks()), 3);
        QCOMPARE(countTasks(), 0);
        QVERIFY(!QFileInfo::exists(QDir(chosenFolder).filePath("T.mp3")));
        QVERIFY(QFileInfo::exists(QDir(chosenFolder).filePath("Mine.mp3")));
        QVERIFY(QFileInfo(chosenFolder).isDir());
        QVERIFY(QFileInfo::exists(music("Done.mp3")));
        QVERIFY(QFileInfo::exists(m_dir->filePath("target.mp3")));

        // The rows are gone, so a second call reports 0 even though m_unfinished still names the
        // same paths.
        QCOMPARE(QCoro::waitFor(m_storage->clearDownloadTasks()), 0);
    }

    // A database that did not open: nothing fails, nothing is listed.
    void withoutDatabaseNothingFails()
    {
        // open() is not called on this database, so the queries below run without a connection. It
        // is separate from m_db, which init has opened.
        Database closed(m_dir->filePath(QStringLiteral("never-opened")));
        LocalLibraryQueries queries(closed);
        StorageManager bare(paths(), m_clock, queries, StorageManager::Services{
            .cacheLimitGigabytes = [] { return StorageManager::defaultLimitGigabytes; },
            .unfinishedDownloadFiles = [] { return QStringList(); },
            .activeCacheFiles = [] { return QStringList(); },
        });
        QCOMPARE(QCoro::waitFor(bare.clearDownloadTasks()), 0);
        QVERIFY(QCoro::waitFor(bare.loadLocalMusic(SortType::nameAsc)).songs.isEmpty());
    }
};

// The main function creates a QCoreApplication, which gives waitFor its event loop without needing
// a display.
QTEST_GUILESS_MAIN(TestStorageMusic)
#include "tst_storage_music.moc"
