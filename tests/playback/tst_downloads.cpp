// The download queue over a real store in a temporary folder, against
// loopback origins that answer as Subsonic and Jellyfin stream endpoints do.
#include "DownloadRig.h"
#include "core/EventBus.h"
#include "core/Texts.h"
#include "core/library/LibraryEvents.h"
#include "playback/downloads/DownloadFileNames.h"
#include "playback/downloads/DownloadQueue.h"
#include "server/http/HttpClient.h"
#include "server/sync/BackgroundTaskEvent.h"
#include "support/FakeClock.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Fills the buffer with a pattern that depends only on size and seed, so a file can be compared
// byte for byte. The offset stays within 0 to 25: with 'a', index 0 gives 'a' and index 1 gives
// 'h'. The i / 251 term shifts the pattern by one every 251 bytes; without it the bytes would
// repeat every 26, and a lost or doubled piece could go unseen.
QByteArray audioBytes(qsizetype size, char seed = 'a')
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(seed + (i * 7 + i / 251) % 26);
    return data;
}

// Without a length the header is left out altogether, which is how these tests play a server that
// does not know the size yet. The automatic length is off so that the one written here is the only
// one.
FakeResponse headWithLength(std::optional<qint64> length)
{
    FakeResponse r;
    r.sendContentLength = false;
    r.header("Content-Type", "audio/mpeg");
    if (length)
        r.header("Content-Length", QByteArray::number(*length));
    return r;
}

// With withLength false the client learns the size only when the body ends.
FakeResponse body(const QByteArray &data, bool withLength = true)
{
    FakeResponse r;
    r.header("Content-Type", "audio/mpeg");
    r.body = data;
    r.sendContentLength = withLength;
    return r;
}

// The server kind can be set per test; makeQueue() sets it before the queue exists, so the queue
// sees one kind for its whole life.
class DownloadFakeApi : public PlaybackFakeApi {
public:
    ServerKind serverKind = ServerKind::subsonic;
    ServerKind kind() const override { return serverKind; }
};

} // namespace

class DownloadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DownloadRig> m_rig;
    // These four point into m_rig. init() sets them again for each test, and they must not be used
    // once cleanup() has dropped the rig.
    LogCapture *m_log = nullptr;
    PlaybackWorld *m_world = nullptr;
    FakeClock *m_clock = nullptr;
    EventBus *m_bus = nullptr;
    std::unique_ptr<FakeHttpServer> m_origin;
    std::unique_ptr<DownloadFakeApi> m_api;
    std::unique_ptr<DownloadQueue> m_queue;
    // What the origin serves per song id.
    QHash<QString, QByteArray> m_files;
    // Task events in order of arrival, so last() is the newest progress. They come through the
    // bus, so call deliverPosts() or waitIdle() before checking them.
    QList<DownloadTask> m_progress;
    QList<BackgroundTaskEvent> m_states;
    // The song id the queue is told is playing; nullopt means nothing plays.
    std::optional<QString> m_playing;
    QList<Song> m_playingDownloaded;
    // The queue's callbacks read this and m_network at the time of the call, so a test can change
    // them without building a new queue.
    bool m_online = true;
    NetworkKind m_network = NetworkKind::wifi;

    QString musicFolder() const { return m_rig->musicFolder(); }
    QString partialFolder() const { return m_rig->partialFolder(); }

    // Can be called again in the middle of a test. The old queue goes first because its currentApi
    // callback reads m_api, which is replaced next. The services come from the same rig, so stored
    // tasks outlive the queue.
    void makeQueue(ServerKind kind = ServerKind::subsonic)
    {
        m_queue.reset();
        m_api = std::make_unique<DownloadFakeApi>();
        m_api->serverKind = kind;
        m_api->origin = m_origin->baseUrl();
        DownloadQueue::Services s = m_rig->services();
        s.currentApi = [this] { return static_cast<ServerApi *>(m_api.get()); };
        s.isOnline = [this] { return m_online; };
        s.networkKind = [this] { return m_network; };
        s.currentQueueSongId = [this] { return m_playing; };
        s.currentSongDownloaded = [this](const Song &song) { m_playingDownloaded << song; };
        m_queue = std::make_unique<DownloadQueue>(std::move(s));
    }

    // Serves m_files on /rest/stream: HEAD with the length, GET with the body.
    void serveFiles()
    {
        // The handler looks in m_files when a request arrives, so songs added after this call are
        // served too. An unknown id gets a 404.
        m_origin->route(QStringLiteral("/rest/stream"), [this](const FakeRequest &r) {
            const QString id = r.queryValue(QStringLiteral("id"));
            if (!m_files.contains(id))
                return FakeResponse::text(404, "not found");
            if (r.method == "HEAD")
                return headWithLength(m_files.value(id).size());
            return body(m_files.value(id));
        });
    }

    // Runs the coroutine to its end and returns how many tasks were really added, or -1 if no
    // answer came within 5 seconds. It waits for the enqueueing only; follow with waitIdle() to
    // wait for the downloads.
    int enqueue(const QList<Song> &songs, AudioQuality quality = AudioQuality::origin)
    {
        std::optional<int> n;
        // The closure is kept in a variable because the coroutine reaches its captures through it;
        // a temporary would be gone before the coroutine resumes.
        auto run = [&]() -> QCoro::Task<> { n = co_await m_queue->enqueueDownloads(songs, quality); };
        auto t = run();
        // QVERIFY returns without a value when it fails, which does not compile in a function
        // returning int, so it sits in a lambda of its own. The failure is recorded and the
        // function goes on to return -1.
        [&] { QVERIFY(QTest::qWaitFor([&] { return n.has_value(); }, 5000)); }();
        deliverPosts();
        return n.value_or(-1);
    }
    // Only starts the pass. The task handle is dropped here and the coroutine runs on, so callers
    // wait with waitIdle().
    void refresh()
    {
        auto t = m_queue->refreshDownloadQueue();
        Q_UNUSED(t);
    }
    // Waits until the worker stopped and no task waits (moving the fake clock on).
    // Lets the bus hand out what was posted so far.
    static void deliverPosts()
    {
        // Handlers run in one round may post again; the further rounds give such follow-ups a
        // turn.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Returns false if the worker still runs after ms of real time. Paused and failed tasks may
    // remain when it returns true, as only the worker is looked at.
    bool waitIdle(int ms = 20000)
    {
        const bool idle = QTest::qWaitFor(
            [&] {
                // The worker's pauses run on the fake clock and nothing else moves it during this
                // wait. Without the one-second steps a sleeping worker would never wake and the
                // wait would time out.
                if (m_clock->sleepers() > 0)
                    m_clock->advance(1s);
                return !m_queue->workerRunning();
            },
            ms);
        // The last events may still be undelivered when the worker stops; the tests look at
        // m_states and m_progress right after this.
        deliverPosts();
        return idle;
    }
    // Puts the song into the library and its bytes into m_files under the same id, so the id in a
    // stream request finds the right body.
    Song addSong(const QString &id, const QString &title, const QByteArray &data, const QString &suffix = "mp3")
    {
        Song s = makeSong(id, 200, suffix);
        s.title = title;
        s.artist.clear(); // the file is named by the title alone
        m_world->addSongs({s});
        m_files.insert(id, data);
        return s;
    }
    // Hidden files are listed too, so a leftover with a leading dot also breaks the checks for an
    // empty folder.
    QStringList partialFiles() const { return QDir(partialFolder()).entryList(QDir::Files | QDir::Hidden); }
    QStringList musicFiles() const { return QDir(musicFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private Q_SLOTS:
    // A proxy set on the machine could otherwise catch the loopback requests.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // Qt Test runs this before every test function and every data row, so each starts with an
    // empty store and empty folders of its own.
    void init()
    {
        // The tests search the log for Chinese texts, so the language must be fixed before
        // anything is logged.
        setAppLocale(AppLocale::Zh);
        m_rig = std::make_unique<DownloadRig>();
        m_log = &m_rig->log;
        m_world = &m_rig->world;
        m_clock = &m_rig->clock;
        m_bus = &m_rig->bus;
        m_origin = std::make_unique<FakeHttpServer>();
        // Must come before makeQueue(), which copies the server's base address into the api.
        QVERIFY(m_origin->listen());
        m_files.clear();
        m_progress.clear();
        m_states.clear();
        m_playing.reset();
        m_playingDownloaded.clear();
        m_online = true;
        m_network = NetworkKind::wifi;
        // Subscribed before the queue is made, so no event of the queue is missed.
        m_bus->subscribe<DownloadTask>(this, [this](const DownloadTask &t) { m_progress << t; });
        m_bus->subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent &e) { m_states << e; });
        makeQueue();
    }
    // Drops things in the order of use: the queue first, as its callbacks reach m_api and its
    // requests go to m_origin, and the rig with the store and the bus last.
    void cleanup()
    {
        m_queue.reset();
        m_origin.reset();
        m_api.reset();
        m_rig.reset();
    }

    void storeOperations()
    {
        DownloadTaskStore &store = m_queue->store();
        auto task = [](const QString &id, qint64 created, DownloadStatus status) {
            DownloadTask t;
            t.id = id;
            t.title = id;
            t.suffix = QStringLiteral("mp3");
            t.createTime = QDateTime::fromMSecsSinceEpoch(created);
            t.downloadStatus = status;
            return t;
        };
        // The tasks go in out of order and the oldest one is paused, so the checks below can tell
        // age and status apart.
        QCOMPARE(
            store.insertDownloadTasks({task("b", 20, DownloadStatus::pending), task("a", 10, DownloadStatus::pending),
                                       task("p", 5, DownloadStatus::paused)}),
            3);
        // A song with a task keeps it as it is; only really added rows count.
        QCOMPARE(
            store.insertDownloadTasks({task("a", 1, DownloadStatus::failed), task("c", 30, DownloadStatus::pending)}),
            1);
        QCOMPARE(store.countDownloadTasks(), 4);
        // Picks the oldest pending task: p was created at 5 but is paused, so a at 10 comes before
        // b at 20.
        QCOMPARE(store.nextPendingDownloadTask()->id, QStringLiteral("a"));
        // Still 10, not 1: the second insert changed nothing in the existing row.
        QCOMPARE(store.nextPendingDownloadTask()->createTime.toMSecsSinceEpoch(), 10);

        QStringList order;
        for (const DownloadTask &t : store.loadDownloadTasks())
            order << t.id;
        // p is the oldest and still comes last, so the list does not go by creation time alone.
        QCOMPARE(order, (QStringList{"a", "b", "c", "p"}));

        // With an id only that task is paused; the call without one below pauses all that wait.
        store.pauseDownloadTasks(QStringLiteral("a"));
        QCOMPARE(store.nextPendingDownloadTask()->id, QStringLiteral("b"));
        store.pauseDownloadTasks();
        QVERIFY(!store.nextPendingDownloadTask());
        QCOMPARE(store.countDownloadTasks(), 4); // paused tasks still count
        DownloadTask failed = task("c", 30, DownloadStatus::failed);
        failed.downloadUrl = QStringLiteral("x");
        QVERIFY(store.updateDownloadTask(failed));
        // An update of an unknown id reports false and adds no row, as the later count of 3
        // deletions confirms.
        QVERIFY(!store.updateDownloadTask(task("nobody", 1, DownloadStatus::failed)));
        // Resuming works on a failed task as well as on a paused one: c was set to failed just
        // above.
        store.resumeDownloadTasks(QStringLiteral("c"));
        QCOMPARE(store.nextPendingDownloadTask()->id, QStringLiteral("c"));
        store.resumeDownloadTasks();
        // With all tasks pending again, p at 5 is the oldest.
        QCOMPARE(store.nextPendingDownloadTask()->id, QStringLiteral("p"));
        // An id that looks like SQL is only a value.
        QVERIFY(!store.deleteDownloadTask(QStringLiteral("' OR 1=1 --")));
        QVERIFY(store.deleteDownloadTask(QStringLiteral("a")));
        QCOMPARE(store.deleteAllDownloadTasks(), 3);
        QCOMPARE(store.countDownloadTasks(), 0);
    }

    void taskTitles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("server file name") << "Music/Band/01 Song.flac"
                                          << "01 Song";
        QTest::newRow("backslashes") << "Music\\Band\\02 Tune.mp3"
                                     << "02 Tune";
        QTest::newRow("no path") << ""
                                 << "Band - Song";
        // With the separator at index 0 there is no folder part, and the title falls back to
        // artist and title.
        QTest::newRow("separator first only") << "/Song.mp3"
                                              << "Band - Song";
    }
    void taskTitles()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        Song s = makeSong(QStringLiteral("x"));
        s.artist = QStringLiteral("Band");
        s.title = QStringLiteral("Song");
        // For the empty row the path stays as makeSong() left it.
        if (!path.isEmpty())
            s.path = path;
        QCOMPARE(DownloadFileNames::taskTitle(s), title);
    }

    void fileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "T"
                               << "mp3"
                               << "T.mp3";
        QTest::newRow("slash") << "AC/DC - Back"
                               << "mp3"
                               << "AC_DC - Back.mp3";
        // Each slash turns into an underscore, giving ".._.._etc_passwd", and then the leading dot
        // does too, so the name is neither a path nor hidden.
        QTest::newRow("parent") << "../../etc/passwd"
                                << "mp3"
                                << "_._.._etc_passwd.mp3";
        // The first dot becomes an underscore and the second stays: "_." plus ".flac".
        QTest::newRow("dot dot") << ".."
                                 << "flac"
                                 << "_..flac";
        QTest::newRow("windows chars") << "a:b*c?\"<>|"
                                       << "mp3"
                                       << "a_b_c_____.mp3";
        QTest::newRow("control") << QString("a\nb\tc") << "mp3"
                                 << "a_b_c.mp3";
        // A suffix that is not a plain extension is replaced by mp3 rather than cleaned up
        // character by character.
        QTest::newRow("bad suffix") << "T"
                                    << "../x"
                                    << "T.mp3";
    }
    void fileNamesStayInTheFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        const QString path = DownloadFileNames::uniqueDownloadPath(musicFolder(), title, suffix);
        QCOMPARE(QFileInfo(path).fileName(), name);
        // Checks the folder as well as the name: a separator that got through would change the
        // folder, while fileName() alone could still look right.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(musicFolder()).absolutePath());
    }

    void fileNamesCountAndFit()
    {
        QDir().mkpath(musicFolder());
        const QString first = DownloadFileNames::uniqueDownloadPath(musicFolder(), "T", "mp3");
        // The path function only looks for a free name and does not create the file. The counter
        // moves on because the file now exists on disk.
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = DownloadFileNames::uniqueDownloadPath(musicFolder(), "T", "mp3");
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("T (2).mp3"));
        QFile(second).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(DownloadFileNames::uniqueDownloadPath(musicFolder(), "T", "mp3")).fileName(),
                 QStringLiteral("T (3).mp3"));

        // 200 three-byte characters: cut at a character boundary to 255 bytes.
        const QString longTitle(200, QChar(0x4e2d));
        const QString name =
            QFileInfo(DownloadFileNames::uniqueDownloadPath(musicFolder(), longTitle, "flac")).fileName();
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(name.endsWith(QStringLiteral(".flac")));
        // The suffix ".flac" takes 5 of the 255 bytes. The other 250 hold 83 whole characters of 3
        // bytes, 249 in all, so the name is 88 characters and 254 bytes long.
        QCOMPARE(name.size(), 83 + 5);
        // The file system has to accept the name too, not only the arithmetic.
        QVERIFY(QFile(QDir(musicFolder()).filePath(name)).open(QIODevice::WriteOnly));
    }

    void downloadsOldestFirstByteIdentical()
    {
        // Two songs share the title T but have different seeds and sizes, so swapped contents
        // would show in the comparison below.
        const Song a = addSong("a", "T", audioBytes(300000, 'a'));
        const Song b = addSong("b", "T", audioBytes(120000, 'k'));
        const Song c = addSong("c", "Other", audioBytes(1000, 'q'), "flac");
        serveFiles();
        QCOMPARE(enqueue({a, b}), 2);
        // Gives c a later creation time than a and b.
        m_clock->advance(1ms);
        QCOMPARE(enqueue({c, a}), 1); // a already has a task
        QVERIFY(waitIdle());

        // Sorted by name, "T (2).mp3" comes before "T.mp3" because a space sorts before a dot. The
        // plain name went to a, which was downloaded first.
        QCOMPARE(musicFiles(), (QStringList{"Other.flac", "T (2).mp3", "T.mp3"}));
        QDir music(musicFolder());
        auto read = [&](const QString &name) {
            QFile f(music.filePath(name));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        QCOMPARE(read("T.mp3"), m_files.value("a"));
        QCOMPARE(read("T (2).mp3"), m_files.value("b"));
        QCOMPARE(read("Other.flac"), m_files.value("c"));
        // A finished task is removed from the store, not kept with a done status.
        QCOMPARE(m_queue->store().countDownloadTasks(), 0);
        QVERIFY(partialFiles().isEmpty());

        // Loaded afresh from the library, to see that the path was stored there and not only set
        // on a copy.
        const auto song = m_world->library->loadSongById("a");
        QVERIFY(song && song->localInfo && song->localInfo->cachedFilePath);
        QCOMPARE(*song->localInfo->cachedFilePath, music.filePath("T.mp3"));
        // A downloaded song is not queued again.
        QCOMPARE(enqueue({*song}), 0);

        // The last queue state is idle and started flags followed the worker.
        QVERIFY(!m_states.isEmpty());
        QCOMPARE(m_states.last().kind, BackgroundTaskKind::downloadAudio);
        QCOMPARE(m_states.last().busy, false);
        QCOMPARE(m_states.last().route, std::optional<QString>("/downloads"));
        QVERIFY(m_log->text().contains(QStringLiteral("没有等待中的下载任务")));
        // Stream requests went out with the origin quality's raw format.
        for (const FakeRequest &r : m_origin->requestsTo("/rest/stream"))
            QCOMPARE(r.queryValue("format"), QStringLiteral("raw"));
    }

    void probeWaitsForTheTranscoder()
    {
        const QByteArray data = audioBytes(4000000, 'c');
        const Song s = addSong("t", "Slow", data);
        int heads = 0;
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &r) {
            // Heads 1 to 3 get no length and the fourth gets the full size, so exactly four probes
            // are expected. waitIdle() moves the clock through the pauses between them.
            if (r.method == "HEAD")
                return headWithLength(++heads > 3 ? std::optional<qint64>(data.size()) : std::nullopt);
            return body(data);
        });
        QCOMPARE(enqueue({s}, AudioQuality::high), 1);
        QVERIFY(waitIdle());
        QCOMPARE(heads, 4);
        // Posted with no length while the server transcodes, then with it.
        int waits = 0;
        for (const DownloadTask &t : m_progress)
            if (t.downloadStatus == DownloadStatus::downloading && t.totalBytes == 0)
                ++waits;
        // At least three, one for each probe without a length; further events with a total of 0
        // are allowed.
        QVERIFY(waits >= 3);
        QCOMPARE(m_progress.last().totalBytes, qint64(4000000));
        QCOMPARE(QFileInfo(QDir(musicFolder()).filePath("Slow.mp3")).size(), qint64(4000000));
    }

    void rawWithoutLengthDownloadsAtOnce()
    {
        const Song s = addSong("r", "Raw", audioBytes(5000));
        int heads = 0;
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &r) {
            if (r.method == "HEAD") {
                ++heads;
                return headWithLength(std::nullopt);
            }
            return body(m_files.value("r"), false);
        });
        enqueue({s}, AudioQuality::origin);
        QVERIFY(waitIdle());
        // At origin quality a missing length is no reason to ask again: one HEAD, a log line, then
        // the GET.
        QCOMPARE(heads, 1);
        QVERIFY(m_log->text().contains(QStringLiteral("「Raw」资源准备失败")));
        QCOMPARE(QFileInfo(QDir(musicFolder()).filePath("Raw.mp3")).size(), qint64(5000));
        // No length from the server: the total is -1.
        QCOMPARE(m_progress.last().totalBytes, qint64(-1));
    }

    void redirectToAnotherHostGetsNoServerHeaders()
    {
        FakeHttpServer other;
        QVERIFY(other.listen());
        const QByteArray data = audioBytes(7000);
        other.route(QStringLiteral("/files/song.mp3"), [&](const FakeRequest &r) {
            return r.method == "HEAD" ? headWithLength(data.size()) : body(data);
        });
        const Song s = addSong("x", "Moved", data);
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &) {
            FakeResponse r;
            r.status = 302;
            r.header("Location", other.baseUrl().resolved(QUrl("files/song.mp3?sig=1")).toEncoded());
            return r;
        });
        enqueue({s});
        QVERIFY(waitIdle());
        QCOMPARE(QFileInfo(QDir(musicFolder()).filePath("Moved.mp3")).size(), qint64(7000));
        // Without this the loop below would pass on an empty list.
        QVERIFY(!other.requests().isEmpty());
        for (const FakeRequest &r : other.requests())
            QVERIFY2(r.header("authorization").isEmpty(), r.method.constData());
        // Only the first HEAD went to the server; the rest to the new place.
        QCOMPARE(m_origin->requests().size(), 1);
        // Shows that the header is sent to the server itself, so its absence at the other host
        // means it was left out there.
        QVERIFY(!m_origin->requests().first().header("authorization").isEmpty());
        QVERIFY(m_log->text().contains(QStringLiteral("重定向资源：")));
        // No log line carries a query (the login is in the stream query).
        QVERIFY(!m_log->text().contains(QStringLiteral("secret-token")));
        QVERIFY(!m_log->text().contains(QStringLiteral("sig=1")));
    }

    // The two rows fail at different points: in one the HEAD succeeds and the body breaks off, in
    // the other both HEAD and GET answer 500.
    void failuresLeaveNoFileAndResumeDownloadsWhole_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut mid-body") << true;
        QTest::newRow("HTTP 500") << false;
    }
    void failuresLeaveNoFileAndResumeDownloadsWhole()
    {
        QFETCH(bool, cut);
        const QByteArray data = audioBytes(200000);
        const Song s = addSong("f", "Flaky", data);
        // The route reads this by reference; setting it to false later repairs the server for the
        // second try.
        bool broken = true;
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &r) {
            if (r.method == "HEAD")
                return broken && !cut ? FakeResponse::text(500, "boom") : headWithLength(data.size());
            if (!broken)
                return body(data);
            if (!cut)
                return FakeResponse::text(500, "boom");
            FakeResponse b = body(data);
            // The header promises 200000 bytes but the connection ends after 50000, so the client
            // can tell that the body is incomplete.
            b.cutAfter = 50000;
            return b;
        });
        enqueue({s});
        QVERIFY(waitIdle());
        auto rows = m_queue->store().loadDownloadTasks();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().downloadStatus, DownloadStatus::failed);
        // The stored address holds no login.
        QVERIFY(!rows.first().downloadUrl.isEmpty());
        QVERIFY(!rows.first().downloadUrl.contains("secret-token"));
        QVERIFY(!rows.first().downloadUrl.contains("u=user"));
        QVERIFY(musicFiles().isEmpty());
        QVERIFY(partialFiles().isEmpty());
        QVERIFY(m_log->text().contains(QStringLiteral("下载歌曲失败：")));
        QVERIFY(!m_log->text().contains(QStringLiteral("secret-token")));
        // A failed task waits for the user: the queue tells it is at rest.
        QCOMPARE(m_states.last().busy, false);
        // The failed task is still counted although the queue is not busy.
        QCOMPARE(m_states.last().count, 1);

        broken = false;
        // Only puts the row back to pending; the refresh after it starts the worker.
        m_queue->store().resumeDownloadTasks(QStringLiteral("f"));
        refresh();
        QVERIFY(waitIdle());
        QCOMPARE(musicFiles(), QStringList{"Flaky.mp3"}); // never "Flaky (2).mp3"
        QCOMPARE(QFileInfo(QDir(musicFolder()).filePath("Flaky.mp3")).size(), qint64(data.size()));
        QCOMPARE(m_queue->store().countDownloadTasks(), 0);
    }

    void jellyfinIsNotProbed()
    {
        // Only the reported kind changes. The stream addresses stay under /rest/stream, so
        // serveFiles() works here as well.
        makeQueue(ServerKind::jellyfin);
        const Song s = addSong("j", "Jelly", audioBytes(3000));
        serveFiles();
        enqueue({s});
        QVERIFY(waitIdle());
        for (const FakeRequest &r : m_origin->requests())
            QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(musicFiles(), QStringList{"Jelly.mp3"});
    }

    void pauseStopsTheDownloadWithoutFailingIt()
    {
        const QByteArray slow = audioBytes(400000);
        const Song s1 = addSong("p1", "First", slow);
        m_clock->advance(1ms);
        const Song s2 = addSong("p2", "Second", audioBytes(2000));
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &r) {
            const QString id = r.queryValue("id");
            if (r.method == "HEAD")
                return headWithLength(m_files.value(id).size());
            FakeResponse b = body(m_files.value(id));
            if (id == QLatin1String("p1")) {
                // 400000 bytes in pieces of 4000 make 100 pieces, 20 ms apart: about two seconds,
                // long enough to stop the download midway.
                b.chunkSize = 4000;
                b.chunkDelayMs = 20;
            }
            return b;
        });
        enqueue({s1});
        // Makes p1 the older task, so it is the one downloading when the pause comes.
        m_clock->advance(1ms);
        enqueue({s2});
        // Waits until bytes have arrived, so that the cancel hits a running transfer and not the
        // probe.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !m_progress.isEmpty() && m_progress.last().id == "p1" && m_progress.last().downloadedBytes > 0;
            },
            10000));
        // As the downloads page does: pause the row, stop its download.
        m_queue->store().pauseDownloadTasks(QStringLiteral("p1"));
        m_queue->cancelCurrentDownload();
        QVERIFY(!m_queue->workerRunning());
        // Real time in which a worker that wrongly carried on would start on the second song.
        QTest::qWait(100);
        QCOMPARE(m_queue->store().loadDownloadTasks().size(), 2);
        // The cancelled pass went no further: the second song waits for a refresh.
        QVERIFY(musicFiles().isEmpty());
        refresh();
        QVERIFY(waitIdle());
        const auto rows = m_queue->store().loadDownloadTasks();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, QStringLiteral("p1"));
        QCOMPARE(rows.first().downloadStatus, DownloadStatus::paused);
        QCOMPARE(musicFiles(), QStringList{"Second.mp3"});
        QVERIFY(partialFiles().isEmpty());
    }

    void aRestartCarriesOn()
    {
        const Song s = addSong("r1", "Again", audioBytes(9000));
        serveFiles();
        m_online = false;
        QCOMPARE(enqueue({s}), 1);
        QVERIFY(!m_queue->workerRunning()); // offline: tasks wait
        // Busy because a task waits, yet not started because no worker runs.
        QCOMPARE(m_states.last().busy, true);
        QCOMPARE(m_states.last().started, false);
        QCOMPARE(m_states.last().count, 1);

        // The next start of the app: a new queue over the same file.
        m_online = true;
        // The rows in the store are all that the new queue takes over from the old one.
        makeQueue();
        refresh();
        QVERIFY(waitIdle());
        QCOMPARE(musicFiles(), QStringList{"Again.mp3"});
    }

    void playingSongAndGoneSong()
    {
        const Song s = addSong("now", "Now", audioBytes(3000));
        m_playing = QStringLiteral("now");
        serveFiles();
        enqueue({s});
        QVERIFY(waitIdle());
        QCOMPARE(m_playingDownloaded.size(), 1);
        QVERIFY(m_playingDownloaded.first().localInfo->cachedFilePath->endsWith("Now.mp3"));

        // A song that left the library: its task ends, its file stays.
        const Song gone = makeSong("gone");
        m_files.insert("gone", audioBytes(1000));
        enqueue({gone});
        QVERIFY(waitIdle());
        QCOMPARE(m_queue->store().countDownloadTasks(), 0);
        QVERIFY(musicFiles().contains(QStringLiteral("Artist - Title gone.mp3")));
        QVERIFY(m_log->text().contains(QStringLiteral("文件保留")));
    }

    void thePlayingTrackAdoptsItsFile()
    {
        FakeBackendPlayer player(*m_world, m_clock);
        QVERIFY(player.start());
        player.queueSongs(2, 0);
        Song s0 = *m_world->library->loadSongById("s0");
        s0.localInfo = LocalSongInfo("s0");
        s0.localInfo->cachedFilePath = QStringLiteral("/music/s0.mp3");
        // The count before the change; an equal count afterwards shows that playback was not
        // started anew.
        const int plays = player.backend->plays;
        QList<std::optional<QString>> shown;
        connect(player.controller.get(), &PlayerController::currentTrackChanged, this,
                [&](const std::optional<PlayableTrack> &t) { shown << (t ? t->cachedFilePath : std::nullopt); });
        adoptDownloadedFile(*player.controller, s0);
        QCOMPARE(player.controller->currentTrack()->cachedFilePath, std::optional<QString>("/music/s0.mp3"));
        // The views hear of it (the header's downloaded mark).
        QCOMPARE(shown, (QList<std::optional<QString>>{QStringLiteral("/music/s0.mp3")}));
        QCOMPARE(player.backend->plays, plays); // not restarted
        // The other queue entry keeps having no file: only the track that matches the song is
        // changed.
        QVERIFY(!player.controller->queue()->items[1].cachedFilePath);
    }

    void autoDownloadFavourites()
    {
        Song starred = addSong("st", "Star", audioBytes(100));
        starred.starred = QDateTime::currentDateTime();
        // addSong() stored the row without the star, so it is stored again with it.
        m_world->addSongs({starred});
        // Neither starred nor in the list; it must not be queued, which the count of 2 shows.
        addSong("plain", "Plain", audioBytes(100));
        const Song inList = addSong("pl", "Listed", audioBytes(100));
        SongList list;
        list.id = QStringLiteral("42");
        list.name = QStringLiteral("Mix");
        m_world->library->saveSongListRow(list);
        SongListRelation rel;
        rel.songListId = QStringLiteral("42");
        rel.songId = inList.id;
        rel.removeId = QStringLiteral("0");
        m_world->library->insertSongListRelations({rel});

        auto &transform = m_world->settings.settings().transformSettings();
        // The first entry selects the starred songs; the second names a list as name=id and
        // matches the list with id 42.
        transform.autoDownloadSongTypes = QStringList{"starred_music", "Mix=42"};
        transform.autoDownloadAudioQuality = AudioQuality::low;
        m_online = false; // keep the rows to look at

        m_network = NetworkKind::mobile;
        auto t1 = m_queue->autoDownloadFavourites();
        // Waits for the call to finish, as a count of 0 would prove nothing while it still runs.
        QVERIFY(QTest::qWaitFor([&] { return t1.isReady(); }, 2000));
        QCOMPARE(m_queue->store().countDownloadTasks(), 0);
        QVERIFY(m_log->text().contains(QStringLiteral("当前为移动网络，跳过自动下载")));

        m_network = NetworkKind::wifi;
        auto t2 = m_queue->autoDownloadFavourites();
        QVERIFY(QTest::qWaitFor([&] { return m_queue->store().countDownloadTasks() == 2; }, 2000));
        QStringList ids;
        for (const DownloadTask &t : m_queue->store().loadDownloadTasks()) {
            ids << t.id;
            QCOMPARE(t.quality, AudioQuality::low);
            QCOMPARE(t.suffix, QStringLiteral("mp3"));
        }
        // Sorted because only the set of chosen songs matters here, not their order in the queue.
        ids.sort();
        QCOMPARE(ids, (QStringList{"pl", "st"}));
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for network and timers
// without needing a display.
QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
