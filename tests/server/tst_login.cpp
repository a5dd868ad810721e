/*
 * Drives logins through a real LoginFlow, with a real database, settings and connection state but
 * fake backends, and checks what becomes of the old server's library, files and stored login.
 * Before each test row init() builds these objects anew, and afterwards cleanup() takes down those
 * that depend on others first. A typical test fills the old library, sets the backend's onLogin
 * answer and calls submit(). To replace a service, a test copies m_services, changes the copy and
 * builds a new LoginFlow from it before submitting. Smaller tests check the parsing of addresses,
 * codes and QuickConnect ids.
 */
#include "core/EventBus.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "server/connection/ConnectionState.h"
#include "server/login/LoginFlow.h"
#include "server/login/OwnFileCleanup.h"
#include "server/login/ServerAddress.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "support/FakeClock.h"
#include "support/LoginWiring.h"
#include "support/LogCapture.h"
#include "support/SettingsFixture.h"
#include "support/SyncFakeServerApi.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace lumora;
using namespace lumora::test;

namespace {

// Wraps a fixed result in the task type that onLogin has to return. The parameter is taken by
// value, so it lives in the coroutine's frame and cannot dangle.
QCoro::Task<Result<LoginResult>> answer(LoginResult r)
{
    co_return r;
}

// Creates the missing parent folders first, and returns true only if the file opened and all bytes
// were written. Callers check the result, so that a later "file is gone" cannot pass because the
// file never existed.
bool writeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

// QtTest uses one object of this class for all tests, so a member keeps its value from one test to
// the next unless init() or cleanup() resets it.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SettingsFixture> m_settings;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalLibraryQueries> m_library;
    // Answers for every kind except audioStation, so a navidrome login lands here too; see api().
    std::unique_ptr<SyncFakeServerApi> m_subsonic;
    std::unique_ptr<SyncFakeServerApi> m_station;
    std::unique_ptr<ConnectionState> m_connection;
    std::unique_ptr<QuickConnectResolver> m_quickConnect;
    std::unique_ptr<LoginFlow> m_flow;
    std::unique_ptr<LogCapture> m_log;
    // What the code dialog returns. No value means that the user cancelled it, which is how each
    // test starts.
    std::optional<QString> m_code;
    // Counts how often the flow opened the dialog, so that tests can tell "not asked" from "asked
    // and cancelled".
    int m_codeAsked = 0;
    // The folders passed to deleteCachedFilesOfSongs. Empty means that the cleanup never came to
    // that step, as long as the flow was built from m_services or a copy that keeps this service.
    QStringList m_deletedCacheFolders;
    QString m_quickConnectAddress;
    EventBus m_bus;
    // Optional because it can be filled only once init() has created the objects it refers to. It
    // stays available after m_flow is built, as the template for tests that swap a service.
    std::optional<LoginFlow::Services> m_services;

    SyncFakeServerApi &api(ServerKind kind) { return kind == ServerKind::audioStation ? *m_station : *m_subsonic; }

    // The login as the page runs it, with the page's one-time code dialog.
    LoginOutcome submit(LoginForm form)
    {
        // A lambda coroutine reads its captures from the lambda object, not from its own frame, so
        // askCode has to stay alive until the login is over.
        auto askCode = [this]() -> QCoro::Task<std::optional<QString>> {
            ++m_codeAsked;
            co_return m_code;
        };
        // Blocks until the login has finished, running the event loop meanwhile. That keeps
        // askCode valid and lets timers fire during the login.
        return QCoro::waitFor(m_flow->submitLogin(std::move(form), askCode));
    }

    int rows(const char *table)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text; pass only
        // literals. Without a result row the function returns -1, which matches no expected count.
        Statement st = m_db->prepare(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
        return st.next() ? int(st.integer(0)) : -1;
    }

    // The library of a server logged in before, with a file it downloaded.
    void oldLibrary()
    {
        // Only rows and settings are set up here: one song, two albums, one folder, one playlist
        // and one link. Tests that need downloaded files write them and record their paths
        // themselves. The counts reappear in the checks and in the expected log lines, so change
        // them together.
        QVERIFY(m_db->exec("insert into song(_id, title, album, artist, size, duration, bit_rate, play_count, "
                           "album_id, artist_id, type, rating) values ('s1','t','a','r',0,0,0,0,'al','ar','music',0)")
                    .ok());
        Album album;
        album.id = "al";
        album.title = "One";
        album.createTime = QDateTime::currentDateTime();
        Album other = album;
        other.id = "al2";
        QVERIFY(m_library->saveAlbums({album, other}));
        QVERIFY(m_library->insertFolder([] {
            MusicFolder f;
            f.id = "music";
            f.folderName = "music";
            f.folderPath = "music";
            return f;
        }()));
        SongList list(QDateTime::currentDateTime(), "p1", "Mine", "me", QDateTime::currentDateTime());
        QVERIFY(m_library->saveSongListRow(list) >= 0);
        SongListRelation link;
        link.songListId = "p1";
        link.songId = "s1";
        QVERIFY(m_library->insertSongListRelations({link}));
        // Kind, address and user name are what a later login is compared with to decide whether it
        // is the same account.
        ServerConfig &config = m_settings->settings().serverConfig();
        config.apiType = ServerKind::subsonic;
        config.mainHost = "http://old.example/";
        config.username = "olduser";
        config.password = "oldpass";
        config.loginInfo = QJsonObject{{"u", "olduser"}, {"s", "abc123"}, {"t", "oldtoken"}};
        config.songCount = 1;
        m_settings->settings().saveServerConfig();
        // Both values differ from those a reset gives, true and 50, so a test can see whether the
        // settings were kept or reset.
        m_settings->settings().dataFetchSettings().incrementalSync = false;
        m_settings->settings().dataFetchSettings().suggestionSize = 7;
    }

