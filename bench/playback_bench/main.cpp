// playback_bench: prints "name: value unit" lines.
//   first audio after play, for a cached song and for one streamed from a
//   loopback origin through the proxy; proxy throughput for a 50 MB file;
//   memory while three live answers are open, for two song sizes; memory
//   while 200 clients hold answers they do not read.
#include "PlaybackFixture.h"
#include "StreamingOrigin.h"
#include "ToneFiles.h"
#include "core/Texts.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/cache/CachingAudioSource.h"
#include "server/http/HttpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchOutput.h"

using namespace lumora;
using namespace lumora::test;

namespace {
// Runs the event loop until the predicate holds (checked every millisecond)
// or the time is up. Unlike QTest::qWaitFor it never sleeps the thread,
// which would throttle every socket of the measurement.
template <typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs)
{
    // A condition that already holds costs no turn of the event loop.
    if (predicate())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Quits on either outcome; the caller learns which from the fresh check after the loop. A
        // predicate that is always false turns the function into a fixed pause with events still
        // served, as several callers use it.
        if (predicate() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    return predicate();
}

void print(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.1f %s\n", qPrintable(name), value, qPrintable(unit));
    // A piped stdout is buffered in blocks, so each figure is flushed to show as soon as it is
    // known.
    std::fflush(stdout);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: of six, the fourth smallest.
    // An empty list gives 0, so a rate with no complete run prints as 0.
    return v.isEmpty() ? 0 : v[v.size() / 2];
}


// The resident memory's peak above what it was when made, sampled every 5 ms
// on the event loop (after a short settling turn).
struct PeakRss {
    qint64 before = 0;
    qint64 peak = 0;
    QTimer sampler;
    PeakRss()
    {
        // Lets work left over from the setup run first, so that it counts in the baseline and not
        // in the growth.
        waitUntil([] { return false; }, 50);
        before = peak = bench::currentRssKb();
        // Samples come only while an event loop runs; blocking calls such as waitForConnected
        // leave a gap. The lambda holds this, so the object must stay where it was made.
        QObject::connect(&sampler, &QTimer::timeout, [this] { peak = std::max(peak, bench::currentRssKb()); });
        sampler.start(5);
    }
    double growthMb()
    {
        // One last reading catches growth since the latest tick. As peak starts at before, the
        // result is never negative; KB become MB.
        peak = std::max(peak, bench::currentRssKb());
        return (peak - before) / 1024.0;
    }
};

// The head of a 16-bit stereo 44.1 kHz WAV file of `fileSize` bytes; what
// follows it is played as (noisy) PCM.
QByteArray wavHead(qint64 fileSize)
{
    // Takes the 44-byte head of an empty WAV and patches its two little-endian sizes: the RIFF
    // size at offset 4 and the data size at offset 40. For a 4 MB file, data is 4194304 - 44 =
    // 4194260 and the RIFF size 4194296, the file size less 8. fileSize must be at least 44 and
    // fit 32 bits.
    QByteArray h = wavBytes({});
    const quint32 data = quint32(fileSize - 44);
    qToLittleEndian<quint32>(36 + data, h.data() + 4);
    qToLittleEndian<quint32>(data, h.data() + 40);
    return h;
}

// Reads one whole answer from the proxy as fast as it comes; the bytes count.
qint64 drain(const QUrl &url, int timeoutMs = 60000)
{
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    // The wait further down ends on UnconnectedState, which is also the state of a new socket, so
    // the connection must be up before it starts.
    socket.waitForConnected(2000);
    socket.write("GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    qint64 total = 0;
    QByteArray head;
    bool inBody = false;
    auto take = [&] {
        const QByteArray data = socket.readAll();
        if (inBody) {
            total += data.size();
            return;
        }
        head += data;
        const qsizetype end = head.indexOf("\r\n\r\n");
        // The read that completes the head may already carry body bytes. With a 120-byte head and
        // 1000 body bytes, end is 116 and 1120 - 116 - 4 = 1000 are counted.
        if (end >= 0) {
            inBody = true;
            total += head.size() - end - 4;
        }
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, take);
    (void)waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    // Picks up bytes still buffered when the peer closed. The close marks the end of the answer;
    // Content-Length is not read, so callers compare the total with the size they expect.
    take();
    return total; // body bytes
}

// A whole player stack on a test world, with the real backend and a fake server API that points at
// the given origin. Members are destroyed in reverse order, so actions and controller go before
// the http, api and world they use. The lambdas capture this, so a Player must not move.
struct Player {
    PlaybackWorld world;
    PlaybackFakeApi api;
    HttpClient http;
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<PlayActions> actions;
    // Not owned: the factory lambda gives the backend away and keeps this pointer, because
    // timeToFirstAudio needs the concrete class's audioStarted signal.
    LocalPlayerBackend *backend = nullptr;

    explicit Player(const QUrl &origin)
    {
        api.origin = origin;
        auto s = playerServices(
            world, Clock::system(),
            [this](PlayerController &c) {
                auto backend = std::make_unique<LocalPlayerBackend>(c, LocalPlayerBackend::Services{
                    .clock = Clock::system(),
                    .http = http,
                    .engineOptions = {{"ao", "null"}},
                    .requestHeaders = [this] { return api.requestHeaders(); },
                    .initialVolume = [] { return 1.0; },
                    .showToast = [](const QString &) {},
                });
                // Taken before the move below, which empties the local pointer; this-> is needed
                // because the local has the member's name.
                this->backend = backend.get();
                return std::unique_ptr<PlayerBackend>(std::move(backend));
            },
            [this] { return static_cast<ServerApi *>(&api); });
        // Comes before actions, which is built on a reference to the controller.
        controller = std::make_unique<PlayerController>(s);
        controller->restorePlayerAtStart();
        actions = std::make_unique<PlayActions>(playActionServices(world, Clock::system(), *controller));
    }

    // Milliseconds from the play action to the engine's first decoded audio.
    double timeToFirstAudio(const Song &song)
    {
        bool started = false;
        // The lambda writes to a local by reference, so the connection is cut before returning; a
        // later signal would otherwise write to a dead stack frame.
        auto c = QObject::connect(backend, &LocalPlayerBackend::audioStarted, [&] { started = true; });
        SongListPlayState list;
        list.listKey = QStringLiteral("all_music");
        list.shownSongs = {song};
        list.fullSongs = {song};
        QElapsedTimer t;
        // Starts after the list is built, so only the play action and what follows it are timed.
        // The flag is polled every millisecond, which can add about that much to the result.
        t.start();
        auto task = actions->playSongList(list, 0);
        (void)waitUntil([&] { return started; }, 10000);
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        auto paused = backend->pause();
        waitUntil([] { return false; }, 600); // the play throttle's window and a quiet engine
        // -1 tells that no audio started within the 10 seconds.
        return started ? ms : -1;
    }
};

void firstAudio()
{
    // The size appears three times, here, in the WAV head and in s.size, and must agree. The
    // origin is declared before the player and so outlives it.
    StreamingOrigin origin(4 * 1024 * 1024, wavHead(4 * 1024 * 1024));
    origin.listen();
    Player player(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(origin.port())));
    const QByteArray tone = wavBytes(toneSamples(440, 10));
    QList<double> cached, streamed;
    for (int i = 0; i < 7; ++i) {
        // Every round uses new ids, so a streamed song cannot be found in the cache from an
        // earlier round.
        Song c = makeSong(QStringLiteral("cached%1").arg(i), 10, QStringLiteral("wav"));
        c.size = tone.size();
        QDir().mkpath(player.world.dir.paths().audioCacheFolder);
        // Placing the file under the song's id in the cache folder, with c.size equal to its
        // length, is what makes this the cached case.
        QFile f(QDir(player.world.dir.paths().audioCacheFolder).filePath(c.id + ".wav"));
        f.open(QIODevice::WriteOnly);
        f.write(tone);
        f.close();
        // 24 seconds fits the size: 4194260 data bytes at 44100 × 4 bytes a second last about 23.8
        // s.
        Song s = makeSong(QStringLiteral("streamed%1").arg(i), 24, QStringLiteral("wav"));
        s.size = 4 * 1024 * 1024;
        player.world.addSongs({c, s});
        // The cached song goes first in each round, and each call ends by pausing and waiting, so
        // the two timings do not overlap.
        const double a = player.timeToFirstAudio(c);
        const double b = player.timeToFirstAudio(s);
        if (i > 0) { // the first round warms up the engine and the sockets
            cached << a;
            streamed << b;
        }
    }
    print(QStringLiteral("first_audio_cached_median"), median(cached), QStringLiteral("ms"));
    print(QStringLiteral("first_audio_cached_max"), *std::max_element(cached.begin(), cached.end()), QStringLiteral("ms"));
    print(QStringLiteral("first_audio_streamed_median"), median(streamed), QStringLiteral("ms"));
    print(QStringLiteral("first_audio_streamed_max"), *std::max_element(streamed.begin(), streamed.end()),
          QStringLiteral("ms"));
}

void throughput()
{
    constexpr qint64 size = 50LL * 1024 * 1024;
    TempAppDir dir;
    HttpClient http;
    AudioProxyServer proxy(http);
    StreamingOrigin origin(size);
    origin.listen();
    const QUrl originUrl(QStringLiteral("http://127.0.0.1:%1/rest/stream?format=raw").arg(origin.port()));
    // Unlike in memory(), the source is told the length up front.
    HeaderList headers{{kAcceptHeader, "wav"}, {kContentLengthHeader, QByteArray::number(size)}};
    QList<double> streamed, cachedRates;
    for (int i = 0; i < 3; ++i) {
        // A new path each round makes the first drain go to the origin; the second asks for the
        // same URL once the file exists.
        const QString path = QDir(dir.paths().audioCacheFolder).filePath(QStringLiteral("big%1.wav").arg(i));
        CachingAudioSource source(originUrl, path, headers, PlayableTrack{});
        source.prepare(proxy);
        QElapsedTimer t;
        t.start();
        const qint64 got = drain(source.proxyUrl());
        const double s1 = t.nsecsElapsed() / 1e9;
        // A cut-off answer would give a false rate, so only whole ones count. 50 MB in 0.1 s gives
        // 500 MB/s.
        if (got == size)
            streamed << size / 1048576.0 / s1;
        (void)waitUntil([&] { return QFile::exists(path); }, 10000);
        // The wait above lets the finished file appear at its path, so the cached run does not
        // start while the download is still being stored.
        t.restart();
        const qint64 again = drain(source.proxyUrl());
        const double s2 = t.nsecsElapsed() / 1e9;
        if (again == size)
            cachedRates << size / 1048576.0 / s2;
    }
    print(QStringLiteral("proxy_throughput_50MB_streamed_and_cached"), median(streamed), QStringLiteral("MB/s"));
    print(QStringLiteral("proxy_throughput_50MB_from_cache"), median(cachedRates), QStringLiteral("MB/s"));
}

// Three answers served live while their downloads run, the origin in a
// separate process so that only the proxy's memory is measured.
void memory(qint64 size)
{
    QProcess child;
    // Runs this same program in its origin mode; it answers with one line holding its port.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--origin"), QString::number(size)});
    // With no port there is nothing to measure, so an error row is printed in place of the
    // figures. QProcess kills a running child when it is destroyed.
    if (!child.waitForReadyRead(5000)) {
        print(QStringLiteral("memory_error"), 0, QStringLiteral("-"));
        return;
    }
    const quint16 port = quint16(child.readLine().trimmed().toUInt());
    TempAppDir dir;
    HttpClient http;
    AudioProxyServer proxy(http);
    HeaderList headers{{kAcceptHeader, "wav"}};
    QList<CachingAudioSource *> sources;
    for (int i = 0; i < 3; ++i) {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/song%2").arg(port).arg(i));
        // The proxy is the parent, so it deletes the sources when it goes out of scope.
        auto *s = new CachingAudioSource(url, QDir(dir.paths().audioCacheFolder).filePath(QStringLiteral("m%1.wav").arg(i)),
                                         headers, PlayableTrack{}, &proxy);
        s->prepare(proxy);
        sources << s;
    }
    // Made after the proxy and sources are ready and before any client connects, so their fixed
    // cost stays out of the growth.
    PeakRss rss;
    QList<std::shared_ptr<QTcpSocket>> clients;
    QList<qint64> totals(3, 0);
    for (int i = 0; i < 3; ++i) {
        auto socket = std::make_shared<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, sources[i]->proxyUrl().port());
        socket->waitForConnected(2000);
        socket->write("GET " + sources[i]->proxyUrl().path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
        // Data is counted and dropped at once; keeping it would add the clients' memory to the
        // proxy's, as both live in this process.
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [s = socket.get(), &totals, i] {
            totals[i] += s->readAll().size();
        });
        clients << socket;
    }
    (void)waitUntil([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto &c) { return c->state() == QAbstractSocket::UnconnectedState; });
    }, 120000);
    const int mb = int(size / 1048576);
    print(QStringLiteral("memory_three_live_answers_%1MB_songs_growth").arg(mb), rss.growthMb(), QStringLiteral("MB"));
    // The totals include the response head, so a complete answer comes to a little more than size.
    bool complete = std::all_of(totals.begin(), totals.end(), [&](qint64 t) { return t >= size; });
    print(QStringLiteral("memory_three_live_answers_%1MB_songs_complete").arg(mb), complete ? 1 : 0,
          QStringLiteral("bool"));
    // The child serves until it is killed; its event loop has no end of its own.
    child.kill();
    child.waitForFinished(2000);
}
// 200 clients each ask for a 32 MB cached song and read nothing. The
// proxy holds at most its cap of connections, each with a bounded window,
// so its memory stays flat; the clients read at most 1 byte each.
void idleClients()
{
    constexpr qint64 size = 32LL * 1024 * 1024;
    constexpr int clientsCount = 200;
    TempAppDir dir;
    HttpClient http;
    AudioProxyServer proxy(http);
    const QString path = QDir(dir.paths().audioCacheFolder).filePath(QStringLiteral("idle.wav"));
    QDir().mkpath(dir.paths().audioCacheFolder);
    {
        // The inner block closes the file, so all of it is written out before the source is made.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(wavHead(size));
        const QByteArray block(1024 * 1024, '\x11');
        // After the 44-byte head come 31 full blocks and a last one of 1048532 bytes, which brings
        // the file to exactly 32 MB.
        while (f.size() < size)
            f.write(block.left(std::min<qint64>(block.size(), size - f.size())));
    }
    // The song already lies at path, so it can be served from disk; nothing here listens at the
    // origin URL.
    CachingAudioSource source(QUrl(QStringLiteral("http://127.0.0.1:9/unused")), path, {{kAcceptHeader, "wav"}},
                              PlayableTrack{});
    source.prepare(proxy);
    PeakRss rss;
    const QByteArray request = "GET " + source.proxyUrl().path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < clientsCount; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        // Qt takes one byte from the system and then stops reading, so the receive window fills
        // and the proxy's writes stall.
        socket->setReadBufferSize(1);
        QTcpSocket *raw = socket.get();
        // The connects do not block; each request goes out from the event loop once its socket is
        // up, so all 200 overlap.
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw, request] { raw->write(request); });
        raw->connectToHost(QHostAddress::LocalHost, source.proxyUrl().port());
        // The vector keeps the sockets open until the function returns, so both figures are read
        // with the clients still there.
        clients.push_back(std::move(socket));
    }
    (void)waitUntil([] { return false; }, 3000);
    // These clients never finish, so the wait before this is a fixed three seconds and not a
    // condition.
    print(QStringLiteral("memory_200_idle_clients_growth"), rss.growthMb(), QStringLiteral("MB"));
    print(QStringLiteral("memory_200_idle_clients_open_connections"), proxy.openConnections(),
          QStringLiteral("connections"));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setAppLocale(AppLocale::Zh);
    const QStringList args = app.arguments();
    // The child mode that memory() starts. It comes before the benches, so a child never runs
    // them.
    if (args.size() >= 3 && args[1] == QLatin1String("--origin")) {
        StreamingOrigin origin(args[2].toLongLong());
        if (!origin.listen())
            return 1;
        std::printf("%d\n", origin.port());
        // The parent waits at most 5 s for this line; unflushed, it would stay in the pipe's
        // buffer while exec() runs.
        std::fflush(stdout);
        return app.exec();
    }
    // Sends the standard paths to Qt's test locations, before any bench can use the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // "playback_bench idle" runs only the idle-client figure.
    if (!args.contains(QLatin1String("idle"))) {
        firstAudio();
        throughput();
        // Two sizes show whether memory follows the song: if whole songs were held, three of them
        // would add up to 288 MB more in the second run.
        memory(32LL * 1024 * 1024);
        memory(128LL * 1024 * 1024);
    }
    idleClients();
    return 0;
}
