/*
 * Runs the storage manager's measuring and clean-up on files in a temporary app folder, with a
 * fake clock for its repeating measurement. A new folder, database and manager are built for each
 * test, and the manager gets the cache limit through a callback, so a test can change m_limit
 * before a call. Tests plant files through the path helpers, wait for one of the manager's
 * coroutines, and then check which files are left, what was logged or what usage was reported.
 * Change times decide which files go first, so files are written at separate times where their
 * order matters. Links and climbing names check that clean-up stays within its own folders.
 */
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "playback/storage/FolderWalk.h"
#include "playback/storage/StorageManager.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/StorageFiles.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace lumora;
using namespace std::chrono_literals;

namespace {
// The shift is done on a 64-bit value, as sizes such as 3 * GB (3221225472) do not fit in an int.
constexpr qint64 MB = qint64(1) << 20;
constexpr qint64 GB = qint64(1) << 30;
} // namespace

class TestStorage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempAppDir> m_dir;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalLibraryQueries> m_queries;
    std::unique_ptr<StorageManager> m_storage;
    // The cache limit in gigabytes, read by the manager of init() through its callback. init()
    // sets it back to 2 for each test.
    int m_limit = 2;

    const AppPaths &paths() const { return m_dir->paths(); }
    QString audio(const QString &name) const { return QDir(paths().audioCacheFolder).filePath(name); }
    QString assets(const QString &name) const { return QDir(m_storage->metadataFolder()).filePath(name); }
    QString cache(const QString &name) const { return QDir(paths().cacheRoot).filePath(name); }
    QString music(const QString &name) const { return QDir(paths().musicFolder).filePath(name); }
    static bool exists(const QString &path) { return QFileInfo::exists(path); }
    // Lies in the temporary folder, so it is removed with it, but in none of the folders that get
    // cleaned.
    QString outside(const QString &name) const { return m_dir->filePath(QStringLiteral("outside/") + name); }

    // A folder of files that no clean-up may touch, and links to it placed
    // inside each cleaned folder.
    void plantLinksToOutside()
    {
        // At 3 GB this file alone is over the limits used in these tests, so counting it through a
        // link would set off a clean-up.
        QVERIFY(test::writeStorageFile(outside("victim.mp3"), 3 * GB));
        QVERIFY(test::writeStorageFile(outside("dir/inner.mp3"), 10));
        // Needs m_storage, which names the metadata folder. Each folder gets a link to a file and
        // one to a folder, since a walk can go wrong by opening the first or by descending into
        // the second.
        for (const QString &folder : {paths().audioCacheFolder, m_storage->metadataFolder(), paths().musicFolder}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(outside("victim.mp3"), QDir(folder).filePath("link.mp3")));
            QVERIFY(QFile::link(outside("dir"), QDir(folder).filePath("linkdir")));
        }
    }
    void verifyOutsideIntact()
    {
        QVERIFY(exists(outside("victim.mp3")));
        // The size is checked too, so a file that was emptied through its link would be noticed.
        QCOMPARE(QFileInfo(outside("victim.mp3")).size(), 3 * GB);
        QVERIFY(exists(outside("dir/inner.mp3")));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<test::TempAppDir>();
        QVERIFY(m_dir->isValid());
        m_log = std::make_unique<test::LogCapture>();
        m_clock = std::make_unique<test::FakeClock>();
        m_limit = 2;
        m_db = std::make_unique<Database>(paths().supportDir);
        QVERIFY(m_db->open().ok());
        m_queries = std::make_unique<LocalLibraryQueries>(*m_db);
        // By default no download is unfinished and no cache file is being written. The test that
        // needs a running proxy download builds its own manager.
        m_storage = std::make_unique<StorageManager>(paths(), *m_clock, *m_queries, StorageManager::Services{
            .cacheLimitGigabytes = [this] { return m_limit; },
            .unfinishedDownloadFiles = [] { return QStringList(); },
            .activeCacheFiles = [] { return QStringList(); },
        });
        // Creates the cache root but not the audio folder inside it. Several tests depend on that
        // folder being absent at the start.
        QVERIFY(QDir().mkpath(paths().cacheRoot));
    }
    // Releases in the reverse order of init(): the manager was given references to the clock and
    // the queries, the queries use the database, and the database lies in the temporary folder.
    void cleanup()
    {
        m_storage.reset();
        m_queries.reset();
        m_db.reset();
        m_clock.reset();
        m_log.reset();
        m_dir.reset();
    }

    void measuresEachKindAndLogs()
    {
        QVERIFY(test::writeStorageFile(audio("a.mp3"), 1000));
        QVERIFY(test::writeStorageFile(audio("a.mp3.mime"), 10));
        // One and a half megabytes in a subfolder: nested files and partial downloads count as
        // songs too.
        QVERIFY(test::writeStorageFile(audio("nested/b.flac.part"), 3 * MB / 2));
        QVERIFY(test::writeStorageFile(assets("cover.jpg"), 2048));
        // A sibling whose name only begins like the audio folder is other data.
        QVERIFY(test::writeStorageFile(cache("orv_caches/songs2/x"), 7));
        QVERIFY(test::writeStorageFile(cache("stray.bin"), 5));

        QSignalSpy changed(m_storage.get(), &StorageManager::usageChanged);
        const StorageUsage usage = QCoro::waitFor(m_storage->computeStorageUsage());
        // 1000 bytes of audio, 10 of the mime file and the nested 1572864 make 1573874.
        QCOMPARE(usage.songs, 1010 + 3 * MB / 2);
        QCOMPARE(usage.metadata, qint64(2048));
        // What is neither audio nor metadata under the cache root counts as system: 7 and 5 bytes.
        QCOMPARE(usage.system, qint64(12));
        QCOMPARE(m_storage->currentUsage(), usage);
        QCOMPARE(changed.count(), 1);
        // The extra 1010 bytes disappear in the rounding to two places, so the songs read 1.50 MB.
        QVERIFY2(m_log->contains(QStringLiteral("歌曲占用空间: 1.50 MB，元数据占用空间: 2.00 KB，系统占用空间: 12.00 B")),
                 qPrintable(m_log->text()));
    }

    void remeasuresEvery300SecondsWithOneTimer()
    {
        QSignalSpy changed(m_storage.get(), &StorageManager::usageChanged);
        QCoro::waitFor(m_storage->computeStorageUsage());
        QCoro::waitFor(m_storage->computeStorageUsage()); // replaces the pending timer
        QVERIFY(m_storage->remeasurePending());
        QCOMPARE(changed.count(), 2);

        m_clock->advance(299s);
        // Gives a measurement that started too early the chance to report, so the unchanged count
        // means something.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 2);

        // Written between two measurements, so the usage of 100 below can come only from a new
        // one.
        QVERIFY(test::writeStorageFile(audio("late.mp3"), 100));
        m_clock->advance(1s);
        // The measurement runs through the event loop, so the count is polled and not read at
        // once.
        QTRY_COMPARE(changed.count(), 3); // one re-measure, not two
        QCOMPARE(m_storage->currentUsage().songs, qint64(100));
        QVERIFY(m_storage->remeasurePending());

        m_clock->advance(300s);
        QTRY_COMPARE(changed.count(), 4); // and it keeps going
        // One more round of events would bring out a second timer left over from the two calls at
        // the start.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 4);

        // The pending re-measure ends with the manager: no wait is left
        // suspended (a coroutine that is never freed) once it is gone.
        QCOMPARE(m_clock->pendingTimers() + m_clock->sleepers(), 1);
        m_storage.reset();
        QCOMPARE(m_clock->pendingTimers() + m_clock->sleepers(), 0);
    }

    void noAudioFolderMeasuresAndDeletesNothing()
    {
        QVERIFY(!exists(paths().audioCacheFolder));
        QVERIFY(test::writeStorageFile(assets("cover.jpg"), 100));
        // 3 GB is above the limit of 2, but it lies outside the audio folder. The limit is about
        // songs alone, so this must not set off a deletion.
        QVERIFY(test::writeStorageFile(cache("big.bin"), 3 * GB));
        QCoro::waitFor(m_storage->enforceAudioCacheLimit());
        QVERIFY(m_log->contains(QStringLiteral("歌曲占用空间: 0 B")));
        QVERIFY(!m_log->contains(QStringLiteral("音频缓存大小超过限制")));
        QVERIFY(!m_log->contains(QStringLiteral("的音频缓存")));
        QVERIFY(exists(assets("cover.jpg")));
        QVERIFY(exists(cache("big.bin")));
    }

    void limitDeletesOldestFirst_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("files");      // each 256 MB, the oldest first
        QTest::addColumn<int>("deleted");    // how many of the oldest go
        QTest::addColumn<QString>("freed");  // as logged

        // 2.5 GB against 2 GB: a third of 2^31 (~682.7 MB) takes three files.
        QTest::newRow("over the limit") << 2 << 10 << 3 << QStringLiteral("768.00 MB");
        // Eight files make exactly 2048 MB. Reaching the limit is enough, so the same three files
        // go as in the row above.
        QTest::newRow("exactly at the limit") << 2 << 8 << 3 << QStringLiteral("768.00 MB");
        QTest::newRow("below the limit") << 2 << 7 << 0 << QString();
        // Seven files are 1792 MB, below the 2 GB that stand in for a limit of 0. Taken literally,
        // zero would have cleared files here.
        QTest::newRow("zero limit reads as 2 GB") << 0 << 7 << 0 << QString();
        // Five files are 1280 MB. A third of 1 GB is about 341.3 MB, which one file of 256 MB does
        // not cover, so two go.
        QTest::newRow("limit of 1 GB") << 1 << 5 << 2 << QStringLiteral("512.00 MB");
    }
    void limitDeletesOldestFirst()
    {
        QFETCH(int, limit);
        QFETCH(int, files);
        QFETCH(int, deleted);
        QFETCH(QString, freed);
        m_limit = limit;

        // Cache files, partial files and mime files count alike.
        const QStringList kinds{QStringLiteral("%1.mp3"), QStringLiteral("%1.flac.part"), QStringLiteral("%1.mp3.mime")};
        QStringList names;
        for (int i = 0; i < files; ++i) {
            // The three kinds take turns: song0.mp3, song1.flac.part, song2.mp3.mime, then
            // song3.mp3 again.
            names << kinds[i % kinds.size()].arg(QStringLiteral("song%1").arg(i));
            QVERIFY(test::writeStorageFile(audio(names.last()), 256 * MB));
            // Files with the same change time would have no defined order, and the check of which
            // ones go would depend on luck.
            test::waitForNextChangeTime();
        }
        // Two gigabytes of metadata and of music would push the rows below the limit over it if
        // they were counted.
        QVERIFY(test::writeStorageFile(assets("cover.jpg"), 2 * GB));
        QVERIFY(test::writeStorageFile(music("download.mp3"), 2 * GB));

        QCoro::waitFor(m_storage->enforceAudioCacheLimit());
        // Files were written oldest first, so those with an index below the deleted count must be
        // gone and the others still there.
        for (int i = 0; i < files; ++i)
            QVERIFY2(exists(audio(names[i])) == (i >= deleted), qPrintable(names[i]));
        QVERIFY(exists(assets("cover.jpg")));
        QVERIFY(exists(music("download.mp3")));
        // Repeats the rule for a zero limit, because the log names the limit in effect and not the
        // setting.
        const int effective = limit < 1 ? 2 : limit;
        const QString over = QStringLiteral("音频缓存大小超过限制 %1 G，开始删除最早的文件").arg(effective);
        if (deleted == 0) {
            QVERIFY(!m_log->contains(over));
        } else {
            QVERIFY2(m_log->contains(over), qPrintable(m_log->text()));
            QVERIFY2(m_log->contains(QStringLiteral("删除了 ") + freed + QStringLiteral(" 的音频缓存")),
                     qPrintable(m_log->text()));
        }
    }

    void trimKeepsTheFiveSongsCachedLast_data()
    {
        QTest::addColumn<int>("songs");
        QTest::newRow("seven songs") << 7;
        QTest::newRow("five songs") << 5;
    }
    void trimKeepsTheFiveSongsCachedLast()
    {
        QFETCH(int, songs);
        // Song 0 gets its audio file before the others and its mime file after them, so it is the
        // oldest by one file and the newest by the other.
        QVERIFY(test::writeStorageFile(audio("s0.mp3"), 10));
        for (int i = 1; i < songs; ++i) {
            test::waitForNextChangeTime();
            QVERIFY(test::writeStorageFile(audio(QStringLiteral("s%1.mp3").arg(i)), 10));
            QVERIFY(test::writeStorageFile(audio(QStringLiteral("s%1.mp3.mime").arg(i)), 10));
        }
        // Song 0's mime file is written last: its newest file dates the song.
        test::waitForNextChangeTime();
        QVERIFY(test::writeStorageFile(audio("s0.mp3.mime"), 10));

        QCoro::waitFor(m_storage->trimStreamingCache());
        // Of seven songs two go. Song 0 counts as the newest, so these are s1 and s2, while s3 to
        // s6 and s0 are the five kept. With five songs nothing goes.
        const int gone = std::max(0, songs - 5);
        QVERIFY(exists(audio("s0.mp3")));
        QVERIFY(exists(audio("s0.mp3.mime")));
        for (int i = 1; i < songs; ++i) {
            const bool kept = i > gone;
            QCOMPARE(exists(audio(QStringLiteral("s%1.mp3").arg(i))), kept);
            // The mime file shares the fate of its song; neither may be left without the other.
            QCOMPARE(exists(audio(QStringLiteral("s%1.mp3.mime").arg(i))), kept);
        }
    }

    void trimWithoutAudioFolderDoesNothing()
    {
        QCoro::waitFor(m_storage->trimStreamingCache());
        // The trim must not create the missing folder as a side effect.
        QVERIFY(!exists(paths().audioCacheFolder));
    }

    void deleteSongsKeepsOnlyTheKeepPath()
    {
        // The companions of cur.mp3 are in this list on purpose: the keep path protects that one
        // file and not the files named after it.
        const QStringList gone{"b.mp3", "b.mp3.part", "b.mp3.mime", "cur.mp3.mime", "cur.mp3.part", "sub/c.flac"};
        for (const QString &name : gone)
            QVERIFY(test::writeStorageFile(audio(name), 10));
        QVERIFY(test::writeStorageFile(audio("cur.mp3"), 10));
        QVERIFY(test::writeStorageFile(assets("cover.jpg"), 10));

        (void)QCoro::waitFor(m_storage->deleteCachedFilesOfSongs({QStringLiteral("songs")}, audio("cur.mp3")));
        QVERIFY(exists(audio("cur.mp3")));
        for (const QString &name : gone)
            QVERIFY2(!exists(audio(name)), qPrintable(name));
        QVERIFY(QFileInfo(audio("sub")).isDir()); // folders stay
        // Only the songs folder was named, so the metadata stays.
        QVERIFY(exists(assets("cover.jpg")));
    }

    void deleteSongsAndAssetsWithoutAudioFolder()
    {
        QVERIFY(test::writeStorageFile(assets("a.jpg"), 10));
        QVERIFY(test::writeStorageFile(assets("x/b.png"), 10));
        QVERIFY(test::writeStorageFile(cache("other.bin"), 10));
        (void)QCoro::waitFor(m_storage->deleteCachedFilesOfSongs({QStringLiteral("songs"), QStringLiteral("assets")}));
        // The missing audio folder is passed over and does not stop the clean-up of the second
        // name.
        QVERIFY(!exists(assets("a.jpg")));
        QVERIFY(!exists(assets("x/b.png")));
        QVERIFY(exists(cache("other.bin")));
    }

    void deleteIgnoresNamesOutsideTheCacheFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("climbing") << QStringLiteral("../..");
        // Begins with a valid folder name and then climbs, so checking the first part alone would
        // let it through.
        QTest::newRow("nested") << QStringLiteral("songs/../..");
        QTest::newRow("empty") << QString();
    }
    void deleteIgnoresNamesOutsideTheCacheFolders()
    {
        QFETCH(QString, name);
        QVERIFY(test::writeStorageFile(cache("keepme.bin"), 10));
        // One file sits in the cache root and one at the top of the temporary folder, so climbing
        // by different depths would be noticed.
        QVERIFY(test::writeStorageFile(m_dir->filePath("top.bin"), 10));
        (void)QCoro::waitFor(m_storage->deleteCachedFilesOfSongs({name}));
        QVERIFY(exists(cache("keepme.bin")));
        QVERIFY(exists(m_dir->filePath("top.bin")));
    }

    // The expected count of 3 is made up of a.mp3, its mime file and c.jpg. Files in the music
    // folder and other data in the cache root are neither deleted nor counted.
    void clearCachedAudioDeletesCachesAndDownloads()
    {
        QVERIFY(test::writeStorageFile(audio("a.mp3"), 10));
        QVERIFY(test::writeStorageFile(audio("a.mp3.mime"), 10));
        QVERIFY(test::writeStorageFile(assets("c.jpg"), 10));
        QVERIFY(test::writeStorageFile(music("Band - Song.flac"), 10));
        QVERIFY(test::writeStorageFile(music("album/x.mp3"), 10));
        QVERIFY(test::writeStorageFile(cache("other.bin"), 10));
        // No song points at the music folder's files: they are not Lumora's downloads.
        QCOMPARE(QCoro::waitFor(m_storage->clearCachedAudio()), 3);
        QVERIFY(!exists(audio("a.mp3")));
        QVERIFY(!exists(assets("c.jpg")));
        QVERIFY(exists(music("Band - Song.flac")));
        QVERIFY(exists(music("album/x.mp3")));
        QVERIFY(exists(cache("other.bin")));
        // The music folder itself has to remain as well, not just the files in it.
        QVERIFY(QFileInfo(paths().musicFolder).isDir());
    }

    void runningProxyDownloadsAreSpared()
    {
        // Over the limit, caching off: every other file goes, the one the
        // proxy still writes stays with its companions.
        m_limit = 1;
        // The files add up to about 1792 MB, over the limit of 1 GB, so the limit check has reason
        // to delete.
        QVERIFY(test::writeStorageFile(audio("old1.mp3"), GB / 2));
        QVERIFY(test::writeStorageFile(audio("live.mp3.part"), GB / 2));
        QVERIFY(test::writeStorageFile(audio("live.mp3.mime"), 10));
        // Six songs written after the live one. A trim keeps five, so by age alone the live song
        // would be among those to go.
        for (int i = 0; i < 6; ++i)
            QVERIFY(test::writeStorageFile(audio(QStringLiteral("n%1.mp3").arg(i)), GB / 8));
        // This manager reports live.mp3 as being written, a name that does not exist on disk yet.
        // The partial and mime files are spared because they belong to that name, so comparing
        // exact paths would not be enough.
        StorageManager storage(paths(), *m_clock, *m_queries, StorageManager::Services{
            .cacheLimitGigabytes = [] { return 1; },
            .unfinishedDownloadFiles = [] { return QStringList(); },
            .activeCacheFiles = [this] { return QStringList{audio("live.mp3")}; },
        });
        QCoro::waitFor(storage.enforceAudioCacheLimit());
        QVERIFY(exists(audio("live.mp3.part")));
        QVERIFY(exists(audio("live.mp3.mime")));
        QCoro::waitFor(storage.trimStreamingCache());
        QVERIFY(exists(audio("live.mp3.part")));
        QVERIFY(exists(audio("live.mp3.mime")));
    }

    void linksAreNeitherFollowedNorCounted()
    {
        plantLinksToOutside();
        m_limit = 1; // the linked 3 GB would be over it if it were counted
        QVERIFY(test::writeStorageFile(audio("own.mp3"), 10));

        const StorageUsage usage = QCoro::waitFor(m_storage->computeStorageUsage());
        // Just the 10 bytes of own.mp3: neither the linked file nor the contents of the linked
        // folder are added.
        QCOMPARE(usage.songs, qint64(10));
        QCoro::waitFor(m_storage->enforceAudioCacheLimit());
        QVERIFY(exists(audio("own.mp3")));
        QCoro::waitFor(m_storage->trimStreamingCache());
        (void)QCoro::waitFor(m_storage->deleteCachedFilesOfSongs({QStringLiteral("songs"), QStringLiteral("assets")}));
        // The call before has already removed own.mp3, so what is left in the folders is links,
        // and those do not count as deleted files.
        QCOMPARE(QCoro::waitFor(m_storage->clearCachedAudio()), 0);
        verifyOutsideIntact();
        // Shows that the clean-up did run in the folder that holds the links, so the intact files
        // outside are not due to an early exit.
        QVERIFY(!exists(audio("own.mp3")));
    }

    void linkedCacheFolderIsNotCleaned()
    {
        QVERIFY(test::writeStorageFile(outside("elsewhere/a.mp3"), 10));
        // Creates just the parent, because the audio folder itself has to be the link in this
        // test.
        QVERIFY(QDir().mkpath(QDir(paths().cacheRoot).filePath("orv_caches")));
        QVERIFY(QFile::link(outside("elsewhere"), paths().audioCacheFolder));
        (void)QCoro::waitFor(m_storage->deleteCachedFilesOfSongs({QStringLiteral("songs")}));
        // A linked cache folder is passed over as a whole: the result is 0 and the file behind the
        // link stays.
        QCOMPARE(QCoro::waitFor(m_storage->clearCachedAudio()), 0);
        QCoro::waitFor(m_storage->trimStreamingCache());
        QVERIFY(exists(outside("elsewhere/a.mp3")));
    }

    void isInsideComparesWholePathParts_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("inside");
        QTest::newRow("direct child") << QStringLiteral("root/a") << true;
        QTest::newRow("nested") << QStringLiteral("root/x/a") << true;
        QTest::newRow("the root itself") << QStringLiteral("root") << false;
        // The path begins with the same letters as the root, so a plain comparison of text would
        // wrongly take it as inside.
        QTest::newRow("sibling with the same prefix") << QStringLiteral("root2/a") << false;
        // The two dots have to be resolved before comparing: the path starts with root/ but ends
        // up next to it.
        QTest::newRow("climbing out") << QStringLiteral("root/../top") << false;
    }
    void isInsideComparesWholePathParts()
    {
        QFETCH(QString, relative);
        QFETCH(bool, inside);
        // Only the folders are created. The files in the table do not exist, so the check has to
        // work for such paths too.
        QVERIFY(QDir().mkpath(m_dir->filePath("root/x")));
        QVERIFY(QDir().mkpath(m_dir->filePath("root2")));
        // The canonical form has links in the path resolved, so the temporary folder compares
        // correctly even where it is reached through one.
        const QString root = FolderWalk::canonicalFolder(m_dir->filePath("root"));
        QVERIFY(!root.isEmpty());
        QCOMPARE(FolderWalk::isInside(root, m_dir->filePath(relative)), inside);
    }

    void largeListingKeepsTheLoopResponsive()
    {
        // Three full chunks, so that the listing has at least two borders between chunks at which
        // it can give way.
        for (int i = 0; i < 3 * FolderWalk::chunkSize; ++i)
            QVERIFY(test::writeStorageFile(audio(QStringLiteral("f%1.mp3").arg(i)), 1));
        int ticks = 0;
        QTimer ticker;
        // With an interval of zero the timer fires whenever the event loop gets a turn, so the
        // ticks count how often the listing let go.
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();
        const QList<QFileInfo> files = QCoro::waitFor(FolderWalk::listFiles(paths().audioCacheFolder));
        QCOMPARE(files.size(), 3 * FolderWalk::chunkSize);
        // Three chunks have two gaps between them, hence at least two ticks. A listing done in one
        // go would keep the timer from firing in between.
        QVERIFY(ticks >= 2);
    }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