    // The old library as a start without a keyring finds it: the stored
    // secrets are gone, one song was downloaded. Returns the downloaded file.
    QString startWithoutSecrets(bool loggedOut)
    {
        // Only the secrets go. Kind, address and user name stay, so the account can still be
        // recognised when the user logs in again.
        ServerConfig &stored = m_settings->settings().serverConfig();
        stored.password.reset();
        stored.loginInfo = {};
        stored.loggedOut = loggedOut;
        m_settings->settings().saveServerConfig();
        const QString downloaded = QDir(m_dir->paths().musicFolder).filePath("s1.mp3");
        LocalSongInfo info("s1");
        // The recorded path is relative to the music folder, while the returned path is absolute.
        info.cachedFilePath = "s1.mp3";
        // An empty result tells the caller that the setup failed; callers must check for it before
        // they log in.
        if (!writeFile(downloaded) || !m_library->saveLocalSongInfos({info}))
            return {};
        return downloaded;
    }

    // A QuickConnect relay that leads to the box at 192.168.1.20 on the LAN;
    // returns that line's address.
    QString relayLeadingToTheLan()
    {
        const QString lan = "http://192.168.1.20:5000/";
        // The first function stands for the relay and gives the same answer to any request; the
        // second says whether an address can be reached. The service in m_services looks up
        // m_quickConnect when it is called, so it uses this new resolver.
        m_quickConnect = std::make_unique<QuickConnectResolver>(
            [](QUrl, QJsonObject) -> QCoro::Task<Result<QByteArray>> {
                co_return QByteArray(R"({"server":{"ds_state":"CONNECTED","interface":[{"ip":"192.168.1.20"}]},
                                        "service":{"port":5000},"env":{}})");
            },
            [lan](QString address) -> QCoro::Task<bool> { co_return address == lan; });
        m_flow = std::make_unique<LoginFlow>(*m_services);
        return lan;
    }

