/*
 * Runs prepareAppFolders against a temporary directory and checks what a caller can observe:
 * folders made and stale song rows corrected, a run without a database, and a creation error
 * handed back as text. An empty string stands for success in each case. The repair case opens the
 * database and saves its rows before the call, because the repair works on what is already stored.
 */
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "support/LogCapture.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lumora;

class TestAppFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createsFoldersAndRepairsMissingFiles()
    {
        test::TempAppDir dir;
        test::LogCapture log;
        Database db(dir.paths().supportDir);
        QVERIFY(db.open().ok());
        LocalLibraryQueries queries(db);

        const QString present = dir.filePath("present.mp3");
        QFile f(present);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        LocalSongInfo kept("kept");
        kept.cachedFilePath = present;
        kept.lyricOffset = 300;
        LocalSongInfo gone("gone");
        // Nothing creates this file, so of the two saved rows only this one has a stale path. That
        // is why the log line checked below counts 1.
        gone.cachedFilePath = dir.filePath("missing.mp3");
        gone.lyricOffset = 200;
        QVERIFY(queries.saveLocalSongInfos({kept, gone}));

        bool enforced = false;
        // The third argument is a coroutine run as part of the preparation. waitFor returns only
        // once the whole task has ended, so the flag can be checked right after it.
        const QString error = QCoro::waitFor(prepareAppFolders(dir.paths(), &queries, [&]() -> QCoro::Task<> {
            enforced = true;
            co_return;
        }));
        QCOMPARE(error, QString());
        QVERIFY(enforced);
        QVERIFY(QFileInfo(dir.paths().musicFolder).isDir());
        QVERIFY(QFileInfo(dir.paths().audioCacheFolder).isDir());

        const auto goneBack = queries.loadLocalSongInfo("gone");
        QVERIFY(goneBack);
        QVERIFY(!goneBack->cachedFilePath);
        QCOMPARE(goneBack->lyricOffset, std::optional<qint64>(200)); // the rest of the row survives
        QCOMPARE(queries.loadLocalSongInfo("kept")->cachedFilePath, std::optional<QString>(present));
        QVERIFY(log.contains(QStringLiteral("修正本地音乐路径: 1 条")));

        // A second start reuses the folders, and with nothing to repair logs no repair line.
        log.clear();
        QCOMPARE(QCoro::waitFor(prepareAppFolders(dir.paths(), &queries)), QString());
        QVERIFY(!log.contains(QStringLiteral("修正本地音乐路径")));
    }

    void worksWithoutDatabase()
    {
        test::TempAppDir dir;
        QCOMPARE(QCoro::waitFor(prepareAppFolders(dir.paths(), nullptr)), QString());
    }

    void failedCreationIsReported()
    {
        test::TempAppDir dir;
        AppPaths paths = dir.paths();
        // A file where the cache root should be.
        QFile blocker(paths.cacheRoot + "/orv_caches");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString error = QCoro::waitFor(prepareAppFolders(paths, nullptr));
        // Only the start of the message is compared, so the rest of it may change without breaking
        // this case.
        QVERIFY(error.startsWith(QStringLiteral("Creation failed")));
    }
};

QTEST_GUILESS_MAIN(TestAppFolders)
#include "tst_appfolders.moc"
