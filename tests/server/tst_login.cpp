#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Statement.h"
#include "server/connection/ConnectionState.h"
#include "server/login/LoginFlow.h"
#include "server/login/ServerAddress.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SettingsFixture.h"
#include "support/SyncFakeServerApi.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;

namespace {

QCoro::Task<Result<LoginResult>> answer(LoginResult r)
{
    co_return r;
}

bool writeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SettingsFixture> m_settings;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalLibraryQueries> m_library;
    std::unique_ptr<SyncFakeServerApi> m_subsonic;
    std::unique_ptr<SyncFakeServerApi> m_station;
    std::unique_ptr<ConnectionState> m_connection;
    std::unique_ptr<QuickConnectResolver> m_quickConnect;
    std::unique_ptr<LoginFlow> m_flow;
    std::unique_ptr<LogCapture> m_log;
    std::optional<QString> m_code;
    int m_codeAsked = 0;
    QStringList m_deletedCacheFolders;
    QString m_quickConnectAddress;

    SyncFakeServerApi &api(ServerKind kind) { return kind == ServerKind::audioStation ? *m_station : *m_subsonic; }

    int rows(const char *table)
    {
        Statement st = m_db->prepare(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
        return st.next() ? int(st.integer(0)) : -1;
    }

    // The library of a server logged in before, with a file it downloaded.
    void oldLibrary()
    {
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
        ServerConfig &config = m_settings->settings().serverConfig();
        config.apiType = ServerKind::subsonic;
        config.mainHost = "http://old.example/";
        config.username = "olduser";
        config.password = "oldpass";
        config.loginInfo = QJsonObject{{"u", "olduser"}, {"s", "abc123"}, {"t", "oldtoken"}};
        config.songCount = 1;
        m_settings->settings().saveServerConfig();
        m_settings->settings().dataFetchSettings().incrementalSync = false;
        m_settings->settings().dataFetchSettings().suggestionSize = 7;
    }

private Q_SLOTS:
    void init()
    {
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
                m_settings->settings().serverConfig().loginInfo = QJsonObject{{"u", c.userName}, {"t", "new"}};
                m_settings->settings().saveServerConfig();
            };
        ConnectionState::Services cs;
        cs.clock = m_clock.get();
        cs.settings = &m_settings->settings();
        cs.currentApi = [this]() -> ServerApi & { return *m_subsonic; };
        m_connection = std::make_unique<ConnectionState>(cs);
        m_quickConnect = std::make_unique<QuickConnectResolver>(
            [](QUrl, QJsonObject) -> QCoro::Task<Result<QByteArray>> { co_return Failure::network("unused"); },
            [](QString) -> QCoro::Task<bool> { co_return false; });
        m_code.reset();
        m_codeAsked = 0;
        m_deletedCacheFolders.clear();
        LoginFlow::Services s;
        s.settings = &m_settings->settings();
        s.library = m_library.get();
        s.apiFor = [this](ServerKind kind) -> ServerApi & { return api(kind); };
        s.quickConnect = m_quickConnect.get();
        s.connection = m_connection.get();
        s.askVerificationCode = [this]() -> QCoro::Task<std::optional<QString>> {
            ++m_codeAsked;
            co_return m_code;
        };
        s.clearCachedAudio = []() -> QCoro::Task<int> { co_return 3; };
        s.clearDownloadTasks = []() -> QCoro::Task<int> { co_return 2; };
        s.deleteCachedFilesOfSongs = [this](QStringList folders) -> QCoro::Task<> {
            m_deletedCacheFolders = folders;
            co_return;
        };
        s.musicFolder = m_dir->paths().musicFolder;
        m_flow = std::make_unique<LoginFlow>(s);
    }
    void cleanup()
    {
        m_flow.reset();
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
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digits") << "123456" << true;
    }
    void verificationCode()
    {
        QFETCH(QString, code);
        QTEST(LoginFlow::validateVerificationCode(code).isEmpty(), "valid");
    }