private Q_SLOTS:
    void init()
    {
        // The order follows the dependencies: settings need the clock, the database needs the
        // folder, and connection and flow need nearly all the rest. The log capture comes first so
        // that it also sees what the setup logs.
        m_log = std::make_unique<LogCapture>();
        m_dir = std::make_unique<TempAppDir>();
        m_clock = std::make_unique<FakeClock>();
        m_settings = std::make_unique<SettingsFixture>(*m_clock);
        m_db = std::make_unique<Database>(m_dir->paths().supportDir);
        QVERIFY(m_db->open().ok());
        m_library = std::make_unique<LocalLibraryQueries>(*m_db);
        m_subsonic = std::make_unique<SyncFakeServerApi>(ServerKind::subsonic);
        m_station = std::make_unique<SyncFakeServerApi>(ServerKind::audioStation);
        // As the app wires it: a configure persists the backend's new login
        // info into the current configuration.
        for (SyncFakeServerApi *a : {m_subsonic.get(), m_station.get()})
            a->onConfigure = [this](const SyncFakeServerApi::Configured &c) {
                // This overwrites the stored login info on every configure, even when the login
                // then fails. The tests for failed logins rely on it: they pass only if the flow
                // puts the old info back.
                m_settings->settings().serverConfig().loginInfo = QJsonObject{{"u", c.userName}, {"t", "new"}};
                m_settings->settings().saveServerConfig();
            };
        // The connection state always asks the subsonic fake, whichever backend a test logs in to.
        m_connection = std::make_unique<ConnectionState>(quietConnectionServices(
            *m_clock, m_bus, m_settings->settings(), [this]() -> ServerApi & { return *m_subsonic; }));
        // By default the relay fails and no address can be reached, so a QuickConnect id leads
        // nowhere unless a test calls relayLeadingToTheLan().
        m_quickConnect = std::make_unique<QuickConnectResolver>(
            [](QUrl, QJsonObject) -> QCoro::Task<Result<QByteArray>> { co_return Failure::network("unused"); },
            [](QString) -> QCoro::Task<bool> { co_return false; });
        m_code.reset();
        m_codeAsked = 0;
        m_deletedCacheFolders.clear();
        // The numbers returned by the two clear functions, 3 and 2, turn up in the log lines that
        // successReplacesLibraryAndSettings() expects.
        m_services.emplace(LoginFlow::Services{
            .settings = m_settings->settings(),
            .library = *m_library,
            .connection = *m_connection,
            .apiFor = [this](ServerKind kind) -> ServerApi & { return api(kind); },
            .chooseQuickConnectAddress = [this](QString id) { return m_quickConnect->chooseQuickConnectAddress(std::move(id)); },
            .clearCachedAudio = []() -> QCoro::Task<int> { co_return 3; },
            .clearDownloadTasks = []() -> QCoro::Task<int> { co_return 2; },
            .deleteCachedFilesOfSongs = [this](QStringList folders) -> QCoro::Task<> {
                m_deletedCacheFolders = folders;
                co_return;
            },
            .musicFolder = m_dir->paths().musicFolder,
        });
        m_flow = std::make_unique<LoginFlow>(*m_services);
    }
    void cleanup()
    {
        // The flow goes before the services, the connection and the library it works with, and the
        // library before its database. The temporary folder is still there when the database
        // closes.
        m_flow.reset();
        m_services.reset();
        m_connection.reset();
        m_library.reset();
        m_db.reset();
        m_log.reset();
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("host and port") << "192.168.1.2:4533" << "http://192.168.1.2:4533/";
        QTest::newRow("https kept") << "https://music.example/" << "https://music.example/";
        QTest::newRow("slash added") << "http://music.example/sub" << "http://music.example/sub/";
        QTest::newRow("host named http") << "httpserver:4040" << "http://httpserver:4040/";
        // Blanks are removed in three places here: before the scheme, between scheme and host, and
        // at the end.
        QTest::newRow("blanks around and after the scheme") << "  http://  music.example:4040 " << "http://music.example:4040/";
        QTest::newRow("upper-case scheme") << "HTTPS://music.example" << "https://music.example/";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QTEST(normalizeServerAddress(text), "address");
        QVERIFY(m_log->contains("组装访问地址："));
    }

    void verificationCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        // Blanks alone count as no code at all.
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digits") << "123456" << true;
    }
    void verificationCode()
    {
        QFETCH(QString, code);
        // The validator returns an error text, so an empty string means that the code is accepted.
        QTEST(LoginFlow::validateVerificationCode(code).isEmpty(), "valid");
    }

    void quickConnectIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isId");
        // A name with neither a dot nor a port is taken as an id; either of them makes it a host
        // address, as the next two rows show.
        QTest::newRow("id") << "mybox" << true;
        QTest::newRow("dotted host") << "nas.local" << false;
        QTest::newRow("host and port") << "nas:5000" << false;
    }
    void quickConnectIds()
    {
        QFETCH(QString, text);
        QTEST(LoginFlow::isQuickConnectId(text), "isId");
    }

    void invalidForm()
    {
        // An address of blanks alone is refused by the form check, before the flow configures a
        // backend; the empty configured list below shows that.
        QCOMPARE(submit({ServerKind::subsonic, "  ", "u", "p"}).result, LoginResult::failed);
        QVERIFY(m_log->contains("表单验证失败"));
        QVERIFY(m_subsonic->configured.isEmpty());
    }

    void successReplacesLibraryAndSettings()
    {
        oldLibrary();
        // Files: one Lumora downloaded into its music folder, one in the
        // folder the user chose for downloads, one the user put there.
        const QString ours = QDir(m_dir->paths().musicFolder).filePath("s1.mp3");
        // Stands for a download folder chosen by the user. It holds one recorded and one
        // unrecorded file, to show that the cleanup goes by the records and does not empty the
        // folder.
        QTemporaryDir userFolder;
        const QString downloadedThere = QDir(userFolder.path()).filePath("Song.mp3");
        const QString usersOwn = QDir(userFolder.path()).filePath("holiday.jpg");
        QVERIFY(writeFile(ours) && writeFile(downloadedThere) && writeFile(usersOwn));
        m_settings->settings().transformSettings().lastDownloadPath = userFolder.path();
        // The two records cover both forms of path: s1 relative to the music folder, s2 absolute
        // in the download folder.
        LocalSongInfo a("s1");
        a.cachedFilePath = "s1.mp3";
        LocalSongInfo b("s2");
        b.cachedFilePath = downloadedThere;
        QVERIFY(m_library->saveLocalSongInfos({a, b}));

        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        // The salt tells the sources of the login info apart: onConfigure writes none, so finding
        // salt01 in the settings later means that the info was taken from the backend after the
        // login.
        m_subsonic->setFakeLoginInfo({{"u", "bob"}, {"s", "salt01"}, {"t", "tok"}});
        // Leaves a result in the connection state, so that its absence after the login proves that
        // it was dropped.
        QCoro::waitFor(m_connection->checkConnection(true));
        QVERIFY(m_connection->lastCheck());
        const LoginResult r = submit({ServerKind::subsonic, "new.example:4533", "bob", "secret"}).result;
        QCOMPARE(r, LoginResult::success);

        for (const char *t : {"song", "album", "song_list", "song_list_relation", "folder"})
            QCOMPARE(rows(t), 0);
        // These texts must match the log word for word. The count of 5 cached files equals the 3
        // that clearCachedAudio reports plus the two downloaded files; the other counts come from
        // oldLibrary() and clearDownloadTasks.
        for (const char *line : {"清理2条专辑记录", "清理1条歌曲记录", "清理1条歌单记录", "清理1条歌单关联记录",
                                 "清理5个缓存文件", "清理2个下载任务", "清理1个文件夹记录", "初始化新的音乐库",
                                 "初始化完成", "登录成功，开始清理旧数据"})
            QVERIFY2(m_log->contains(QString::fromUtf8(line)), line);
        QVERIFY(!QFile::exists(ours));
        QVERIFY(!QFile::exists(downloadedThere));
        // No record names this file, so it has to survive, and with it the folder the user chose.
        QVERIFY(QFile::exists(usersOwn));
        QVERIFY(QDir(userFolder.path()).exists());
        QCOMPARE(m_deletedCacheFolders, (QStringList{"songs", "assets"}));

        const ServerConfig &config = m_settings->settings().serverConfig();
        QCOMPARE(config.apiType, ServerKind::subsonic);
        QCOMPARE(config.mainHost.value_or(QString()), QStringLiteral("http://new.example:4533/"));
        QCOMPARE(config.username.value_or(QString()), QStringLiteral("bob"));
        QCOMPARE(config.password.value_or(QString()), QStringLiteral("secret"));
        QCOMPARE(config.loginInfo.value("s").toString(), QStringLiteral("salt01"));
        QCOMPARE(config.songCount, 0);
        QVERIFY(!config.synoConnectId);
        // oldLibrary() had set false and 7; the values here show that the settings of the old
        // server were reset.
        QVERIFY(m_settings->settings().dataFetchSettings().incrementalSync);
        QCOMPARE(m_settings->settings().dataFetchSettings().suggestionSize, 50);
        QVERIFY(!m_connection->lastCheck());
        QCOMPARE(m_subsonic->configured.last().address, QStringLiteral("http://new.example:4533/"));
        QVERIFY(m_subsonic->configured.last().options.clearLoginInfo);
        // What the next start reads back.
        m_settings->restart();
        // Reading the password after a restart shows that it was stored and not just held in
        // memory.
        QCOMPARE(m_settings->settings().serverConfig().password.value_or(QString()), QStringLiteral("secret"));
    }

    // Only files inside Lumora's own folders (the music folder, the chosen
    // download folder) are deleted; a recorded path that leads elsewhere is
    // forgotten with the library, but its file stays.
    void cleanupLeavesOutsideFiles_data()
    {
        // Each row records the same outside file in a different way. In all but the first, the
        // recorded path begins in one of Lumora's folders, so comparing the start of the text
        // would not be enough.
        QTest::addColumn<QString>("how");
        QTest::newRow("another folder") << "absolute";
        QTest::newRow("dot-dot out of the music folder") << "dotdot";
        QTest::newRow("link in the music folder") << "link";
        QTest::newRow("link to the download folder") << "linkedRoot";
    }
    void cleanupLeavesOutsideFiles()
    {
        QFETCH(QString, how);
        oldLibrary();
        QTemporaryDir elsewhere;
        const QString outside = QDir(elsewhere.path()).filePath("keep/photo.jpg");
        QVERIFY(writeFile(outside));
        const QString music = m_dir->paths().musicFolder;
        // The folder must exist before a link can be created in it.
        QVERIFY(QDir().mkpath(music));
        QString recorded = outside;
        if (how == "dotdot") {
            // The result climbs out with "../" steps and then goes down to keep/photo.jpg. It is
            // stored like any relative path and leaves the music folder only once it is resolved.
            recorded = QDir(music).relativeFilePath(outside);
            QVERIFY(recorded.startsWith("../"));
        } else if (how == "link") {
            recorded = QDir(music).filePath("s1.mp3");
            // The link itself lies in the music folder under the name of an ordinary download;
            // only its target is outside.
            QVERIFY(QFile::link(outside, recorded));
        } else if (how == "linkedRoot") {
            // A download folder that is a link into someone else's folder.
            const QString linked = QDir(m_dir->paths().supportDir).filePath("downloads");
            // Here the download folder itself is the link, so the file is inside the chosen folder
            // by its path but inside someone else's folder in fact.
            QVERIFY(QFile::link(QDir(elsewhere.path()).filePath("keep"), linked));
            m_settings->settings().transformSettings().lastDownloadPath = linked;
            recorded = QDir(linked).filePath("photo.jpg");
        }
        LocalSongInfo info("s1");
        info.cachedFilePath = recorded;
        QVERIFY(m_library->saveLocalSongInfos({info}));
        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        QCOMPARE(submit({ServerKind::subsonic, "new.example:4533", "bob", "secret"}).result, LoginResult::success);
        // Looks at the real file, not at the link. Skipping it is not an error: the login succeeds
        // and the library is emptied all the same.
        QVERIFY(QFile::exists(outside));
        QCOMPARE(rows("song"), 0);
    }

    // The wipe depends on the files: when one of them cannot be deleted the
    // old library stays as it was (less the files that did go) and the login
    // reports why.
    void failedDeleteKeepsLibrary()
    {
        oldLibrary();
        const QString music = m_dir->paths().musicFolder;
        const QString gone = QDir(music).filePath("s1.mp3");
        const QString stuck = QDir(music).filePath("s2.mp3");
        QVERIFY(writeFile(gone) && writeFile(stuck));
        LocalSongInfo a("s1");
        a.cachedFilePath = "s1.mp3";
        LocalSongInfo b("s2");
        b.cachedFilePath = "s2.mp3";
        QVERIFY(m_library->saveLocalSongInfos({a, b}));
        LoginFlow::Services s = *m_services;
        // Fails for s2.mp3 alone and really deletes the rest. Comparing file names makes the check
        // independent of how the flow writes the path.
        s.removeFile = [stuck](const QString &path, QString *error) {
            if (QFileInfo(path).fileName() == QFileInfo(stuck).fileName()) {
                *error = "Permission denied";
                return false;
            }
            return QFile::remove(path);
        };
        m_flow = std::make_unique<LoginFlow>(s);
        // A copy, not a reference: the login changes the live configuration, and the comparison
        // below needs the old values.
        const ServerConfig before = m_settings->settings().serverConfig();
        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        const LoginOutcome outcome = submit({ServerKind::subsonic, "new.example:4533", "bob", "secret"});
        QCOMPARE(outcome.result, LoginResult::failed);
        QCOMPARE(outcome.cause, std::optional<LoginFailureCause>(LoginFailureCause::oldFilesKept));
        QVERIFY(m_log->contains("删除已下载的文件失败："));
        QCOMPARE(rows("song"), 1);
        QCOMPARE(rows("album"), 2);
        QCOMPARE(rows("song_list_relation"), 1);
        QCOMPARE(rows("folder"), 1);
        QCOMPARE(m_settings->settings().serverConfig(), before);
        QVERIFY(!QFile::exists(gone));
        QVERIFY(QFile::exists(stuck));
        const QList<LocalSongInfo> infos = m_library->loadLocalSongInfos({"s1", "s2"});
        QCOMPARE(infos.size(), 2);
        // The records follow the disk file by file: s1 loses its path because the file is gone, s2
        // keeps "s2.mp3" because the file is still there.
        for (const LocalSongInfo &info : infos)
            QCOMPARE(info.cachedFilePath, info.id == "s2" ? std::optional<QString>("s2.mp3") : std::nullopt);
        // The folders of cached files are left alone too, since the cleanup stopped at the failed
        // delete.
        QVERIFY(m_deletedCacheFolders.isEmpty());
    }

    // Deleting many files hands the event loop back between small batches.
    void cleanupKeepsTheLoopRunning()
    {
        oldLibrary();
        const QString music = m_dir->paths().musicFolder;
        QList<LocalSongInfo> infos;
        for (int i = 0; i < 400; ++i) {
            const QString name = QString("f%1.mp3").arg(i);
            QVERIFY(writeFile(QDir(music).filePath(name)));
            LocalSongInfo info(QString("s%1").arg(i));
            info.cachedFilePath = name;
            infos << info;
        }
        QVERIFY(m_library->saveLocalSongInfos(infos));
        LoginFlow::Services s = *m_services;
        // A slow disk: about 0.1 s of file work in all. The loop's timer
        // is due long before a batch ends, so it runs between any two
        // batches: how many files go between two of its ticks shows whether
        // the work gives the loop back, whatever the machine's load (a
        // wall-clock gap would also count the time the test was not run).
        int sinceTick = 0;
        int mostBetweenTicks = 0;
        s.removeFile = [&sinceTick, &mostBetweenTicks](const QString &path, QString *) {
            // With 250 microseconds for each file, the 1 ms timer is due after about four files,
            // and 400 files take at least 100 ms.
            QThread::usleep(250);
            // The counter goes up before it is compared, so the file being deleted is included:
            // five files without a tick give 5.
            mostBetweenTicks = std::max(mostBetweenTicks, ++sinceTick);
            return QFile::remove(path);
        };
        m_flow = std::make_unique<LoginFlow>(s);
        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        QTimer loop;
        loop.setInterval(1);
        // A tick can only run when the cleanup has returned to the event loop, so each reset marks
        // a point where it did.
        connect(&loop, &QTimer::timeout, this, [&sinceTick] { sinceTick = 0; });
        loop.start();
        QCOMPARE(submit({ServerKind::subsonic, "new.example:4533", "bob", "secret"}).result, LoginResult::success);
        // A cleanup that never gave the loop back would reach 400 here.
        QVERIFY2(mostBetweenTicks <= OwnFileCleanup::filesPerChunk, qPrintable(QString::number(mostBetweenTicks)));
        // Makes sure that the files really were deleted; with no work done the check above would
        // pass too.
        QVERIFY(QDir(music).entryList(QDir::Files).isEmpty());
    }

    void failureChangesNothing_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("requestFails");
        // A refusal is a proper answer from the server, while in the next row the request itself
        // fails and the result column is not used.
        QTest::newRow("refused") << int(LoginResult::failed) << false;
        QTest::newRow("unreachable") << int(LoginResult::failed) << true;
        QTest::newRow("code dialog cancelled") << int(LoginResult::needOTP) << false;
    }
    void failureChangesNothing()
    {
        QFETCH(int, result);
        QFETCH(bool, requestFails);
        oldLibrary();
        const ServerConfig before = m_settings->settings().serverConfig();
        const QString secretsBefore =
            m_settings->credentials().value(CredentialStore::serverLoginInfoEntry).value_or(QString());
        // The row with the code runs on the AudioStation fake while the stored server stays a
        // subsonic one, so it also covers a failed login to another kind of server.
        const bool audioStation = result == int(LoginResult::needOTP);
        SyncFakeServerApi &backend = api(audioStation ? ServerKind::audioStation : ServerKind::subsonic);
        backend.onLogin = [=](QString) -> QCoro::Task<Result<LoginResult>> {
            if (requestFails)
                co_return Failure::network("unreachable");
            co_return LoginResult(result);
        };
        const LoginForm form{audioStation ? ServerKind::audioStation : ServerKind::subsonic, "new.example:5000",
                             "eve", "wrong"};
        const LoginResult r = submit(form).result;
        QVERIFY(r != LoginResult::success);
        QVERIFY(m_log->contains("登录失败"));
        QCOMPARE(m_settings->settings().serverConfig(), before);
        // The configure during the attempt had already saved other login info, so equality here
        // means that the old entry was written back to the credential store.
        QCOMPARE(m_settings->credentials().value(CredentialStore::serverLoginInfoEntry).value_or(QString()),
                 secretsBefore);
        QCOMPARE(m_settings->credentials().value(CredentialStore::serverPasswordEntry).value_or(QString()),
                 QStringLiteral("oldpass"));
        QCOMPARE(rows("song"), 1);
        QCOMPARE(rows("album"), 2);
        QCOMPARE(rows("song_list_relation"), 1);
        // m_code has no value, so the dialog is opened once and counts as cancelled; a refusal or
        // a failed request must not open it at all.
        QCOMPARE(m_codeAsked, audioStation ? 1 : 0);
        if (!audioStation) {
            // The current backend is pointed back at the current server.
            QCOMPARE(m_subsonic->configured.last().address, QStringLiteral("http://old.example/"));
            QCOMPARE(m_subsonic->configured.last().password, QStringLiteral("oldpass"));
        }
        // Reads the settings back from storage, to show that the old login info was restored there
        // and not only in memory.
        m_settings->restart();
        QCOMPARE(m_settings->settings().serverConfig().loginInfo, before.loginInfo);
    }

    // Logging in to the stored account again (the keyring lost its password)
    // keeps the library, the downloads, the cache and the settings; after a
    // logout, or for another user, address or kind, the data goes as it does
    // at any first login.
    void reloginKeepsOnlyTheSameAccount_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("loggedOut");
        QTest::addColumn<bool>("kept");
        struct Login {
            const char *name;
            ServerKind kind;
            const char *address;
            const char *user;
            bool sameAccount;
        };
        const Login logins[] = {
            {"same account, address as typed", ServerKind::subsonic, " old.example ", "olduser", true},
            {"same account, address as stored", ServerKind::subsonic, "http://old.example/", "olduser", true},
            {"other user", ServerKind::subsonic, "http://old.example/", "bob", false},
            {"user name in other case", ServerKind::subsonic, "http://old.example/", "OldUser", false},
            {"other address", ServerKind::subsonic, "old.example:4040", "olduser", false},
            {"other kind", ServerKind::navidrome, "http://old.example/", "olduser", false},
        };
        // Six logins with and without a logout give twelve rows. Only two of them keep the data:
        // the same account in either spelling, without a logout.
        for (const Login &l : logins)
            for (const bool loggedOut : {false, true})
                QTest::newRow(qPrintable(QString::fromUtf8(l.name) + (loggedOut ? ", after a logout" : "")))
                    << int(l.kind) << QString::fromUtf8(l.address) << QString::fromUtf8(l.user) << loggedOut
                    << (l.sameAccount && !loggedOut);
    }
    void reloginKeepsOnlyTheSameAccount()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(bool, loggedOut);
        QFETCH(bool, kept);
        oldLibrary();
        // Has to leave a result behind, or the check further down that it was dropped would prove
        // nothing.
        QCoro::waitFor(m_connection->checkConnection(true));
        QVERIFY(m_connection->lastCheck());
        const QString downloaded = startWithoutSecrets(loggedOut);
        QVERIFY(!downloaded.isEmpty());
        // Counters instead of return values, because a kept library means that these services are
        // not called at all.
        int cacheCleared = 0;
        int tasksCleared = 0;
        LoginFlow::Services s = *m_services;
        s.clearCachedAudio = [&cacheCleared]() -> QCoro::Task<int> {
            ++cacheCleared;
            co_return 0;
        };
        s.clearDownloadTasks = [&tasksCleared]() -> QCoro::Task<int> {
            ++tasksCleared;
            co_return 1;
        };
        m_flow = std::make_unique<LoginFlow>(s);
        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        m_subsonic->setFakeLoginInfo({{"u", user}, {"s", "salt02"}, {"t", "fresh"}});

        const LoginOutcome outcome = submit({ServerKind(kind), address, user, "newpass"});
        QCOMPARE(outcome.result, LoginResult::success);

        QCOMPARE(QFile::exists(downloaded), kept);
        // The record of s1 outlives the wipe in both cases; only its path to the downloaded file
        // is cleared.
        const QList<LocalSongInfo> infos = m_library->loadLocalSongInfos({"s1"});
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos.first().cachedFilePath, kept ? std::optional<QString>("s1.mp3") : std::nullopt);
        QCOMPARE(rows("song"), kept ? 1 : 0);
        QCOMPARE(rows("album"), kept ? 2 : 0);
        QCOMPARE(rows("song_list"), kept ? 1 : 0);
        QCOMPARE(rows("song_list_relation"), kept ? 1 : 0);
        QCOMPARE(rows("folder"), kept ? 1 : 0);
        QCOMPARE(tasksCleared, kept ? 0 : 1);
        QCOMPARE(cacheCleared, kept ? 0 : 1);
        QCOMPARE(m_deletedCacheFolders.isEmpty(), kept);
        QCOMPARE(m_settings->settings().dataFetchSettings().suggestionSize, kept ? 7 : 50);
        // oldLibrary() had set this to false and a reset sets it to true, so the expected value is
        // the opposite of kept.
        QCOMPARE(m_settings->settings().dataFetchSettings().incrementalSync, !kept);
        QCOMPARE(m_log->contains("登录成功，开始清理旧数据"), !kept);
        // Either way the new login is what is stored, and the connection is
        // checked afresh, which starts the sync.
        QVERIFY(!m_connection->lastCheck());
        m_settings->restart();
        const ServerConfig &config = m_settings->settings().serverConfig();
        QCOMPARE(config.apiType, ServerKind(kind));
        QCOMPARE(config.username.value_or(QString()), user);
        QCOMPARE(config.password.value_or(QString()), QStringLiteral("newpass"));
        QCOMPARE(config.loginInfo.value("t").toString(), QStringLiteral("fresh"));
        // The old count of 1 stays with a kept library; a wiped one starts again at 0.
        QCOMPARE(config.songCount, kept ? 1 : 0);
        // A successful login clears the mark even when the start had found it set.
        QVERIFY(!config.loggedOut);
    }

    // A re-login that does not succeed leaves everything as the start found
    // it, the logout mark included.
    void failedReloginChangesNothing_data()
    {
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("no logout") << false;
        QTest::newRow("after a logout") << true;
    }
    void failedReloginChangesNothing()
    {
        QFETCH(bool, loggedOut);
        oldLibrary();
        const QString downloaded = startWithoutSecrets(loggedOut);
        QVERIFY(!downloaded.isEmpty());
        const ServerConfig before = m_settings->settings().serverConfig();
        m_subsonic->onLogin = [](QString) { return answer(LoginResult::failed); };
        // Address and user belong to the stored account and only the password is wrong, so a flow
        // that recognised the account must still wait for the server's answer before it stores
        // anything.
        const LoginOutcome outcome = submit({ServerKind::subsonic, "old.example", "olduser", "typo"});
        QCOMPARE(outcome.cause, std::optional<LoginFailureCause>(LoginFailureCause::credentialsRefused));
        QVERIFY(QFile::exists(downloaded));
        QCOMPARE(rows("song"), 1);
        QCOMPARE(rows("album"), 2);
        QCOMPARE(m_settings->settings().dataFetchSettings().suggestionSize, 7);
        QCOMPARE(m_settings->settings().serverConfig(), before);
        m_settings->restart();
        // The stored password was missing before the attempt and must still be missing; "typo"
        // must not have been saved.
        QVERIFY(!m_settings->settings().serverConfig().password);
        QCOMPARE(m_settings->settings().serverConfig().loggedOut, loggedOut);
    }

    // The same AudioStation reached through its QuickConnect id is the same
    // server, even when the relay now answers with another line; that line
    // is the one kept.
    void reloginByQuickConnectIdKeepsTheLibrary()
    {
        oldLibrary();
        ServerConfig &stored = m_settings->settings().serverConfig();
        stored.apiType = ServerKind::audioStation;
        stored.synoConnectId = "mybox";
        stored.mainHost = "http://10.0.0.5:5000/";
        stored.username = "ann";
        // Without a password the stored login looks as it does after the keyring lost it, but the
        // loggedOut mark is not set.
        stored.password.reset();
        stored.favoriteSongListId = "fav";
        m_settings->settings().saveServerConfig();
        m_settings->settings().transformSettings().allowMobileStream = true;
        const QString lan = relayLeadingToTheLan();
        m_station->onLogin = [](QString) { return answer(LoginResult::success); };
        QCOMPARE(submit({ServerKind::audioStation, "mybox", "ann", "pw"}).result, LoginResult::success);
        QCOMPARE(rows("song"), 1);
        QCOMPARE(rows("album"), 2);
        // The setting and the favourites list below belong to the old login and survive only if
        // nothing was reset, although the address in the same configuration is replaced.
        QVERIFY(m_settings->settings().transformSettings().allowMobileStream);
        const ServerConfig &config = m_settings->settings().serverConfig();
        QCOMPARE(config.mainHost.value_or(QString()), lan);
        QCOMPARE(config.synoConnectId.value_or(QString()), QStringLiteral("mybox"));
        QCOMPARE(config.favoriteSongListId.value_or(QString()), QStringLiteral("fav"));
        QCOMPARE(config.password.value_or(QString()), QStringLiteral("pw"));
    }

    // The outcome names why a login failed, as the failure panel shows it.
    void failureCauses_data()
    {
        QTest::addColumn<int>("answer"); // -1: a failure of the kind below
        QTest::addColumn<int>("failureKind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("cause");
        // Result and failure kind are separate columns because a refusal arrives as a normal
        // answer, while the other rows end in a Failure. Status counts only for HttpStatus.
        QTest::newRow("password refused") << int(LoginResult::failed) << 0 << 0 << int(LoginFailureCause::credentialsRefused);
        QTest::newRow("refused connection") << -1 << int(FailureKind::Network) << 0 << int(LoginFailureCause::unreachable);
        QTest::newRow("no answer in time") << -1 << int(FailureKind::Timeout) << 0 << int(LoginFailureCause::timedOut);
        // A 401 means the same to the user as a refused password, so both give the same cause; a
        // 404 instead says that something else answers at that address.
        QTest::newRow("401") << -1 << int(FailureKind::HttpStatus) << 401 << int(LoginFailureCause::credentialsRefused);
        QTest::newRow("a web page") << -1 << int(FailureKind::HttpStatus) << 404 << int(LoginFailureCause::notMusicServer);
        QTest::newRow("garbage") << -1 << int(FailureKind::Malformed) << 0 << int(LoginFailureCause::notMusicServer);
    }
    void failureCauses()
    {
        // This local variable hides the helper function answer() within the test, so the lambda
        // below builds its result itself.
        QFETCH(int, answer);
        QFETCH(int, failureKind);
        QFETCH(int, status);
        QFETCH(int, cause);
        m_subsonic->onLogin = [=](QString) -> QCoro::Task<Result<LoginResult>> {
            if (answer >= 0)
                co_return LoginResult(answer);
            // Starts from a general failure and overwrites kind and code, so that one path can
            // produce each failure in the table.
            Failure failure = Failure::other("x");
            failure.kind = FailureKind(failureKind);
            failure.code = status;
            co_return failure;
        };
        const LoginOutcome outcome = submit({ServerKind::subsonic, "music.example:4040", "ann", "pw"});
        QVERIFY(!outcome.succeeded());
        QCOMPARE(outcome.cause, std::optional<LoginFailureCause>(LoginFailureCause(cause)));
        // A port the form would refuse never reaches the server.
        const int logins = m_subsonic->logins.size();
        const LoginOutcome badPort = submit({ServerKind::subsonic, "music.example:99999", "ann", "pw"});
        QCOMPARE(badPort.cause, std::optional<LoginFailureCause>(LoginFailureCause::invalidAddress));
        QCOMPARE(m_subsonic->logins.size(), logins);
    }

    void oneTimeCode()
    {
        int logins = 0;
        // The first login asks for a code and the second succeeds, so the flow has to come back by
        // itself once it has the code.
        m_station->onLogin = [&logins](QString) { return answer(++logins == 1 ? LoginResult::needOTP : LoginResult::success); };
        // The blanks show that the code is trimmed before it is sent: the backend must receive
        // "123456".
        m_code = QStringLiteral(" 123456 ");
        const LoginResult r = submit({ServerKind::audioStation, "nas.local:5000", "ann", "pw"}).result;
        QCOMPARE(r, LoginResult::success);
        QCOMPARE(m_codeAsked, 1);
        // One configure for the first attempt and one more that carries the code.
        QCOMPARE(m_station->configured.size(), 2);
        QCOMPARE(m_station->configured.last().options.oneTimeCode, QStringLiteral("123456"));
        QVERIFY(m_log->contains("使用自定义地址：nas.local:5000"));
        QCOMPARE(m_settings->settings().serverConfig().apiType, ServerKind::audioStation);
        // The address has a dot and a port, so it was used directly and no QuickConnect id may be
        // stored.
        QVERIFY(!m_settings->settings().serverConfig().synoConnectId);
    }

    void quickConnectLogin()
    {
        const QString lan = relayLeadingToTheLan();
        m_station->onLogin = [](QString) { return answer(LoginResult::success); };
        QCOMPARE(submit({ServerKind::audioStation, "mybox", "ann", "pw"}).result,
                 LoginResult::success);
        // The very first configure must already have the resolved address; the id itself is never
        // given to the backend as an address.
        QCOMPARE(m_station->configured.first().address, lan);
        QVERIFY(m_log->contains("将使用 " + lan + " 访问群晖 AudioStation"));
        // Both are stored: the address to connect to, and the id by which a later login recognises
        // the same server.
        QCOMPARE(m_settings->settings().serverConfig().synoConnectId.value_or(QString()), QStringLiteral("mybox"));
        QCOMPARE(m_settings->settings().serverConfig().mainHost.value_or(QString()), lan);
    }

    void quickConnectIdNotFound()
    {
        // "nobox" has the form of an id, so it goes to the resolver from init(), which finds no
        // address. The login ends there, before a backend is configured.
        QCOMPARE(submit({ServerKind::audioStation, "nobox", "ann", "pw"}).result,
                 LoginResult::failed);
        QVERIFY(m_log->contains("未通过 QuickConnect ID 找到可用的访问地址"));
        QVERIFY(m_station->configured.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
