#include "core/db/Statement.h"
#include "server/sync/SongFolders.h"
#include "support/EventLoopChecker.h"
#include "support/FakeClock.h"
#include "support/SyncFakeServerApi.h"
#include "support/LogCapture.h"
#include "support/SyncFakeSubsonic.h"
#include "support/SyncRig.h"
#include "server/sync/PagePolicy.h"

#include <QCoroTimer>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("p@ss word");

QStringList column(const Database &db, const QString &sql)
{
    QStringList out;
    Statement st = db.prepare(sql);
    while (st.next())
        out << (st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
    return out;
}

} // namespace

class TestSync : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncFakeSubsonic> m_server;
    std::unique_ptr<SyncRig> m_rig;
    std::unique_ptr<LogCapture> m_log;

    void freshRig()
    {
        m_rig = std::make_unique<SyncRig>();
        m_rig->connect(m_server->baseUrl(), kUser, kPassword);
    }
    // The scan status is for the server's admin only, as for most users.
    void refuseScanStatus()
    {
        m_server->setFault([](const FakeRequest &r) -> std::optional<FakeResponse> {
            if (SyncFakeSubsonic::methodOf(r) == "getScanStatus")
                return FakeResponse::xml("<?xml version=\"1.0\"?><subsonic-response status=\"failed\">"
                                         "<error code=\"50\" message=\"Admin only\"/></subsonic-response>");
            return std::nullopt;
        });
    }
    // A run that later steps build on: when it falls short, they would
    // test something else (a store left empty makes every next run look new).
    bool syncedOk(bool force)
    {
        m_rig->syncAll(force);
        const LibrarySync::Report &report = m_rig->sync->lastReport();
        if (!report.ok)
            qWarning("the run before the step failed: %s", qPrintable(report.failure));
        return report.ok;
    }

