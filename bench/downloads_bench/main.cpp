// downloads_bench [--size MB]: downloads one file of that size (default 500)
// from a loopback origin in a child process through the download queue, and
// prints its speed, the memory growth while it runs and the progress posts
// per second.
#include "BenchOutput.h"
#include "PlaybackFixture.h"
#include "StreamingOrigin.h"
#include "core/EventBus.h"
#include "playback/downloads/DownloadQueue.h"
#include "server/http/HttpClient.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace lumora;
using namespace lumora::test;

namespace {

using bench::print;


// Reuses the fixture's fake API and changes only the kind it reports. The queue reaches it through
// the currentApi callback in main().
class BenchApi : public PlaybackFakeApi {
public:
    // No transcoding probe: the origin answers GET only.
    ServerKind kind() const override { return ServerKind::jellyfin; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keeps a proxy set up on the machine from taking the loopback requests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const QStringList args = app.arguments();
    qint64 mb = 500;
    // The option counts only when a value follows it. The size is in units of 2^20 bytes, so the
    // default 500 becomes 524,288,000 bytes.
    if (const qsizetype i = args.indexOf(QStringLiteral("--size")); i >= 0 && i + 1 < args.size())
        mb = args.at(i + 1).toLongLong();
    const qint64 size = mb << 20;

    // With --origin the same program plays the server: it prints its port as one line and serves
    // until the parent kills it. A process of its own keeps the server's memory out of the growth
    // measured here.
    if (args.contains(QStringLiteral("--origin"))) {
        StreamingOrigin origin(size);
        if (!origin.listen())
            return 1;
        std::printf("%d\n", int(origin.port()));
        // The parent waits for this line, and output to a pipe would otherwise sit in the buffer.
        std::fflush(stdout);
        return app.exec();
    }

    QProcess child;
    // The child gets the same size, since the check for a complete file compares against it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--origin"), QStringLiteral("--size"), QString::number(mb)});
    if (!child.waitForReadyRead(10000)) {
        print("download_error", 1, "-");
        return 1;
    }
    const int port = child.readLine().trimmed().toInt();

    PlaybackWorld world;
    FakeClock clock;
    EventBus bus;
    QNetworkAccessManager nam;
    HttpClient http(&nam);
    BenchApi api;
    api.origin = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    Song song = makeSong(QStringLiteral("big"));
    world.addSongs({song});

    DownloadQueue::Services s(clock, bus, http, world.settings.settings(), *world.library);
    s.musicFolder = world.dir.paths().musicFolder;
    s.partialFolder = world.dir.filePath(QStringLiteral("partial"));
    s.currentApi = [&api] { return static_cast<ServerApi *>(&api); };
    // Declared after the clock, bus, HTTP client and API it works with, so it is destroyed before
    // them.
    DownloadQueue queue(s);

    // When each post came (ms since the start), for the busiest second.
    QList<qint64> posts;
    QElapsedTimer clockOfPosts;
    clockOfPosts.start();
    bus.subscribe<DownloadTask>(nullptr, [&](const DownloadTask &) { posts << clockOfPosts.elapsed(); });
    const qint64 before = bench::currentRssKb();
    // Sampled every 50 ms from the same event loop as the download, so a shorter spike can be
    // missed. One more reading follows after the loop ends.
    qint64 peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, bench::currentRssKb()); });
    sampler.start(50);

    QElapsedTimer timer;
    timer.start();
    auto enqueue = queue.enqueueDownloads({song}, AudioQuality::origin);
    QTimer poll;
    // Finished means that the worker has stopped and no task is left in the store. Polling every
    // 20 ms can add about that much to the measured time.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!queue.workerRunning() && queue.store().countDownloadTasks() == 0)
            app.quit();
    });
    poll.start(20);
    // Ends the run after ten minutes if the queue never empties; the size check then decides the
    // result.
    QTimer::singleShot(600000, &app, &QCoreApplication::quit);
    app.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    peak = std::max(peak, bench::currentRssKb());

    const QString file = QDir(s.musicFolder).filePath(QStringLiteral("Artist - Title big.mp3"));
    // A missing file has size 0 and so counts as incomplete.
    const bool complete = QFileInfo(file).size() == size;
    print("download_complete", complete ? 1 : 0, "-");
    // Uses the requested size and not the bytes on disk, so the speed holds only when
    // download_complete is 1.
    print("download_speed", double(size) / double(1 << 20) / seconds, "MB/s");
    print("download_memory_growth", double(peak - before) / 1024.0, "MB");
    qsizetype busiest = 0;
    // A sliding window: j moves up until posts j to i lie within less than 1,000 ms. For posts at
    // 0, 400, 900 and 1200, the last one drops the post at 0 and the window holds 3.
    for (qsizetype i = 0, j = 0; i < posts.size(); ++i) {
        while (posts[i] - posts[j] >= 1000)
            ++j;
        busiest = std::max(busiest, i - j + 1);
    }
    print("download_progress_posts_busiest_second", double(busiest), "posts");
    print("download_progress_posts", double(posts.size()) / seconds, "per_s");
    // The origin never ends on its own; waiting after the kill lets the process finish before its
    // QProcess is destroyed.
    child.kill();
    child.waitForFinished();
    return complete ? 0 : 1;
}
