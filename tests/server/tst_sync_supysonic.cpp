// Login and synchronisation end to end against a real Subsonic server
// (supysonic behind the token front).
#include "core/db/Statement.h"
#include "server/login/LoginFlow.h"
#include "support/LogCapture.h"
#include "support/RequestLog.h"
#include "support/LoginWiring.h"
#include "support/SupysonicServer.h"
#include "support/SyncRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;

namespace {

// QCoro::waitFor wants a default-constructible result.
template <typename T>
QCoro::Task<std::optional<T>> optional(QCoro::Task<T> task)
{
    co_return co_await task;
}
template <typename T>
T await(QCoro::Task<T> task)
{
    return *QCoro::waitFor(optional(std::move(task)));
}

} // namespace

class TestSyncSupysonic : public QObject {
    Q_OBJECT

    std::unique_ptr<SupysonicServer> m_server;
    std::unique_ptr<SyncRig> m_rig;
    std::unique_ptr<ConnectionState> m_connection;
    std::unique_ptr<LoginFlow> m_login;
    std::unique_ptr<LogCapture> m_log;
    QElapsedTimer m_lastScan;

    QStringList column(const QString &sql) const
    {
        QStringList out;
        Statement st = m_rig->db.prepare(sql);
        while (st.next())
            out << st.text(0);
        return out;
    }
    // The server's songs as it reports them now.
    QList<Song> serverSongs()
    {
        Result<QList<Song>> songs = await(m_rig->api->getSongsPage(0, 500, AlbumListType::title));
        return songs ? songs.value() : QList<Song>();
    }
    // A new untagged file in the music folder (the server names it after
    // the file), or a file gone; then the server scans again.
    bool rescan()
    {
        // The server keeps its scan time in whole seconds: a second scan in
        // the same second as the one a run saw would look like none. Real
        // scans are seconds apart; so are these.
        if (m_lastScan.isValid() && m_lastScan.elapsed() < 1100)
            QThread::msleep(1100 - m_lastScan.elapsed());
        const auto scanned = qScopeGuard([this] { m_lastScan.start(); });
        QProcess p;
        p.setWorkingDirectory(QFileInfo(m_server->musicFolder()).path());
        p.start("supysonic-cli", {"folder", "scan", "music"});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    bool addFile(const QString &relativePath, int frequency)
    {
        const QString file = m_server->absolutePath(relativePath);
        QDir().mkpath(QFileInfo(file).path());
        QProcess p;
        p.start("sox", {"-n", "-r", "44100", "-c", "1", file, "synth", "1", "sine", QString::number(frequency)});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    void expectStoreMatchesServer()
    {
        const QList<Song> songs = serverSongs();
        QVERIFY(!songs.isEmpty());
        QSet<QString> ids, albums, folders;
        for (const Song &s : songs) {
            ids << s.id;
            albums << s.albumId;
            // Every directory level of every path is a folder.
            QString path = QFileInfo(s.path.value_or(QString())).path();
            while (!path.isEmpty() && path != "." && path != "/") {
                folders << path;
                path = QFileInfo(path).path();
            }
        }
        const QStringList stored = column("select _id from song");
        QCOMPARE(QSet<QString>(stored.begin(), stored.end()), ids);
        const QStringList storedAlbums = column("select _id from album");
        QCOMPARE(QSet<QString>(storedAlbums.begin(), storedAlbums.end()), albums);
        // Artists are those of the server's index (on this server its folders).
        const Result<QList<Artist>> index = await(m_rig->api->getArtists());
        QVERIFY(index.ok());
        QSet<QString> indexIds;
        for (const Artist &a : index.value())
            indexIds << a.id;
        const QStringList storedArtists = column("select _id from artist");
        QCOMPARE(QSet<QString>(storedArtists.begin(), storedArtists.end()), indexIds);
        const QStringList storedFolders = column("select _id from folder");
        for (const QString &f : std::as_const(folders))
            QVERIFY2(storedFolders.contains(f), qPrintable(f));
        QCOMPARE(column("select count(*) from song where folder_id is null"), QStringList{"0"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        m_server = std::make_unique<SupysonicServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
        m_log = std::make_unique<LogCapture>();
        m_rig = std::make_unique<SyncRig>();
        m_connection = std::make_unique<ConnectionState>(quietConnectionServices(
            Clock::system(), m_rig->bus, m_rig->settings.settings(), [this]() -> ServerApi & { return *m_rig->subsonic; }));
        m_login = std::make_unique<LoginFlow>(loginServicesWithoutCaches(
            m_rig->settings.settings(), *m_rig->library, *m_connection,
            [this](ServerKind) -> ServerApi & { return *m_rig->subsonic; }, m_rig->dir.paths().musicFolder));
    }
    void cleanupTestCase()
    {
        m_login.reset();
        m_connection.reset();
        m_rig.reset();
        m_server.reset();
    }

    void loginOnAFreshStore()
    {
        const LoginForm form{ServerKind::subsonic, m_server->url().toString(), m_server->userName(),
                             m_server->password()};
        QCOMPARE(QCoro::waitFor(m_login->submitLogin(form)).result, LoginResult::success);
        const ServerConfig &config = m_rig->settings.settings().serverConfig();
        QCOMPARE(config.username.value_or(QString()), m_server->userName());
        QVERIFY(config.loginInfo.contains("t"));
        // The password itself never travels: the token front would refuse it.
        QCOMPARE(m_server->front().rejected(), 0);
    }

    void fullSynchronisation()
    {
        // A playlist on the server, made through the backend.
        const QList<Song> songs = serverSongs();
        QVERIFY(songs.size() >= 8);
        Result<QString> created = await(m_rig->api->createPlaylist("Road trip"));
        QVERIFY(created.ok());
        PlaylistUpdate update;
        update.songIdsToAdd = {songs.at(2).id, songs.at(0).id};
        QVERIFY(QCoro::waitFor(m_rig->api->updatePlaylist(created.value(), update)).ok());

        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        expectStoreMatchesServer();
        QCOMPARE(column("select name from song_list"), QStringList{"Road trip"});
        QCOMPARE(column("select song_id from song_list_relation order by list_index"),
                 (QStringList{songs.at(2).id, songs.at(0).id}));
        // This server has no scan status, so it reports no count: the fetch
        // itself decided what to copy.
        QVERIFY(m_log->contains("服务器数据同步完成"));
    }

    void incrementalRunAddsExactlyTheNewSongs()
    {
        const QStringList before = column("select _id from song");
        QVERIFY(addFile("New Artist/Late Album/Late One.mp3", 300));
        QVERIFY(addFile("New Artist/Late Album/Late Two.mp3", 350));
        QVERIFY(rescan());
        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        QVERIFY(!m_rig->sync->lastReport().songPhaseForced);
        const QStringList after = column("select _id from song");
        QCOMPARE(after.size(), before.size() + 2);
        for (const QString &id : before)
            QVERIFY(after.contains(id));
        QCOMPARE(column("select title from song where path like 'New Artist/%' order by title"),
                 (QStringList{"Late One.mp3", "Late Two.mp3"}));
        expectStoreMatchesServer();
    }

    void deletedFileIsRemoved()
    {
        QVERIFY(QFile::remove(m_server->absolutePath("Band Three/Third/Zeta.mp3")));
        QVERIFY(rescan());
        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        QVERIFY(m_rig->sync->lastReport().songPhaseForced);
        QCOMPARE(column("select count(*) from song where title = 'Zeta'"), QStringList{"0"});
        expectStoreMatchesServer();
        // Its playlist survives the replacement of the song table.
        QCOMPARE(column("select count(*) from song_list_relation"), QStringList{"2"});
    }

    // Nothing changed since: the status and the playlists, nothing more,
    // and the store stays as it is.
    void noChangeRunAsksOnlyTheStatusAndPlaylists()
    {
        const QStringList before = m_rig->snapshot();
        auto log = std::make_shared<RequestLog>();
        m_rig->subsonic->http().addInterceptor(log);
        m_rig->syncAll(false);
        QVERIFY2(m_rig->sync->lastReport().ok, qPrintable(m_rig->sync->lastReport().failure));
        QVERIFY(m_rig->sync->lastReport().upToDate);
        // This server has no change time on its playlists: the one playlist is asked.
        QCOMPARE(log->methods, (QStringList{"getScanStatus", "getIndexes", "getPlaylists", "getPlaylist"}));
        QCOMPARE(m_rig->snapshot().size(), before.size());
        QCOMPARE(column("select count(*) from song"), QStringList{QString::number(serverSongs().size())});
    }

    // As the server's admin, with its scan daemon running, the scan status
    // answers an idle count of 0 whatever the library holds: the first
    // unforced run still copies the library, and the next asks three things.
    void adminWithIdleCountOfZero()
    {
        SupysonicServer server;
        server.setAdminWithDaemon(true);
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        SyncRig rig;
        rig.connect(server.url(), server.userName(), server.password());
        auto log = std::make_shared<RequestLog>();
        rig.subsonic->http().addInterceptor(log);
        const Result<ServerStatus> status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QVERIFY(!status->scanStatus.scanning);
        QVERIFY(!status->scanStatus.count); // the idle 0 is no song count
        QVERIFY(!status->scanStatus.lastScan.isEmpty());
        m_log->clear();
        rig.syncAll(false);
        QVERIFY2(rig.sync->lastReport().ok, qPrintable(rig.sync->lastReport().failure));
        QCOMPARE(rig.count("song"), int(SupysonicServer::defaultTracks().size()));
        QVERIFY(rig.count("album") > 0);
        QVERIFY(!m_log->contains("获取扫描状态失败"));
        log->methods.clear();
        rig.syncAll(false);
        QVERIFY(rig.sync->lastReport().ok);
        QVERIFY(rig.sync->lastReport().upToDate);
        QCOMPARE(log->methods, (QStringList{"getScanStatus", "getIndexes", "getPlaylists"}));
        QCOMPARE(rig.count("song"), int(SupysonicServer::defaultTracks().size()));
    }
};

QTEST_GUILESS_MAIN(TestSyncSupysonic)
#include "tst_sync_supysonic.moc"
