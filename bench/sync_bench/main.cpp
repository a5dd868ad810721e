// sync_bench: a forced synchronisation into an empty store, timed by phase.
//
//   sync_bench                      fake Subsonic server on loopback (100,000 songs)
//   sync_bench --server URL --kind subsonic|navidrome|jellyfin|emby|audioStation
//              --user U --password P [--data DIR]
//   sync_bench --start-supysonic [--tracks N]   the tests' supysonic with its token front
//
// Prints one "name: value unit" a line.
#include "core/Clock.h"
#include "core/Enums.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/MemoryCredentialBackend.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApiRegistry.h"
#include "server/connection/ConnectionState.h"
#include "server/http/HttpClient.h"
#include "server/login/LoginFlow.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "server/sync/LibrarySync.h"
#include "support/RequestLog.h"
#include "support/SupysonicServer.h"
#include "support/SyncFakeSubsonic.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace lumora;

namespace {

// The highest memory use of the process so far, in MB: 204,800 kilobytes give 200. It is a
// high-water mark that never falls, so a later reading includes everything before it, the
// generated library of the fake server too.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Numbers get one decimal, counts too: 12 requests print as "12.0". An empty unit also drops the
// space before it, so no line ends in a blank. The flush lets a reader follow a long run through a
// pipe.
void line(const char *name, double value, const char *unit = "")
{
    std::printf("%s: %.1f%s%s\n", name, value, *unit ? " " : "", unit);
    std::fflush(stdout);
}

void line(const char *name, const QString &value)
{
    std::printf("%s: %s\n", name, qPrintable(value));
    std::fflush(stdout);
}

// The table name is joined into the statement because SQL cannot bind an identifier; callers pass
// fixed names only. Gives -1 when no row comes back, which keeps a failed count apart from an
// empty table.
int rows(const Database &db, const char *table)
{
    Statement st = db.prepare(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
    return st.next() ? int(st.integer(0)) : -1;
}

// The fake server on a thread of its own, as a real server is another
// process: its reply building must not count as the app's event-loop stall.
class FakeServerThread {
public:
    // m_context has no parent, as moveToThread requires. Once moved, calls queued to it run in the
    // event loop of m_thread, which is what run() relies on.
    FakeServerThread() : m_context(new QObject)
    {
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    // The order matters. The fake server is destroyed by a job on its own thread, and that job
    // needs the event loop still running, so it comes before quit(). After wait() the thread has
    // ended, and m_context can be deleted from here.
    ~FakeServerThread()
    {
        run([this] { fake.reset(); });
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    // Runs `job` on the server's thread and waits for it.
    template <typename Job>
    void run(Job job)
    {
        // The caller blocks until the job returns, so a job may capture the caller's locals by
        // reference. Calling run() from the server's own thread would deadlock.
        QMetaObject::invokeMethod(m_context, job, Qt::BlockingQueuedConnection);
    }

    std::unique_ptr<test::SyncFakeSubsonic> fake; // lives on the thread

private:
    QThread m_thread;
    // Receives the jobs of run(); owned here and deleted by hand once the thread has ended.
    QObject *m_context;
};

// The server's floor: the fewest, largest requests that fetch every song,
// album, artist and playlist, one after another, as the backend reads them.
QCoro::Task<qint64> serverFloorMs(ServerApi &api, int songs, int albums)
{
    QElapsedTimer timer;
    timer.start();
    // Asked for all that is left; a server that caps a page is asked again.
    for (int at = 0; at < songs;) {
        // With 1,000 songs and a server that caps a page at 500, the offsets asked are 0 and 500;
        // at 1,000 the loop ends. The offset moves by what arrived, not by what was asked.
        auto page = co_await api.getSongsPage(at, songs + 1, AlbumListType::title);
        // A failed or empty page would leave the offset where it is, so it must end the loop.
        if (!page || page->isEmpty())
            break;
        at += int(page->size());
    }
    for (int at = 0; at < albums;) {
        auto page = co_await api.getAlbumsPage(at, albums + 1, AlbumListType::recentAdd);
        if (!page || page->isEmpty())
            break;
        at += int(page->size());
    }
    // The content is dropped, here and for the playlist entries below: only the time until the
    // answer is there counts.
    auto artists = co_await api.getArtists();
    (void)artists;
    auto lists = co_await api.getPlaylists();
    // Without the list of playlists there is nothing to ask for, and the time so far is still
    // returned.
    if (lists)
        for (const SongList &list : lists.value()) {
            auto entries = co_await api.getPlaylistSongs(list.id);
            (void)entries;
        }
    co_return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"server", "Server address (default: a fake Subsonic server on loopback).", "url"});
    parser.addOption({"kind", "subsonic, navidrome, jellyfin, emby or audioStation.", "kind", "subsonic"});
    parser.addOption({"user", "User name.", "name", "bench"});
    parser.addOption({"password", "Password.", "password", "bench"});
    parser.addOption({"data", "Folder for the store (kept); default a temporary one.", "dir"});
    parser.addOption({"songs", "Songs of the fake server.", "n", "100000"});
    parser.addOption({"albums", "Albums of the fake server.", "n", "10000"});
    parser.addOption({"artists", "Artists of the fake server.", "n", "3000"});
    parser.addOption({"playlists", "Playlists of the fake server.", "n", "200"});
    parser.addOption({"playlist-songs", "Songs per playlist of the fake server.", "n", "50"});
    parser.addOption({"log", "Write the app log into the data folder."});
    parser.addOption({"start-supysonic", "Start the tests' supysonic server and use it."});
    parser.addOption({"tracks", "Tracks of the started supysonic library.", "n", "8"});
    // Handles --help and unknown options itself by ending the process.
    parser.process(app);

    // An unknown kind ends with code 2, whereas the failures further down end with 1.
    const auto kind = enumFromName<ServerKind>(parser.value("kind"));
    if (!kind) {
        std::fprintf(stderr, "unknown kind: %s\n", qPrintable(parser.value("kind")));
        return 2;
    }
    QTemporaryDir temp;
    // The temporary folder is removed when `temp` goes out of scope. It is declared before the
    // database objects, so they are destroyed first.
    const QString dataDir = parser.isSet("data") ? QDir(parser.value("data")).absolutePath() : temp.path();
    QDir().mkpath(dataDir);
    std::unique_ptr<Logger> logger;
    if (parser.isSet("log")) {
        logger = std::make_unique<Logger>(dataDir);
        installLogger(logger.get());
    }

    // The fake server, when no real one is named.
    std::unique_ptr<FakeServerThread> fakeThread;
    // Borrowed from fakeThread, and null when a real server is used; the steps at the end that
    // need the fake server test it.
    test::SyncFakeSubsonic *fake = nullptr;
    QString serverUrl = parser.value("server");
    QString user = parser.value("user");
    QString password = parser.value("password");
    std::unique_ptr<test::SupysonicServer> supysonic;
    // Replaces address, user and password, even those given by option. The address is then not
    // empty, so the fake server is not started. The kind is still the one from --kind.
    if (parser.isSet("start-supysonic")) {
        const QString reason = test::SupysonicServer::unavailableReason();
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "supysonic cannot run: %s\n", qPrintable(reason));
            return 1;
        }
        supysonic = std::make_unique<test::SupysonicServer>();
        supysonic->setTracks(test::SupysonicServer::generatedTracks(parser.value("tracks").toInt()));
        QElapsedTimer started;
        started.start();
        if (!supysonic->start(60000)) {
            std::fprintf(stderr, "supysonic: %s\n", qPrintable(supysonic->errorText()));
            return 1;
        }
        line("supysonic_start_ms", double(started.elapsed()), "ms");
        serverUrl = supysonic->url().toString();
        user = supysonic->userName();
        password = supysonic->password();
    }
    // Starts after supysonic is up, so total_wall_ms leaves that start out but includes generating
    // the fake library.
    QElapsedTimer wall;
    wall.start();
    if (serverUrl.isEmpty()) {
        fakeThread = std::make_unique<FakeServerThread>();
        bool listening = false;
        // Built and set listening in a job on the server's thread, so that its Qt objects belong
        // to that thread. The references captured here hold because run() waits.
        fakeThread->run([&] {
            fakeThread->fake = std::make_unique<test::SyncFakeSubsonic>(user, password);
            fake = fakeThread->fake.get();
            fake->setLibrary(test::FakeSubsonicLibrary::generate(
                parser.value("songs").toInt(), parser.value("albums").toInt(), parser.value("artists").toInt(),
                parser.value("playlists").toInt(), parser.value("playlist-songs").toInt(), 42, 3));
            listening = fake->listen();
        });
        if (!listening) {
            std::fprintf(stderr, "fake server did not start\n");
            return 1;
        }
        serverUrl = fake->baseUrl().toString();
        line("fake_library_ms", double(wall.elapsed()), "ms");
        // Taken before the store is opened. The peak after the sync can only be equal or higher,
        // so the difference is what the later steps added to it.
        line("fake_library_peak_rss", peakMb(), "MB");
    }
    line("server", serverUrl);
    line("data", dataDir);

