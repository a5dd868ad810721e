// storage_bench [--files N] [--songs M]: an audio cache of N files (default
// 20,000; sparse, so the limit's clean-up runs) and M downloaded songs
// (default 5,000) in a temporary folder. Prints the time of one usage
// measurement with the cache limit, the longest the event loop waited
// meanwhile, and the time of the local music list.
#include "BenchOutput.h"
#include "PlaybackFixture.h"
#include "playback/storage/StorageManager.h"
#include "support/EventLoopChecker.h"
#include "support/FakeClock.h"
#include "support/StorageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>

using namespace lumora;
using namespace lumora::test;

namespace {

template <typename T> void wait(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    auto runner = [](QCoro::Task<T> t, QEventLoop *l) -> QCoro::Task<> {
        co_await std::move(t);
        l->quit();
    }(std::move(task), &loop);
    if (!runner.isReady())
        loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const int files = option("--files", 20000);
    const int songs = option("--songs", 5000);
    QRandomGenerator random(42);

    PlaybackWorld world;
    const AppPaths &paths = world.dir.paths();
    // Downloads: songs in the library whose files lie in the music folder.
    QList<Song> library;
    for (int i = 0; i < songs; ++i) {
        Song s = makeSong(QStringLiteral("d%1").arg(i));
        s.localInfo = LocalSongInfo(s.id);
        s.localInfo->cachedFilePath = s.id + QStringLiteral(".mp3");
        writeStorageFile(QDir(paths.musicFolder).filePath(*s.localInfo->cachedFilePath), 1000 + i);
        library << s;
    }
    world.addSongs(library);

    FakeClock clock;
    StorageManager storage(paths, clock, *world.library, StorageManager::Services{
        .cacheLimitGigabytes = [] { return 2; },
        .unfinishedDownloadFiles = [] { return QStringList(); },
        .activeCacheFiles = [] { return QStringList(); },
    });
    const auto localMusic = [&storage](const char *name) {
        QElapsedTimer timer;
        timer.start();
        LocalMusicList list;
        QEventLoop wait;
        auto runner = [](StorageManager &s, LocalMusicList *out, QEventLoop *l) -> QCoro::Task<> {
            *out = co_await s.loadLocalMusic(SortType::addTimeDesc);
            l->quit();
        }(storage, &list, &wait);
        if (!runner.isReady())
            wait.exec();
        bench::print(name, double(timer.elapsed()), "ms");
        return list.songs.size();
    };
    bench::print("local_music_songs", double(localMusic("local_music_list_ms")), "songs");

    // The audio cache: a cached file, its ".mime" and now and then a ".part",
    // in sizes around 8 MB; together over the 2 GB limit.
    for (int i = 0; i < files; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        const qint64 bytes = (6 << 20) + random.bounded(4 << 20);
        const QString base = QDir(paths.audioCacheFolder).filePath(id + QStringLiteral(".mp3"));
        if (i % 3 == 2)
            writeStorageFile(base + QStringLiteral(".part"), bytes);
        else if (i % 3 == 1)
            writeStorageFile(base + QStringLiteral(".mime"), 10);
        else
            writeStorageFile(base, bytes);
    }
    QElapsedTimer timer;
    {
        EventLoopChecker measureLoop(50);
        timer.start();
        wait(storage.computeStorageUsage());
        bench::print("usage_ms", double(timer.elapsed()), "ms");
        bench::print("usage_event_loop_longest_wait_ms", double(measureLoop.worstGapMs()), "ms");
    }
    EventLoopChecker loop(50);
    timer.restart();
    wait(storage.enforceAudioCacheLimit());
    bench::print("usage_and_limit_ms", double(timer.elapsed()), "ms");
    bench::print("cache_files", double(files), "files");
    bench::print("event_loop_longest_wait_ms", double(loop.worstGapMs()), "ms");

    // The same list with the large audio cache beside the downloads (its
    // files are not library songs: each costs a lookup).
    localMusic("local_music_list_with_cache_ms");
    return 0;
}
