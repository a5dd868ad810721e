/*
 * Exercises the keychain backend and the settings built on it against a live keyring. The first
 * cases store, replace, separate and delete entries directly; the next plays two runs of the
 * program, writing secrets through the settings and reading them back with newly built stores. The
 * last case searches the session's folders for secrets used by the earlier ones, so it depends on
 * running after them. Without the prepared session the whole class is skipped.
 */
#include "core/settings/CredentialStore.h"
#include "core/settings/KeychainCredentialBackend.h"
#include "core/settings/SettingsStore.h"
#include "support/LogCapture.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace Qt::StringLiterals;

// Runs against a real gnome-keyring in a private D-Bus session, started by
// run-with-keyring.sh.
class TestCredentialsKeyring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase makes Qt Test skip all the cases, so a developer's own keyring
        // is not touched by an ordinary test run.
        if (qEnvironmentVariable("LUMORA_KEYRING_READY") != u"1"_s)
            QSKIP("needs the private keyring session of run-with-keyring.sh");
    }

    void storesReadsReplacesAndDeletesASecret()
    {
        KeychainCredentialBackend keychain;
        const QString entry = u"test/secret"_s;
        // Expects a keyring that does not hold this entry yet. The removal at the end of the case
        // restores that state.
        CredentialReply r = QCoro::waitFor(keychain.read(entry));
        QCOMPARE(r.outcome, CredentialReply::Outcome::notFound);

        // The non-ASCII characters check that text comes back unchanged after being encoded for
        // the keyring.
        r = QCoro::waitFor(keychain.write(entry, u"first 密码"_s));
        QVERIFY2(r.outcome == CredentialReply::Outcome::ok, qPrintable(r.error));
        r = QCoro::waitFor(keychain.read(entry));
        QCOMPARE(r.outcome, CredentialReply::Outcome::ok);
        QCOMPARE(r.value, u"first 密码"_s);

        r = QCoro::waitFor(keychain.write(entry, u"second-pw-xyz"_s));
        QCOMPARE(r.outcome, CredentialReply::Outcome::ok);
        QCOMPARE(QCoro::waitFor(keychain.read(entry)).value, u"second-pw-xyz"_s);

        r = QCoro::waitFor(keychain.remove(entry));
        QCOMPARE(r.outcome, CredentialReply::Outcome::ok);
        QCOMPARE(QCoro::waitFor(keychain.read(entry)).outcome, CredentialReply::Outcome::notFound);
        // Removing what is gone is no failure.
        QCOMPARE(QCoro::waitFor(keychain.remove(entry)).outcome, CredentialReply::Outcome::ok);
    }

    void entriesOfOneServiceAreSeparate()
    {
        KeychainCredentialBackend lumoraKeys;
        // The backend's argument is the service name. The same entry name under another service
        // must be notFound, so programs sharing the keyring do not read each other's values.
        KeychainCredentialBackend otherApp(u"SomeOtherApp"_s);
        QCOMPARE(QCoro::waitFor(lumoraKeys.write(u"shared/name"_s, u"ours"_s)).outcome, CredentialReply::Outcome::ok);
        QCOMPARE(QCoro::waitFor(otherApp.read(u"shared/name"_s)).outcome, CredentialReply::Outcome::notFound);
        QCOMPARE(QCoro::waitFor(lumoraKeys.remove(u"shared/name"_s)).outcome, CredentialReply::Outcome::ok);
    }

    void settingsSecretsLiveInTheKeyringAcrossRuns()
    {
        test::LogCapture log;
        QTemporaryDir dir;
        const QString prefsPath = dir.filePath(u"preferences.ini"_s);
        {
            // The inner block stands for the first run: its stores are destroyed before the file
            // is examined and the second run starts.
            PreferenceStore prefs(prefsPath);
            QVERIFY(prefs.open().ok());
            CredentialStore credentials(std::make_unique<KeychainCredentialBackend>());
            QCoro::waitFor(credentials.load());
            QVERIFY(credentials.isPersistent());
            SettingsStore settings(prefs, credentials);
            settings.loadAllSettings();
            settings.applyLoginReset(ServerConfig::init({.apiType = ServerKind::navidrome,
                                                         .mainHost = u"http://127.0.0.1:4533"_s,
                                                         .loginInfo = QJsonObject{{u"token"_s, u"jwt-xyz"_s}},
                                                         .username = u"ann"_s,
                                                         .password = u"keyring-pw"_s}));
            settings.customApiSettings().translationAppKey = u"app-key"_s;
            settings.saveCustomApiSettings();
            // Has to come before the end of the block, since writes still queued when the store is
            // destroyed are not sent. Checking isPersistent again afterwards shows that no write
            // fell back to memory.
            QCoro::waitFor(credentials.waitForPendingWrites());
            QVERIFY(credentials.isPersistent());
        }
        QFile file(prefsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Proves that the settings really were saved; otherwise the checks for absent secrets
        // would also pass on an empty file.
        QVERIFY(text.contains("library_settings"));
        QVERIFY(!text.contains("keyring-pw") && !text.contains("jwt-xyz") && !text.contains("app-key"));

        // The next run reads them back from the keyring.
        PreferenceStore prefs(prefsPath);
        QVERIFY(prefs.open().ok());
        CredentialStore credentials(std::make_unique<KeychainCredentialBackend>());
        // The load has to finish before loadAllSettings, because the settings take their secrets
        // from the store's copy in memory.
        QCoro::waitFor(credentials.load());
        SettingsStore settings(prefs, credentials);
        settings.loadAllSettings();
        QCOMPARE(settings.serverConfig().password, std::optional<QString>(u"keyring-pw"_s));
        // The login token is absent from the preferences file, so it can only have come back
        // through the keyring.
        QCOMPARE(settings.serverConfig().loginInfo.value("token").toString(), u"jwt-xyz"_s);
        QCOMPARE(settings.customApiSettings().translationAppKey, std::optional<QString>(u"app-key"_s));

        // A logout-style clear removes them from the keyring too.
        settings.serverConfig().password.reset();
        settings.serverConfig().loginInfo = {};
        settings.saveServerConfig();
        QCoro::waitFor(credentials.waitForPendingWrites());
        // A separate backend asks the keyring itself, so the answer cannot come from the store's
        // copy in memory.
        KeychainCredentialBackend keychain;
        QCOMPARE(QCoro::waitFor(keychain.read(QString::fromLatin1(CredentialStore::serverPasswordEntry))).outcome,
                 CredentialReply::Outcome::notFound);
        QVERIFY(log.warnings().isEmpty());
        QVERIFY(!log.text().contains(u"keyring-pw"_s));
    }

    // Qt Test runs the cases in the order they are declared. This one must stay last, as it looks
    // for values that the earlier cases stored.
    void nothingIsWrittenInTheClear()
    {
        // Neither QtKeychain's plain-text fall-back nor anything else left
        // the secrets of the cases above in a file of the session's home.
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            QDirIterator it(qEnvironmentVariable(var), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                // A file that cannot be opened is passed over instead of failing the case, so the
                // check covers the files this process can read.
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray content = f.readAll();
                QVERIFY2(!content.contains("keyring-pw") && !content.contains("second-pw-xyz"),
                         qPrintable(f.fileName()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCredentialsKeyring)
#include "tst_credentials_keyring.moc"
