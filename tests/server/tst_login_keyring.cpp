// The login as the app runs it over the platform keyring: where no keyring
// serves (LUMORA_KEYRING_MODE=none), where one refuses every call
// (LUMORA_KEYRING_MODE=refusing), and with a real keyring shared by two
// profiles against supysonic (run-with-keyring.sh).
#include "core/EventBus.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/KeychainCredentialBackend.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApiRegistry.h"
#include "server/ServerApiSetup.h"
#include "server/connection/ConnectionState.h"
#include "server/login/LoginFlow.h"
#include "support/LogCapture.h"
#include "support/LoginWiring.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"
#include "support/SyncFakeServerApi.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A keyring that is there but locked, its unlock prompt refused: a search
// finds nothing (so the reads at start find no entry) and every change is
// refused. That is what the app met: the login's writes failed.
class RefusingService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString call = message.member();
        // Only the plain session: the encrypted one would need a real key exchange.
        if (call == u"OpenSession"_s && message.arguments().value(0).toString() != u"plain"_s) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.NotSupported"_s, u"plain only"_s));
            return true;
        }
        if (call == u"OpenSession"_s) {
            QDBusMessage reply = message.createReply(
                {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/secrets/session/s1"_s))});
            connection.send(reply);
            ++calls[call];
            return true;
        }
        if (call == u"SearchItems"_s) {
            connection.send(message.createReply({QVariant::fromValue(QList<QDBusObjectPath>()),
                                                 QVariant::fromValue(QList<QDBusObjectPath>())}));
            ++calls[call];
            return true;
        }
        ++calls[u"refused"_s];
        connection.send(message.createErrorReply(u"org.freedesktop.Secret.Error.IsLocked"_s, u"the keyring is locked"_s));
        return true;
    }
    QHash<QString, int> calls;
};

QString mode()
{
    return qEnvironmentVariable("LUMORA_KEYRING_MODE");
}

// One data folder of the app with its own settings, database and backends;
// its secrets go to the platform keyring under the folder's profile.
struct Profile {
    explicit Profile(const QString &folder, std::function<ServerApi &(ServerKind)> fakeApis = {})
        : dir(folder), prefs(QDir(folder).filePath(u"preferences.ini"_s)),
          credentials(std::make_unique<KeychainCredentialBackend>(u"Lumora"_s, KeychainTimeouts{3000ms, 3000ms}), folder),
          settings(prefs, credentials), db(folder), library(db)
    {
        (void)prefs.open();
        QCoro::waitFor(credentials.load());
        settings.loadAllSettings();
        (void)db.open();
        apis = std::make_unique<ServerApiRegistry>(serverApiContextFrom(settings, &network, nullptr),
                                                   [this] { return qint64(enumIndex(settings.serverConfig().apiType)); });
        connection = std::make_unique<ConnectionState>(
            quietConnectionServices(Clock::system(), bus, settings, [this, fakeApis]() -> ServerApi & {
                return fakeApis ? fakeApis(settings.serverConfig().apiType) : apis->serverApiFor();
            }));
        flow = std::make_unique<LoginFlow>(loginServicesWithoutCaches(
            settings, library, *connection,
            [this, fakeApis](ServerKind kind) -> ServerApi & {
                return fakeApis ? fakeApis(kind) : apis->serverApiFor(enumIndex(kind));
            },
            QDir(folder).filePath(u"songs"_s)));
    }
    ~Profile()
    {
        QCoro::waitFor(credentials.waitForPendingWrites());
        (void)prefs.flush();
    }

    QString dir;
    PreferenceStore prefs;
    CredentialStore credentials;
    SettingsStore settings;
    Database db;
    LocalLibraryQueries library;
    QNetworkAccessManager network;
    EventBus bus;
    std::unique_ptr<ServerApiRegistry> apis;
    std::unique_ptr<ConnectionState> connection;
    std::unique_ptr<LoginFlow> flow;
};

// Lets the keyring jobs finish and delete themselves.
void settle()
{
    QTest::qWait(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList filesHolding(const QString &root, const QByteArray &secret)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret))
            found << f.fileName();
    }
    return found;
}

} // namespace

class TestLoginKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<RefusingService> m_refusing;
    SyncFakeServerApi m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        if (mode() == u"none"_s || mode() == u"refusing"_s) {
            // Anything written in the clear would land below these.
            qputenv("HOME", QFile::encodeName(m_home.path()));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
            qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
        }
        if (mode() == u"refusing"_s) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            QVERIFY2(bus.isConnected(), "the refusing keyring needs a session bus");
            m_refusing = std::make_unique<RefusingService>();
            QVERIFY(bus.registerVirtualObject(u"/"_s, m_refusing.get(), QDBusConnection::SubPath));
            QVERIFY(bus.registerService(u"org.freedesktop.secrets"_s));
        }
        m_server.onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> { co_return LoginResult::success; };
    }

    // The crash seen in release builds: a login whose secrets cannot reach
    // the keyring. The password stays for the run, the login says so, and
    // the next start asks for it instead of failing in silence.
    void loginWithoutAWorkingKeyring()
    {
        if (mode().isEmpty())
            QSKIP("runs on a bus without a working keyring (LUMORA_KEYRING_MODE)");
        LogCapture log;
        QTemporaryDir folder;
        auto fake = [this](ServerKind) -> ServerApi & { return m_server; };
        {
            Profile profile(folder.path(), fake);
            // With no keyring at all the reads fail already; a locked one
            // lets them find nothing and refuses the login's writes.
            QCOMPARE(profile.credentials.isPersistent(), mode() == u"refusing"_s);
            for (int round = 0; round < 3; ++round) {
                const LoginOutcome outcome = await(profile.flow->submitLogin(
                    {ServerKind::subsonic, u"127.0.0.1:4040"_s, u"ann"_s, u"pw-for-the-run-%1"_s.arg(round)}));
                QVERIFY(outcome.succeeded());
                QVERIFY(outcome.passwordKeptForRunOnly);
                settle();
            }
            QCOMPARE(profile.settings.serverConfig().password, std::optional<QString>(u"pw-for-the-run-2"_s));
            QVERIFY(log.contains(u"没有可用的钥匙串，密码只保存到本次运行结束"_s));
            if (m_refusing)
                QVERIFY(m_refusing->calls.value(u"refused"_s) > 0);
        }
        QVERIFY(filesHolding(folder.path(), "pw-for-the-run").isEmpty());
        QVERIFY(filesHolding(m_home.path(), "pw-for-the-run").isEmpty());
        QVERIFY(!log.text().contains(u"pw-for-the-run"_s));

        // The next start: the server and user are known, the password is not.
        Profile next(folder.path(), fake);
        QCOMPARE(next.settings.serverConfig().username, std::optional<QString>(u"ann"_s));
        QVERIFY(!next.settings.serverConfig().password);
        QSignalSpy needed(next.connection.get(), &ConnectionState::loginNeeded);
        const int pings = m_server.pings.size();
        QCoro::waitFor(next.connection->checkConnection(true));
        QCOMPARE(needed.size(), 1);
        QCOMPARE(needed.first().first().value<ConnectionState::LoginNeed>(), ConnectionState::LoginNeed::passwordMissing);
        QCOMPARE(m_server.pings.size(), pings);
        QVERIFY(next.connection->isOffline());
        settle();
    }

    // Two data folders of one user share the keyring: the second one's
    // failed login leaves the first one's password and login info alone.
    void profilesShareTheKeyring()
    {
        if (qEnvironmentVariable("LUMORA_KEYRING_READY") != u"1"_s)
            QSKIP("needs the private keyring session of run-with-keyring.sh");
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(u"supysonic cannot run here: "_s + reason));
        SupysonicServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        const QString address = server.url().toString();
        QTemporaryDir first, second;
        const QString entry = QString::fromLatin1(CredentialStore::serverPasswordEntry);
        const QString infoEntry = QString::fromLatin1(CredentialStore::serverLoginInfoEntry);
        QString firstKey, firstInfoKey;
        {
            Profile a(first.path());
            QVERIFY(a.credentials.isPersistent());
            const LoginOutcome ok =
                await(a.flow->submitLogin({ServerKind::subsonic, address, server.userName(), server.password()}));
            QVERIFY(ok.succeeded());
            QVERIFY(!ok.passwordKeptForRunOnly);
            firstKey = a.credentials.backendKey(entry);
            firstInfoKey = a.credentials.backendKey(infoEntry);
        }
        KeychainCredentialBackend keyring;
        const QString firstInfo = await(keyring.read(firstInfoKey)).value;
        QVERIFY(!firstInfo.isEmpty());
        {
            Profile b(second.path());
            const LoginOutcome refused =
                await(b.flow->submitLogin({ServerKind::subsonic, address, server.userName(), u"wrong"_s}));
            QVERIFY(!refused.succeeded());
            QCOMPARE(refused.cause, std::optional<LoginFailureCause>(LoginFailureCause::credentialsRefused));
        }
        settle();
        CredentialReply kept = await(keyring.read(firstKey));
        QCOMPARE(kept.outcome, CredentialReply::Outcome::ok);
        QCOMPARE(kept.value, server.password());
        QCOMPARE(await(keyring.read(firstInfoKey)).value, firstInfo);

        // The first profile starts again with its own login and reaches the server.
        Profile again(first.path());
        QCOMPARE(again.settings.serverConfig().password, std::optional<QString>(server.password()));
        QCoro::waitFor(again.connection->checkConnection(true));
        QVERIFY(!again.connection->isOffline());
        QVERIFY(!again.connection->loginNeed());
    }
};

QTEST_GUILESS_MAIN(TestLoginKeyring)
#include "tst_login_keyring.moc"