private Q_SLOTS:
    void init()
    {
        m_log = std::make_unique<LogCapture>();
        m_server = std::make_unique<SyncFakeSubsonic>(kUser, kPassword);
        QVERIFY(m_server->listen());
        // More than two windows of songs and albums; a third carry Chinese tags.
        m_server->setLibrary(FakeSubsonicLibrary::generate(2700, 600, 40, 6, 8));
        freshRig();
    }
    void cleanup()
    {
        m_rig.reset();
        m_server.reset();
        m_log.reset();
    }

    void foldersFromPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("parents");
        QTest::addColumn<QString>("lastSortKey");
        QTest::newRow("nested") << "music/A/B/x.mp3" << QStringList{"music", "music/A", "music/A/B"}
                                << QStringList{"", "music", "music/A"} << "B";
        QTest::newRow("top level file") << "x.mp3" << QStringList{"."} << QStringList{""} << ".";
        QTest::newRow("no path") << "" << QStringList{} << QStringList{} << "";
        QTest::newRow("backslashes") << "music\\Disc 2\\x.flac" << QStringList{"music", "music/Disc 2"}
                                     << QStringList{"", "music"} << "DISC 00002";
        QTest::newRow("absolute") << "/srv/x.mp3" << QStringList{"/", "/srv"} << QStringList{"", "/"} << "SRV";
        QTest::newRow("chinese") << "歌曲/周杰伦/x.mp3" << QStringList{"歌曲", "歌曲/周杰伦"} << QStringList{"", "歌曲"}
                                 << "ZJL";
    }
    void foldersFromPaths()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, parents);
        const QList<MusicFolder> folders = foldersOfSongPath(path);
        QStringList gotIds, gotParents;
        for (const auto &f : folders) {
            gotIds << f.id;
            gotParents << f.parentId.value_or(QString());
            QCOMPARE(f.folderPath, f.id);
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotParents, parents);
        if (!folders.isEmpty())
            QTEST(folders.last().folderNameAlpha, "lastSortKey");
    }

    void forcedSyncCopiesEverything()
    {
        // Debug and sanitizer builds, with the server in this same loop: a
        // generous bound that still catches a store write of a whole
        // library in one go (the benchmark reports the release figure).
        // Counted in the loop thread's own running time, so a machine
        // loaded by other tests does not look like a stall.
        EventLoopChecker loop(1500, EventLoopChecker::Gap::threadCpu);
        m_rig->syncAll(true);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY2(loop.responsive(), qPrintable(QString::number(loop.worstGapMs())));
        const FakeSubsonicLibrary &lib = m_server->library();
        QCOMPARE(m_rig->count("song"), int(lib.songs.size()));
        QCOMPARE(m_rig->count("album"), int(lib.albums.size()));
        QCOMPARE(m_rig->count("artist"), int(lib.artists.size()));
        QCOMPARE(m_rig->count("song_list"), int(lib.playlists.size()));
        QCOMPARE(m_rig->count("song_list_relation"), int(lib.playlists.size()) * 8);
        // Every song has a folder id naming a stored folder.
        QCOMPARE(column(m_rig->db, "select count(*) from song where folder_id is null or folder_id not in "
                                   "(select _id from folder)"),
                 QStringList{"0"});
        QCOMPARE(column(m_rig->db, "select count(*) from folder where parent_id is null"), QStringList{"1"});
        // Subsonic playlist entries are removed by position.
        QCOMPARE(column(m_rig->db, "select remove_id from song_list_relation where song_list_id = 'pl-1' "
                                   "order by list_index"),
                 (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
        // Albums, artists and playlists carry this run's id; songs none.
        QCOMPARE(column(m_rig->db, "select count(distinct sync_id) from album"), QStringList{"1"});
        QCOMPARE(column(m_rig->db, "select length(sync_id) from artist limit 1"), QStringList{"10"});
        QCOMPARE(column(m_rig->db, "select count(*) from song where sync_id is not null"), QStringList{"0"});

        const DataFetchSettings &times = m_rig->settings.settings().dataFetchSettings();
        QVERIFY(times.lastFetchTimeOfSong && times.lastFetchTimeOfAlbum && times.lastFetchTimeOfArtist
                && times.lastFetchTimeOfSongList);
        QCOMPARE(m_rig->settings.settings().serverConfig().songCount, 2700);
        QVERIFY(!m_rig->library->runningSyncId());

        // Progress texts per window, and the run's start and end.
        QStringList texts;
        for (const auto &e : m_rig->eventsOf(BackgroundTaskKind::loadingSong))
            texts << (e.busy ? e.progressText.value_or("-") : QStringLiteral("done"));
        QCOMPARE(texts, (QStringList{"Syncing song data (0)", "Syncing song data (2500)", "Syncing song data (2700)",
                                     "done"}));
        const auto data = m_rig->eventsOf(BackgroundTaskKind::loadingData);
        QCOMPARE(data.size(), 2);
        QVERIFY(data.first().busy && !data.last().busy && !data.last().failure);
        QVERIFY(m_log->contains("服务器数据同步完成"));
        QVERIFY(m_log->contains("服务器歌曲数量：2700，本地歌曲数量：0"));
        // One large page alone, then a batch of them at once to time against
        // it; the list ends inside that batch.
        QStringList pages;
        const QString big = QString::number(PagePolicy::largePage);
        for (const auto &r : m_server->http().requests())
            if (SyncFakeSubsonic::methodOf(r) == "search2")
                pages << r.queryValue("songOffset") + "+" + r.queryValue("songCount");
        QStringList expected{"0+" + big};
        for (int i = 1; i <= PagePolicy::parallelPages; ++i)
            expected << QString::number(i * PagePolicy::largePage) + "+" + big;
        QCOMPARE(pages, expected);
    }

    void incrementalRunAddsNewSongs()
    {
        QVERIFY(syncedOk(false));
        QCOMPARE(m_rig->count("song"), 2700);
        // Keep some local data: it must survive.
        QVERIFY(m_rig->library->saveLocalSongInfo([] {
            LocalSongInfo info("so-7");
            info.savedLyrics = QStringLiteral("[00:01.00]la");
            return info;
        }()));
        auto more = FakeSubsonicLibrary::generate(3000, 600, 40, 6, 8).songs.mid(2700);
        m_server->library().songs.append(more);
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song"), 3000);
        QVERIFY(!m_rig->sync->lastReport().songPhaseForced);
        // 2700 local songs: the fetch starts at 2500, the last partial page.
        QStringList offsets;
        for (const auto &r : m_server->http().requests())
            if (SyncFakeSubsonic::methodOf(r) == "search2")
                offsets << r.queryValue("songOffset");
        // 500 found there: a short page, so one more tells whether it was a cap.
        QCOMPARE(offsets, (QStringList{"2500", "3000"}));
        QCOMPARE(m_rig->library->loadLocalSongInfo("so-7")->savedLyrics.value_or(QString()),
                 QStringLiteral("[00:01.00]la"));
    }

    void equalCountsStillSyncPlaylists()
    {
        QVERIFY(syncedOk(false));
        m_server->library().playlists[0].songIds = QStringList{"so-1", "so-2"};
        m_server->library().playlists[0].changed = QDateTime::currentDateTimeUtc();
        m_server->library().playlists.removeLast();
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_log->contains("服务端歌曲数量少于本地歌曲数量，无需同步"));
        for (const auto &r : m_server->http().requests())
            QVERIFY(SyncFakeSubsonic::methodOf(r) != "search2");
        QCOMPARE(m_rig->count("song_list"), 5);
        QCOMPARE(column(m_rig->db, "select song_id from song_list_relation where song_list_id = 'pl-0' "
                                   "order by list_index"),
                 (QStringList{"so-1", "so-2"}));
        QCOMPARE(column(m_rig->db, "select songCount from song_list where _id = 'pl-0'"), QStringList{"2"});
    }

    void songsDeletedOnServerAreRemoved()
    {
        QVERIFY(syncedOk(false));
        m_server->library().songs.remove(100, 50);
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(m_rig->count("song"), 2650);
        QCOMPARE(column(m_rig->db, "select count(*) from song where _id = 'so-120'"), QStringList{"0"});
    }

    void incrementalSyncOff()
    {
        m_rig->settings.settings().dataFetchSettings().incrementalSync = false;
        m_rig->syncAll(false);
        QVERIFY(m_log->contains("增量同步未开启，无需同步数据"));
        QCOMPARE(m_rig->count("song"), 0);
        QCOMPARE(m_rig->count("song_list"), 6);
    }

    void refusedWhenOfflineOrRunning()
    {
        m_rig->online = false;
        m_rig->syncAll(true);
        QVERIFY(!m_rig->sync->lastReport().ran);
        QVERIFY(m_rig->events.isEmpty());
        m_rig->online = true;
        auto first = m_rig->sync->syncLibraryFromServer(true);
        QVERIFY(m_rig->library->runningSyncId());
        m_rig->syncAll(true); // refused at once
        QCOMPARE(m_log->count("同步数据任务正在进行或当前处于离线模式"), 2);
        QCoro::waitFor(first);
        QVERIFY(!m_rig->library->runningSyncId());
        QCOMPARE(m_rig->count("song"), 2700);
    }

    void playlistWhoseSongsFailKeepsItsLinks()
    {
        QVERIFY(syncedOk(true));
        const QStringList before = column(m_rig->db, "select song_id from song_list_relation where "
                                                     "song_list_id = 'pl-2' order by list_index");
        m_server->library().playlists[2].songIds = QStringList{"so-1"};
        m_server->library().playlists[3].songIds = QStringList{"so-3"};
        m_server->library().playlists[2].changed = m_server->library().playlists[3].changed =
            QDateTime::currentDateTimeUtc();
        m_server->library().playlists.removeLast();
        m_server->setFault([](const FakeRequest &r) -> std::optional<FakeResponse> {
            if (SyncFakeSubsonic::methodOf(r) == "getPlaylist" && r.queryValue("id") == "pl-2")
                return FakeResponse::text(500, "boom");
            return std::nullopt;
        });
        const Status s = QCoro::waitFor(m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId()));
        QVERIFY(!s.ok());
        QCOMPARE(column(m_rig->db, "select song_id from song_list_relation where song_list_id = 'pl-2' "
                                   "order by list_index"),
                 before);
        QCOMPARE(column(m_rig->db, "select song_id from song_list_relation where song_list_id = 'pl-3'"),
                 QStringList{"so-3"});
        // Not a complete answer: the list gone from the server is kept until one is.
        QCOMPARE(m_rig->count("song_list"), 6);
        m_server->setFault({});
        QVERIFY(QCoro::waitFor(m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId())).ok());
        QCOMPARE(m_rig->count("song_list"), 5);
    }

    void playlistOnlyRunsOneAtATime()
    {
        QVERIFY(syncedOk(true));
        auto a = m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId());
        QVERIFY(m_rig->sync->isPlaylistSyncRunning());
        auto b = m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId());
        QVERIFY(QCoro::waitFor(a).ok());
        QVERIFY(!m_rig->sync->isPlaylistSyncRunning() || !b.isReady());
        QVERIFY(QCoro::waitFor(b).ok());
        // A full run waits for a running playlist-only one; one still
        // queued behind it is refused, the full run covers it.
        auto c = m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId());
        auto d = m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId());
        auto full = m_rig->sync->syncLibraryFromServer(false);
        QVERIFY(QCoro::waitFor(c).ok());
        QVERIFY(!QCoro::waitFor(d).ok());
        QCoro::waitFor(full);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song_list"), 6);
        QCOMPARE(m_rig->count("song_list_relation"), 48);
        // While the full run holds its mark, a playlist-only request is refused.
        auto full2 = m_rig->sync->syncLibraryFromServer(true);
        const Status refused = QCoro::waitFor(m_rig->sync->syncPlaylists(LibrarySync::newPlaylistSyncId()));
        QVERIFY(!refused.ok());
        QVERIFY(m_log->contains("同步歌单任务正在进行"));
        QCoro::waitFor(full2);
        QVERIFY(m_rig->sync->lastReport().ok);
    }

    // A server that reports no count (no scan status, or none for a user
    // who is not its admin) is still copied, and songs deleted there are
    // found by the fetch itself.
    void serverWithoutSongCount_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("no scan status") << "<error code=\"0\" message=\"Unknown method\"/>";
        QTest::newRow("not an admin") << "<error code=\"50\" message=\"User is not authorized for the given "
                                         "operation.\"/>";
    }
    void serverWithoutSongCount()
    {
        QFETCH(QString, error);
        m_server->setFault([error](const FakeRequest &r) -> std::optional<FakeResponse> {
            if (SyncFakeSubsonic::methodOf(r) == "getScanStatus")
                return FakeResponse::xml("<?xml version=\"1.0\"?><subsonic-response status=\"failed\">" + error.toUtf8()
                                         + "</subsonic-response>");
            return std::nullopt;
        });
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song"), 2700);
        m_server->library().songs.remove(5, 20);
        m_server->markScanned();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(m_rig->count("song"), 2680);
    }

    // No count, and a store that ends on a page boundary: songs deleted on
    // the server are still found (the list ends before the stored songs).
    void deletionWithoutCountOnAPageBoundary()
    {
        m_server->setLibrary(FakeSubsonicLibrary::generate(3000, 600, 40, 6, 8));
        refuseScanStatus();
        QVERIFY(syncedOk(false));
        QCOMPARE(m_rig->count("song"), 3000);
        m_server->library().songs.remove(0, 600);
        m_server->markScanned();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(m_rig->count("song"), 2400);
        // Nothing deleted, nothing added, a new scan: the song before the end is there.
        m_server->markScanned();
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(!m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(m_rig->count("song"), 2400);
    }

    // The run goes on without the server's status, with the count kept
    // from its last answer.
    void serverStatusFailureDoesNotCancel()
    {
        QVERIFY(syncedOk(false));
        m_server->library().playlists[0].songIds = QStringList{"so-4"};
        m_server->library().playlists[0].changed = QDateTime::currentDateTimeUtc();
        m_server->library().songs.append(FakeSubsonicLibrary::generate(2900, 600, 40, 6, 8).songs.mid(2700));
        m_server->setFault([](const FakeRequest &r) -> std::optional<FakeResponse> {
            const QString method = SyncFakeSubsonic::methodOf(r);
            if (method == "getScanStatus" || method == "getIndexes" || method == "ping")
                return FakeResponse::text(503, "busy");
            return std::nullopt;
        });
        // The kept count equals the store: no song fetch, the playlists still.
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        QVERIFY(m_log->contains("获取服务器状态失败"));
        QVERIFY(m_log->contains("服务器歌曲数量：2700，本地歌曲数量：2700"));
        QCOMPARE(column(m_rig->db, "select song_id from song_list_relation where song_list_id = 'pl-0'"),
                 QStringList{"so-4"});
        QCOMPARE(m_rig->count("song"), 2700);
        // A kept count above the store: the new songs are fetched.
        m_rig->settings.settings().serverConfig().songCount = 2900;
        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        QVERIFY(!m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(m_rig->count("song"), 2900);
        const auto data = m_rig->eventsOf(BackgroundTaskKind::loadingData);
        QVERIFY(!data.last().busy && !data.last().failure);
    }

    // A count of 0 skips a first run only where it is the library's size.
    // A Subsonic server's idle 0 may come from a scan counter that idles at
    // 0 (supysonic's does), so an empty store asks the songs themselves.
    void zeroCountOnAnEmptyStore()
    {
        // Songs there, an idle count of 0: the first unforced run copies them.
        m_server->setFault([](const FakeRequest &r) -> std::optional<FakeResponse> {
            if (SyncFakeSubsonic::methodOf(r) == "getScanStatus")
                return FakeResponse::xml("<?xml version=\"1.0\"?><subsonic-response status=\"ok\" version=\"1.16.1\">"
                                         "<scanStatus scanning=\"false\" count=\"0\"/></subsonic-response>");
            return std::nullopt;
        });
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_log->contains("服务器歌曲数量：未知，本地歌曲数量：0"));
        QCOMPARE(m_rig->count("song"), 2700);

        // Truly empty: the songs asked are none, the playlists are copied.
        freshRig();
        m_server->setLibrary(FakeSubsonicLibrary::generate(0, 0, 0, 2, 0));
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song"), 0);
        QCOMPARE(m_rig->count("song_list"), 2);

        // A count that is the library's size: 0 and 0 is nothing to copy,
        // nothing asked beyond the status and no playlist phase; a forced
        // run still runs.
        FakeClock clock;
        SyncRig rig(clock);
        SyncFakeServerApi api(ServerKind::navidrome);
        rig.api = &api;
        QStringList asked;
        api.onStatus = [&]() -> QCoro::Task<Result<ServerStatus>> {
            asked << "status";
            ServerStatus s;
            s.scanStatus.count = 0;
            co_return s;
        };
        api.onSongsPage = [&](int, int) -> QCoro::Task<Result<QList<Song>>> {
            asked << "songs";
            co_return QList<Song>();
        };
        api.onPlaylists = [&]() -> QCoro::Task<Result<QList<SongList>>> {
            asked << "playlists";
            co_return QList<SongList>();
        };
        rig.syncAll(false);
        QVERIFY(rig.sync->lastReport().ok);
        QVERIFY(m_log->contains("服务器歌曲数量：0，本地歌曲数量：0"));
        QVERIFY(m_log->contains("服务端歌曲数量少于本地歌曲数量，无需同步"));
        QCOMPARE(asked, QStringList{"status"});
        rig.syncAll(true);
        QVERIFY(rig.sync->lastReport().ok);
        QCOMPARE(asked, (QStringList{"status", "status", "songs", "playlists"}));
    }

    // When nothing changed on the server, a run asks only what tells it so:
    // the status (scan status and the folder index's change time) and the
    // playlists, none of whose songs.
    void noChangeRunAsksThreeThings_data()
    {
        QTest::addColumn<bool>("countKnown");
        QTest::newRow("the server counts its songs") << true;
        QTest::newRow("no count (not an admin)") << false;
    }
    void noChangeRunAsksThreeThings()
    {
        QFETCH(bool, countKnown);
        if (!countKnown)
            refuseScanStatus();
        QVERIFY(syncedOk(false));
        const QStringList albumIds = column(m_rig->db, "select distinct sync_id from album");
        auto methods = [this] {
            QStringList asked;
            for (const auto &r : m_server->http().requests())
                asked << SyncFakeSubsonic::methodOf(r);
            return asked;
        };
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(m_rig->sync->lastReport().upToDate);
        QCOMPARE(methods(), (QStringList{"getScanStatus", "getIndexes", "getPlaylists"}));
        // The phases did not run: the albums keep the last run's id.
        QCOMPARE(column(m_rig->db, "select distinct sync_id from album"), albumIds);
        QCOMPARE(m_rig->count("song"), 2700);
        QCOMPARE(m_rig->count("song_list_relation"), 48);

        // One playlist changed: only its songs are asked.
        m_server->library().playlists[1].songIds = QStringList{"so-5"};
        m_server->library().playlists[1].changed = QDateTime::currentDateTimeUtc();
        m_server->http().clearRequests();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(methods(), (QStringList{"getScanStatus", "getIndexes", "getPlaylists", "getPlaylist"}));
        QCOMPARE(column(m_rig->db, "select song_id from song_list_relation where song_list_id = 'pl-1'"),
                 QStringList{"so-5"});

        // A scan that added songs: they are fetched.
        m_server->library().songs.append(FakeSubsonicLibrary::generate(2800, 600, 40, 6, 8).songs.mid(2700));
        m_server->markScanned();
        m_rig->syncAll(false);
        QVERIFY(m_rig->sync->lastReport().ok);
        QVERIFY(!m_rig->sync->lastReport().upToDate);
        QCOMPARE(m_rig->count("song"), 2800);
    }

    // A server that caps a page is paged at its cap, without a gap.
    void cappedServerIsPagedAtItsCap()
    {
        m_server->setPageCap(500);
        m_rig->syncAll(true);
        QVERIFY(m_rig->sync->lastReport().ok);
        QCOMPARE(m_rig->count("song"), 2700);
        QCOMPARE(m_rig->count("album"), 600);
        QVERIFY(m_rig->sync->lastReport().songPaging.startsWith("500 rows"));
        QVERIFY(m_rig->sync->lastReport().albumPaging.contains("the server's cap"));
        QStringList offsets;
        for (const auto &r : m_server->http().requests())
            if (SyncFakeSubsonic::methodOf(r) == "search2")
                offsets << r.queryValue("songOffset");
        QCOMPARE(offsets.mid(0, 3), (QStringList{"0", "500", "1000"}));
        for (qsizetype i = 1; i < offsets.size(); ++i)
            QCOMPARE(offsets.at(i).toInt() - offsets.at(i - 1).toInt(), 500);
    }

    void audioStationFavourites()
    {
        FakeClock clock;
        SyncRig rig(clock);
        SyncFakeServerApi station(ServerKind::audioStation);
        rig.api = &station;
        rig.settings.settings().serverConfig().apiType = ServerKind::audioStation;
        rig.settings.settings().serverConfig().favoriteSongListId = QStringLiteral("fav");
        auto song = [](const QString &id) {
            Song s;
            s.id = id;
            s.title = id;
            s.albumId = "al";
            s.artistId = "ar";
            s.type = "music";
            s.removeId = "entry-" + id;
            s.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
            return s;
        };
        const QList<Song> songs{song("a"), song("b"), song("c"), song("d")};
        QVERIFY(rig.library->saveSongs(songs));
        QVERIFY(rig.library->setSongStarred("d"));
        bool fail = false;
        station.onPlaylists = []() -> QCoro::Task<Result<QList<SongList>>> {
            co_return QList<SongList>{SongList(QDateTime(QDate(2024, 1, 1), QTime()), "fav", "Favourites", "me",
                                               QDateTime(QDate(2024, 1, 1), QTime()))};
        };
        station.onPlaylistSongs = [&](QString) -> QCoro::Task<Result<QList<Song>>> {
            if (fail)
                co_return Failure::timeout("slow");
            co_return QList<Song>{songs.at(2), songs.at(0), songs.at(1)};
        };
        QVERIFY(QCoro::waitFor(rig.sync->syncPlaylists(LibrarySync::newPlaylistSyncId())).ok());
        QCOMPARE(column(rig.db, "select _id || ' ' || starred from song where starred is not null order by starred"),
                 (QStringList{"c 1997-11-12T00:00:00.000", "a 1997-11-12T00:01:00.000",
                              "b 1997-11-12T00:02:00.000"}));
        // Their own entry ids are the remove ids.
        QCOMPARE(column(rig.db, "select remove_id from song_list_relation order by list_index"),
                 (QStringList{"entry-c", "entry-a", "entry-b"}));
        // An answer that did not come leaves the marks alone.
        fail = true;
        QVERIFY(!QCoro::waitFor(rig.sync->syncPlaylistSongs("fav")).ok());
        QCOMPARE(column(rig.db, "select count(*) from song where starred is not null"), QStringList{"3"});
        QCOMPARE(column(rig.db, "select count(*) from song_list_relation"), QStringList{"3"});
    }

    void serverStatusWhileScanning()
    {
        FakeClock clock;
        SyncRig rig(clock);
        SyncFakeServerApi api;
        rig.api = &api;
        int asked = 0;
        api.onStatus = [&]() -> QCoro::Task<Result<ServerStatus>> {
            ServerStatus s;
            s.type = "fake";
            s.serverVersion = "9";
            s.scanStatus.scanning = ++asked < 3;
            s.scanStatus.count = 10 * asked;
            co_return s;
        };
        QVERIFY(QCoro::waitFor(rig.sync->refreshServerStatus()).ok());
        QCOMPARE(asked, 1);
        QVERIFY(rig.settings.settings().serverConfig().scanning);
        // Asked again every 5 seconds while the server scans; the task stays shown.
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(asked, 2);
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(asked, 3);
        clock.advance(std::chrono::seconds(30));
        QCOMPARE(asked, 3);
        const ServerConfig &config = rig.settings.settings().serverConfig();
        QVERIFY(!config.scanning);
        QCOMPARE(config.songCount, 30);
        QCOMPARE(config.serverType.value_or(QString()), QStringLiteral("fake"));
        QCOMPARE(config.serverVersion.value_or(QString()), QStringLiteral("9"));
        const auto events = rig.eventsOf(BackgroundTaskKind::getServerStatus);
        QCOMPARE(events.last().busy, false);
        int notBusy = 0;
        for (const auto &e : events)
            notBusy += e.busy ? 0 : 1;
        QCOMPARE(notBusy, 1);
        // Offline: nothing is asked.
        rig.online = false;
        QVERIFY(QCoro::waitFor(rig.sync->refreshServerStatus()).ok());
        QCOMPARE(asked, 3);
    }

    void syncOnePlaylist()
    {
        QVERIFY(syncedOk(true));
        m_server->library().playlists[1].songIds = QStringList{"so-9", "so-8"};
        QVERIFY(QCoro::waitFor(m_rig->sync->syncPlaylistSongs("pl-1")).ok());
        QCOMPARE(column(m_rig->db, "select song_id || ':' || remove_id from song_list_relation where "
                                   "song_list_id = 'pl-1' order by list_index"),
                 (QStringList{"so-9:0", "so-8:1"}));
        QCOMPARE(column(m_rig->db, "select songCount from song_list where _id = 'pl-1'"), QStringList{"2"});
        // Unknown locally: nothing is asked.
        m_server->http().clearRequests();
        QVERIFY(QCoro::waitFor(m_rig->sync->syncPlaylistSongs("nope")).ok());
        QVERIFY(m_server->http().requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSync)
#include "tst_sync.moc"
