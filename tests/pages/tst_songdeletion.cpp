/*
 * Runs local song deletion against a real library and real files in temporary folders, then checks
 * the returned result, the disk, the notice shown and the stored row. Each deletion test first
 * writes a file, saves a song and a local info row under the same id, and only then builds the
 * deletion object and awaits its answer. The fixture's clock is shared by the settings, notices
 * and dialogs, so the store is created before them. The remaining tests cover the wording of the
 * confirmation question and which server kinds allow deletion, and need no store.
 */
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/LocalSongDeletion.h"

#include "SongListFixture.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/SettingsFixture.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

// Deleting local files in a temporary app folder: only files inside the
// music folder, the audio cache or the chosen download folder go.
class TestSongDeletion : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        // Opening a file for writing doesn't create its folders, and "Artist" doesn't exist yet in
        // the new music folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("audio");
    }

private Q_SLOTS:
    void deletesOnlyInsideTheAllowedFolders_data()
    {
        QTest::addColumn<QString>("cachedPath"); // as stored; "@outside/" is a folder beside the app's
        QTest::addColumn<QString>("fileOnDisk");
        QTest::addColumn<bool>("gone");
        QTest::newRow("inside the music folder") << "Artist/a.mp3" << "@music/Artist/a.mp3" << true;
        // The stored path here only selects a branch in the test, which replaces it whole. With a
        // music folder of /tmp/x/music, three slashes give "../../../", and an outside folder of
        // /tmp/y adds "tmp/y/a.mp3" without its leading slash, so the path resolves to
        // /tmp/y/a.mp3.
        QTest::newRow("climbs out with ..") << "../../@outside/a.mp3" << "@outside/a.mp3" << false;
        QTest::newRow("absolute outside") << "@outside/b.mp3" << "@outside/b.mp3" << false;
        QTest::newRow("chosen download folder") << "@chosen/c.mp3" << "@chosen/c.mp3" << true;
        // No file is created for this row, yet deletion must still report success: a file that is
        // already absent counts as gone.
        QTest::newRow("missing file") << "Artist/none.mp3" << "" << true;
    }
    void deletesOnlyInsideTheAllowedFolders()
    {
        QFETCH(QString, cachedPath);
        QFETCH(QString, fileOnDisk);
        QFETCH(bool, gone);
        StoreFixture store;
        QVERIFY(store.open());
        SettingsFixture settings(store.clock);
        QTemporaryDir outside, chosen;
        const AppPaths paths = store.dir.paths();
        // Takes its argument by value, so the fetched text stays as it was. Text without a marker,
        // such as "Artist/a.mp3", passes through and remains relative to the music folder.
        auto expand = [&](QString p) {
            p.replace("@music", paths.musicFolder);
            p.replace("@outside", outside.path());
            p.replace("@chosen", chosen.path());
            return p;
        };
        // ".." climbs from the music folder up to the filesystem root.
        if (cachedPath.startsWith("../../"))
            cachedPath = QString("../").repeated(paths.musicFolder.count('/')) + outside.path().mid(1) + "/a.mp3";
        else
            cachedPath = expand(cachedPath);
        const QString file = expand(fileOnDisk);
        if (!file.isEmpty())
            touch(file);
        // This setting is what makes the chosen folder an allowed one. It is set for every row, so
        // the outside rows also show that allowing one extra folder doesn't open others.
        settings.settings().transformSettings().lastDownloadPath = chosen.path();
        Song song = listSong("1", "One");
        QVERIFY(store.library->saveSongs({song}));
        // The path under test is stored in the info row, tied to the song by id "1", and not set
        // on the song itself.
        LocalSongInfo info;
        info.id = "1";
        info.cachedFilePath = cachedPath;
        QVERIFY(store.library->saveLocalSongInfo(info));

        EventBus bus;
        NoticeState notices(store.clock);
        DialogHost dialogs(store.clock);
        LogCapture log;
        LocalSongDeletion deletion({*store.library, settings.settings(), bus, notices, dialogs, paths});
        const bool ok = test::await(deletion.deleteLocalSongs({song}, false));
        QCOMPARE(ok, gone);
        // The missing-file row has no path to look up, so only its result, notice and stored row
        // are checked.
        if (!file.isEmpty())
            QCOMPARE(!QFileInfo::exists(file), gone);
        QCOMPARE(notices.kind(), gone ? NoticeState::Kind::success : NoticeState::Kind::error);
        // The path is cleared either way: the row no longer claims a file.
        const std::optional<LocalSongInfo> after = store.library->loadLocalSongInfo("1");
        // Must come before the next check, which dereferences the optional. The row itself has to
        // survive; only its path is emptied.
        QVERIFY(after);
        QVERIFY(!after->cachedFilePath);
        QVERIFY(store.library->loadSongById("1")); // the song stays in the library
    }

    // A listed file (local-music page) is deleted, and its row's path is
    // cleared too: a row must not claim a file that is gone.
    void listedFileKeepsCacheRow()
    {
        StoreFixture store;
        QVERIFY(store.open());
        SettingsFixture settings(store.clock);
        const AppPaths paths = store.dir.paths();
        // Uses the audio cache folder, the one allowed place that the table above doesn't cover.
        const QString cached = QDir(paths.audioCacheFolder).filePath("1.mp3");
        touch(cached);
        Song song = listSong("1", "One");
        song.localFilePath = cached;
        QVERIFY(store.library->saveSongs({song}));
        LocalSongInfo info;
        info.id = "1";
        // Deliberately differs from the song's own path, and no file is created for it. The path
        // must be cleared even though it doesn't name the deleted file.
        info.cachedFilePath = "Artist/listed.mp3";
        QVERIFY(store.library->saveLocalSongInfo(info));
        EventBus bus;
        NoticeState notices(store.clock);
        DialogHost dialogs(store.clock);
        LocalSongDeletion deletion({*store.library, settings.settings(), bus, notices, dialogs, paths});
        QVERIFY(test::await(deletion.deleteLocalSongs({song}, false)));
        QVERIFY(!QFileInfo::exists(cached));
        QCOMPARE(store.library->loadLocalSongInfo("1")->cachedFilePath, std::optional<QString>());
    }

    void question_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // A single song is named by its title, while several are only counted, so three songs
        // titled "One" give "3" and no title.
        QTest::newRow("one") << 1 << "确定要删除本地文件: One？";
        QTest::newRow("three") << 3 << "确定要删除 3 个本地文件？";
    }
    void question()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QList<Song> songs;
        for (int i = 0; i < count; ++i)
            songs.append(listSong(QString::number(i), "One"));
        // The expected texts are Chinese, so the test sets the locale itself and doesn't depend on
        // which tests ran before it.
        setAppLocale(AppLocale::Zh);
        QCOMPARE(deleteSongsQuestion(songs), text);
    }

    void serverDeletionOnlyOnJellyfinAndEmby()
    {
        QVERIFY(LocalSongDeletion::serverCanDelete(ServerKind::jellyfin));
        QVERIFY(LocalSongDeletion::serverCanDelete(ServerKind::emby));
        QVERIFY(!LocalSongDeletion::serverCanDelete(ServerKind::subsonic));
        QVERIFY(!LocalSongDeletion::serverCanDelete(ServerKind::navidrome));
        QVERIFY(!LocalSongDeletion::serverCanDelete(ServerKind::audioStation));
    }
};

// The guiless main still provides a core application, so the awaited work has an event loop while
// no display is needed.
QTEST_GUILESS_MAIN(TestSongDeletion)
#include "tst_songdeletion.moc"