    void quickConnectIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isId");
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
        QCOMPARE(QCoro::waitFor(m_flow->submitLogin({ServerKind::subsonic, "  ", "u", "p"})), LoginResult::failed);
        QVERIFY(m_log->contains("表单验证失败"));
        QCOMPARE(m_flow->progress(), LoginProgressState::idle);
        QVERIFY(m_subsonic->configured.isEmpty());
    }

    void successReplacesLibraryAndSettings()
    {
        oldLibrary();
        // Files: one Lumora downloaded into its music folder, one in the
        // folder the user chose for downloads, one the user put there.
        const QString ours = QDir(m_dir->paths().musicFolder).filePath("s1.mp3");
        QTemporaryDir userFolder;
        const QString downloadedThere = QDir(userFolder.path()).filePath("Song.mp3");
        const QString usersOwn = QDir(userFolder.path()).filePath("holiday.jpg");
        QVERIFY(writeFile(ours) && writeFile(downloadedThere) && writeFile(usersOwn));
        m_settings->settings().transformSettings().lastDownloadPath = userFolder.path();
        LocalSongInfo a("s1");
        a.cachedFilePath = "s1.mp3";
        LocalSongInfo b("s2");
        b.cachedFilePath = downloadedThere;
        QVERIFY(m_library->saveLocalSongInfos({a, b}));

        m_subsonic->onLogin = [](QString) { return answer(LoginResult::success); };
        m_subsonic->setFakeLoginInfo({{"u", "bob"}, {"s", "salt01"}, {"t", "tok"}});
        QCoro::waitFor(m_connection->checkConnection(true));
        QVERIFY(m_connection->lastCheck());
        const LoginResult r =
            QCoro::waitFor(m_flow->submitLogin({ServerKind::subsonic, "new.example:4533", "bob", "secret"}));
        QCOMPARE(r, LoginResult::success);
        QCOMPARE(m_flow->progress(), LoginProgressState::success);

        for (const char *t : {"song", "album", "song_list", "song_list_relation", "folder"})
            QCOMPARE(rows(t), 0);
        for (const char *line : {"清理2条专辑记录", "清理1条歌曲记录", "清理1条歌单记录", "清理1条歌单关联记录",
                                 "清理5个缓存文件", "清理2个下载任务", "清理1个文件夹记录", "初始化新的音乐库",
                                 "初始化完成", "登录成功，开始清理旧数据"})
            QVERIFY2(m_log->contains(QString::fromUtf8(line)), line);
        QVERIFY(!QFile::exists(ours));
        QVERIFY(!QFile::exists(downloadedThere));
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
        QVERIFY(m_settings->settings().dataFetchSettings().incrementalSync);
        QCOMPARE(m_settings->settings().dataFetchSettings().suggestionSize, 50);
        QVERIFY(!m_connection->lastCheck());
        QCOMPARE(m_subsonic->configured.last().address, QStringLiteral("http://new.example:4533/"));
        QVERIFY(m_subsonic->configured.last().options.clearLoginInfo);
        // What the next start reads back.
        m_settings->restart();
        QCOMPARE(m_settings->settings().serverConfig().password.value_or(QString()), QStringLiteral("secret"));
    }

    void failureChangesNothing_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("requestFails");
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
        const bool audioStation = result == int(LoginResult::needOTP);
        SyncFakeServerApi &backend = api(audioStation ? ServerKind::audioStation : ServerKind::subsonic);
        backend.onLogin = [=](QString) -> QCoro::Task<Result<LoginResult>> {
            if (requestFails)
                co_return Failure::network("unreachable");
            co_return LoginResult(result);
        };
        const LoginForm form{audioStation ? ServerKind::audioStation : ServerKind::subsonic, "new.example:5000",
                             "eve", "wrong"};
        const LoginResult r = QCoro::waitFor(m_flow->submitLogin(form));
        QVERIFY(r != LoginResult::success);
        QCOMPARE(m_flow->progress(), LoginProgressState::fail);
        QVERIFY(m_log->contains("登录失败"));
        QCOMPARE(m_settings->settings().serverConfig(), before);
        QCOMPARE(m_settings->credentials().value(CredentialStore::serverLoginInfoEntry).value_or(QString()),
                 secretsBefore);
        QCOMPARE(m_settings->credentials().value(CredentialStore::serverPasswordEntry).value_or(QString()),
                 QStringLiteral("oldpass"));
        QCOMPARE(rows("song"), 1);
        QCOMPARE(rows("album"), 2);
        QCOMPARE(rows("song_list_relation"), 1);
        QCOMPARE(m_codeAsked, audioStation ? 1 : 0);
        if (!audioStation) {
            // The current backend is pointed back at the current server.
            QCOMPARE(m_subsonic->configured.last().address, QStringLiteral("http://old.example/"));
            QCOMPARE(m_subsonic->configured.last().password, QStringLiteral("oldpass"));
        }
        m_settings->restart();
        QCOMPARE(m_settings->settings().serverConfig().loginInfo, before.loginInfo);
    }

    void oneTimeCode()
    {
        int logins = 0;
        m_station->onLogin = [&logins](QString) { return answer(++logins == 1 ? LoginResult::needOTP : LoginResult::success); };
        m_code = QStringLiteral(" 123456 ");
        const LoginResult r =
            QCoro::waitFor(m_flow->submitLogin({ServerKind::audioStation, "nas.local:5000", "ann", "pw"}));
        QCOMPARE(r, LoginResult::success);
        QCOMPARE(m_codeAsked, 1);
        QCOMPARE(m_station->configured.size(), 2);
        QCOMPARE(m_station->configured.last().options.oneTimeCode, QStringLiteral("123456"));
        QVERIFY(m_log->contains("使用自定义地址：nas.local:5000"));
        QCOMPARE(m_settings->settings().serverConfig().apiType, ServerKind::audioStation);
        QVERIFY(!m_settings->settings().serverConfig().synoConnectId);
    }

    void quickConnectLogin()
    {
        const QString lan = "http://192.168.1.20:5000/";
        m_quickConnect = std::make_unique<QuickConnectResolver>(
            [](QUrl, QJsonObject) -> QCoro::Task<Result<QByteArray>> {
                co_return QByteArray(R"({"server":{"ds_state":"CONNECTED","interface":[{"ip":"192.168.1.20"}]},
                                        "service":{"port":5000},"env":{}})");
            },
            [lan](QString address) -> QCoro::Task<bool> { co_return address == lan; });
        LoginFlow::Services s;
        s.settings = &m_settings->settings();
        s.library = m_library.get();
        s.apiFor = [this](ServerKind kind) -> ServerApi & { return api(kind); };
        s.quickConnect = m_quickConnect.get();
        m_flow = std::make_unique<LoginFlow>(s);
        m_station->onLogin = [](QString) { return answer(LoginResult::success); };
        QCOMPARE(QCoro::waitFor(m_flow->submitLogin({ServerKind::audioStation, "mybox", "ann", "pw"})),
                 LoginResult::success);
        QCOMPARE(m_station->configured.first().address, lan);
        QVERIFY(m_log->contains("将使用 " + lan + " 访问群晖 AudioStation"));
        QCOMPARE(m_settings->settings().serverConfig().synoConnectId.value_or(QString()), QStringLiteral("mybox"));
        QCOMPARE(m_settings->settings().serverConfig().mainHost.value_or(QString()), lan);
    }

    void quickConnectIdNotFound()
    {
        QCOMPARE(QCoro::waitFor(m_flow->submitLogin({ServerKind::audioStation, "nobox", "ann", "pw"})),
                 LoginResult::failed);
        QVERIFY(m_log->contains("未通过 QuickConnect ID 找到可用的访问地址"));
        QCOMPARE(m_flow->progress(), LoginProgressState::fail);
        QVERIFY(m_station->configured.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