    PreferenceStore preferences(QDir(dataDir).filePath("preferences.ini"));
    (void)preferences.open();
    CredentialStore credentials(std::make_unique<MemoryCredentialBackend>());
    QCoro::waitFor(credentials.load());
    SettingsStore settings(preferences, credentials);
    settings.loadAllSettings();
    Database db(dataDir);
    if (!db.open()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    // The kind is passed as a function that reads the settings, not as a value fixed here, because
    // the login comes later.
    LocalLibraryQueries library(db, [&settings] { return settings.serverConfig().apiType; });
    EventBus bus;
    QNetworkAccessManager network;

    ServerApiContext context;
    context.network = &network;
    context.loadLoginInfo = [&settings] { return settings.serverConfig().loginInfo.toVariantMap(); };
    // Writes to the same settings field that loadLoginInfo reads, as JSON, and saves the settings,
    // so the next load gets back what was stored last.
    context.saveLoginInfo = [&settings](const QVariantMap &info) {
        settings.serverConfig().loginInfo = QJsonObject::fromVariantMap(info);
        settings.saveServerConfig();
    };
    context.transcodeFormat = [&settings] { return settings.transformSettings().transcodeFormat; };
    ServerApiRegistry registry(context, [&settings] { return qint64(settings.serverConfig().apiType); });

    HttpClient shared(&network);
    shared.setTimeout(std::chrono::seconds(3));
    QuickConnectResolver quickConnect(QuickConnectResolver::postWith(shared), QuickConnectResolver::probeWith([&] {
        // std::ref keeps the lambda, whose return type is deduced, from returning a copy of the
        // server object.
        return std::ref(registry.serverApiFor(ServerKind::audioStation));
    }));

    // Used by both the connection and the login below. It refers to quickConnect, which is
    // declared before them and so outlives them.
    auto chooseAddress = [&quickConnect](QString id) { return quickConnect.chooseQuickConnectAddress(std::move(id)); };
    ConnectionState connection(ConnectionState::Services{
        .clock = Clock::system(),
        .bus = bus,
        .settings = settings,
        .currentApi = [&registry]() -> ServerApi & { return registry.serverApiFor(); },
        .chooseQuickConnectAddress = chooseAddress,
        .networkKind = [] { return NetworkKind::wifi; },
        .showWarningToast = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); },
    });
    // No playback side here: its caches are empty.
    LoginFlow login(LoginFlow::Services{
        .settings = settings,
        .library = library,
        .connection = connection,
        .apiFor = [&registry](ServerKind k) -> ServerApi & { return registry.serverApiFor(k); },
        .chooseQuickConnectAddress = chooseAddress,
        .clearCachedAudio = []() -> QCoro::Task<int> { co_return 0; },
        .clearDownloadTasks = []() -> QCoro::Task<int> { co_return 0; },
        .deleteCachedFilesOfSongs = [](QStringList) -> QCoro::Task<> { co_return; },
        .musicFolder = QDir(dataDir).filePath("songs"),
    });

    // Opened on the same folder as `db` and shared by both synchronisations below, the forced one
    // and the restart.
    DatabaseThread writer(dataDir);
    LibrarySync sync(LibrarySync::Services{Clock::system(), settings, library, bus,
                                           [&registry]() -> ServerApi & { return registry.serverApiFor(); },
                                           [] { return true; }},
                     writer);

    auto counter = std::make_shared<test::RequestLog>();
    // Attached before the login, so it records from the first request of this client. The list is
    // cleared before each measured sync, so each count covers its own phase.
    registry.serverApiFor(*kind).http().addInterceptor(counter);

    QElapsedTimer timer;
    timer.start();
    const LoginResult result = QCoro::waitFor(login.submitLogin({*kind, serverUrl, user, password})).result;
    line("login_ms", double(timer.elapsed()), "ms");
    line("login", enumName(result));
    if (result != LoginResult::success)
        return 1;

    // The longest stretch the event loop could not run a 5 ms timer.
    QElapsedTimer gapClock;
    // Never restarted, so the ticks, the ends of the stalls and the start of the sync are all on
    // one time line.
    gapClock.start();
    qint64 lastTick = 0, worstGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // The stalls past 30 ms, with when they ended, to find where they come from.
    QList<QPair<qint64, qint64>> stalls;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The gap includes the timer's own 5 ms, so a free loop shows about 5, not 0. With the
        // last tick at 100 and this one at 142, the gap is 42 and {142, 42} is kept as a stall.
        const qint64 gap = gapClock.elapsed() - lastTick;
        worstGap = std::max(worstGap, gap);
        lastTick = gapClock.elapsed();
        if (gap > 30)
            stalls.append({lastTick, gap});
    });
    counter->methods.clear();
    ticker.start();
    timer.restart();
    const qint64 syncStartedAt = gapClock.elapsed();
    // waitFor runs an event loop until the sync is done; the ticker fires in that loop, which is
    // how stalls are noticed.
    QCoro::waitFor(sync.syncLibraryFromServer(true));
    ticker.stop();
    const double syncMs = double(timer.elapsed());
    // A reference into `sync`. The restart below uses an object of its own, so this report still
    // describes the forced run when the exit code is chosen.
    const LibrarySync::Report &r = sync.lastReport();
    line("sync_ok", r.ok ? QStringLiteral("yes") : QStringLiteral("no: ") + r.failure);
    line("sync_wall_ms", syncMs, "ms");
    line("status_ms", double(r.statusMs), "ms");
    line("fetch_ms", double(r.fetchMs), "ms");
    line("song_fetch_ms", double(r.songFetchMs), "ms");
    line("album_fetch_ms", double(r.albumFetchMs), "ms");
    line("artist_fetch_ms", double(r.artistFetchMs), "ms");
    line("folder_ms", double(r.folderMs), "ms");
    line("stage_ms", double(r.stageMs), "ms");
    line("write_ms", double(r.writeMs), "ms");
    line("playlist_ms", double(r.playlistMs), "ms");
    line("worst_event_loop_gap_ms", double(worstGap), "ms");
    // Turned into time since the sync began: a stall that ended at 142, with the sync started at
    // 90, prints as ending at 52 ms.
    for (const auto &[at, gap] : std::as_const(stalls))
        std::printf("stall: %lld ms ending at %lld ms\n", qlonglong(gap), qlonglong(at - syncStartedAt));
    if (fake)
        line("fake_server_reply_ms", double(fake->serverNanos()) / 1e6, "ms");

    line("sync_peak_rss", peakMb(), "MB");
    line("song_paging", r.songPaging);
    line("album_paging", r.albumPaging);
    // Printed before the floor is measured, because those requests go through the same counter.
    line("sync_requests", double(counter->methods.size()));

    // The floor, measured beside the sync in the same run: once after it
    // (the server warm, as for the sync's later pages) and the ratio to it.
    if (r.ok) {
        // The totals come from the sync's own report, so the floor reads as many songs and albums
        // as the sync fetched.
        const qint64 floorMs = QCoro::waitFor(serverFloorMs(registry.serverApiFor(), r.songsFetched, r.albumsFetched));
        line("server_floor_ms", double(floorMs), "ms");
        // A sync of 3,000 ms over a floor of 1,500 ms gives 2.0. A floor of 0 ms prints 0.0
        // instead of dividing by zero.
        line("sync_to_floor_ratio", floorMs > 0 ? syncMs / double(floorMs) : 0.0);
    }

    // A restart with nothing changed on the server: a new synchronisation
    // object over the same store, not forced, as the home refresh starts it.
    if (r.ok) {
        LibrarySync restarted(LibrarySync::Services{Clock::system(), settings, library, bus,
                                                    [&registry]() -> ServerApi & { return registry.serverApiFor(); },
                                                    [] { return true; }},
                              writer);
        // Drops the requests of the floor measurement.
        counter->methods.clear();
        worstGap = 0;
        // Without this, the first tick would take all the time since the ticker last stopped, the
        // floor measurement included, for one gap.
        lastTick = gapClock.elapsed();
        ticker.start();
        timer.restart();
        QCoro::waitFor(restarted.syncLibraryFromServer(false));
        ticker.stop();
        line("restart_sync_ok", restarted.lastReport().ok ? QStringLiteral("yes") : restarted.lastReport().failure);
        line("restart_sync_ms", double(timer.elapsed()), "ms");
        line("restart_requests", double(counter->methods.size()));
        // The recorded requests on one line, which shows what an unchanged server was still asked.
        line("restart_asked", counter->methods.join(QLatin1Char(' ')));
        line("restart_up_to_date", restarted.lastReport().upToDate ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    // What the sort keys alone cost: once in the backend's mapping and once
    // more when a row is written, for every song of the fake library.
    if (fake) {
        QElapsedTimer keys;
        keys.start();
        for (const auto &s : std::as_const(fake->library().songs)) {
            // A new Song each time, so no sort letters are left over from the one before; creating
            // it and copying the three texts is part of the time.
            Song song;
            song.title = s.title;
            song.artist = s.artist;
            song.album = s.album;
            song.fillSortLetters();
        }
        line("sort_keys_once_ms", double(keys.elapsed()), "ms");
    }

    for (const char *table : {"song", "album", "artist", "folder", "song_list", "song_list_relation", "local_song"})
        line((QByteArray("rows_") + table).constData(), double(rows(db, table)));
    line("total_wall_ms", double(wall.elapsed()), "ms");
    // The logger is destroyed when main returns, after the objects declared later than it. Taking
    // it out first means nothing logs to it while they shut down.
    installLogger(nullptr);
    // Only the forced sync decides the exit code; the restart's result is just printed.
    return r.ok ? 0 : 1;
}
