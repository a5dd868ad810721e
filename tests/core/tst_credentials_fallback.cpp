/*
 * Checks that secrets stay usable but only in memory when the keyring cannot be reached. The
 * keychain backend is first asked directly, then placed behind the credential and settings stores,
 * whose files are searched for the secrets afterwards. The last case plays the keyring itself and
 * never answers, so the backend's own time limit has to end the wait. Home and XDG folders point
 * into one temporary directory that lasts as long as the test object.
 */
#include "core/settings/CredentialStore.h"
#include "core/settings/KeychainCredentialBackend.h"
#include "core/settings/SettingsStore.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

int storeWarnings(const test::LogCapture &log)
{
    return log.warningsContaining(u"凭据存储"_s);
}

// Takes every call made to it and never answers, like a keyring that waits
// for a password prompt nobody can see.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    // Returning true tells QtDBus that the call has been dealt with, so it sends no error reply by
    // itself. The caller gets no answer and waits until its own time limit.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

} // namespace

// Runs where no keyring service answers: without a session bus at all
// (credentials_nobus) and on a private bus that can start no service
// (credentials_nokeyring).
class TestCredentialsFallback : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // Qt Test calls this ahead of the cases, so the redirected folders are in place before a case
    // creates its stores.
    void initTestCase()
    {
        // Anything written in the clear would land below these.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(u"cache"_s)));
    }

    void theKeychainReportsItselfUnavailable()
    {
        KeychainCredentialBackend keychain(u"Lumora"_s, {2000ms, 2000ms});
        QElapsedTimer timer;
        timer.start();
        const CredentialReply r = QCoro::waitFor(keychain.read(u"library_settings/password"_s));
        // Unavailable is a different answer from notFound: it says that nobody could be asked, not
        // that the secret does not exist. A write has to report the same.
        QCOMPARE(r.outcome, CredentialReply::Outcome::unavailable);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(QCoro::waitFor(keychain.write(u"x"_s, u"y"_s)).outcome, CredentialReply::Outcome::unavailable);
    }

    void secretsStayInMemoryWithOneWarning()
    {
        test::LogCapture log;
        QTemporaryDir dir;
        PreferenceStore prefs(dir.filePath(u"preferences.ini"_s));
        QVERIFY(prefs.open().ok());
        CredentialStore credentials(
            std::make_unique<KeychainCredentialBackend>(u"Lumora"_s, KeychainTimeouts{2000ms, 2000ms}));
        QCoro::waitFor(credentials.load());
        QVERIFY(credentials.isLoaded());
        QVERIFY(!credentials.isPersistent());
        SettingsStore settings(prefs, credentials);
        settings.loadAllSettings();

        // The login info is treated as a secret as well as the password, so the salt is among the
        // texts searched for below.
        settings.applyLoginReset(ServerConfig::init({.mainHost = u"http://127.0.0.1:4040"_s,
                                                     .loginInfo = QJsonObject{{u"salt"_s, u"salt-777"_s}},
                                                     .username = u"ann"_s,
                                                     .password = u"memory-only-pw"_s}));
        settings.customApiSettings().authentication = u"Bearer mem-tok"_s;
        settings.saveCustomApiSettings();
        QCoro::waitFor(credentials.waitForPendingWrites());

        // Usable for the run...
        QCOMPARE(settings.serverConfig().password, std::optional<QString>(u"memory-only-pw"_s));
        QCOMPARE(credentials.value(QString::fromLatin1(CredentialStore::serverPasswordEntry)),
                 std::optional<QString>(u"memory-only-pw"_s));
        QCOMPARE(credentials.value(QString::fromLatin1(CredentialStore::customApiAuthenticationEntry)),
                 std::optional<QString>(u"Bearer mem-tok"_s));
        // ...said once...
        QCOMPARE(storeWarnings(log), 1);
        QVERIFY(!log.text().contains(u"memory-only-pw"_s));
        // ...and never written in the clear, neither in the preferences nor anywhere in the home folder.
        QVERIFY(prefs.flush().ok());
        for (const QString &root : {dir.path(), m_home.path()}) {
            // Hidden files are included, because configuration and key files often have names
            // starting with a dot and would otherwise be passed over.
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray content = f.readAll();
                // The stored token is "Bearer mem-tok"; searching for the part without the prefix
                // finds it in either form.
                for (const char *secret : {"memory-only-pw", "salt-777", "mem-tok"})
                    QVERIFY2(!content.contains(secret), qPrintable(f.fileName()));
            }
        }
    }

    // Last: it leaves a call hanging on the bus.
    void aKeyringThatNeverAnswersTimesOut()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus in this run");
        SilentService silent;
        // SubPath sends calls for all paths below "/" to this one object, whichever path the
        // client library uses. The object is registered before the service name, so a call that
        // finds the name also finds something to take it.
        QVERIFY(bus.registerVirtualObject(u"/"_s, &silent, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(u"org.freedesktop.secrets"_s));

        test::LogCapture log;
        CredentialStore credentials(
            std::make_unique<KeychainCredentialBackend>(u"Lumora"_s, KeychainTimeouts{300ms, 300ms}));
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(credentials.load());
        // The time limits are 300 ms, so 3000 ms leaves room for a slow machine and still catches
        // a wait for the default D-Bus timeout of about 25 seconds.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(credentials.isLoaded());
        QVERIFY(!credentials.isPersistent());
        QCOMPARE(storeWarnings(log), 1);
        // Changes made after the timeout go to memory and must not raise a second warning.
        credentials.setValue(u"a"_s, u"b"_s);
        QCOMPARE(credentials.value(u"a"_s), std::optional<QString>(u"b"_s));
        QCOMPARE(storeWarnings(log), 1);
        // The connection outlives this function but the silent object does not, so the name and
        // the object are taken off the bus before it is destroyed.
        bus.unregisterService(u"org.freedesktop.secrets"_s);
        bus.unregisterObject(u"/"_s, QDBusConnection::UnregisterTree);
    }
};

QTEST_GUILESS_MAIN(TestCredentialsFallback)
#include "tst_credentials_fallback.moc"
