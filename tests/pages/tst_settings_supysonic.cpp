// The settings tab against a real Subsonic server (supysonic behind the
// token front): Sync Now, the server card, the saved password, logout and
// the next login from the prefilled form.
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/TextInputDialog.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/account/SavedPassword.h"
#include "pages/onboarding/LoginFlowService.h"
#include "pages/onboarding/OnboardingState.h"
#include "pages/settings/Logout.h"
#include "pages/settings/ServerStatusCard.h"
#include "pages/settings/SettingsHub.h"
#include "server/login/LoginFlow.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/LoginWiring.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"
#include "support/SyncRig.h"

#include <QCoroTask>
#include <QTest>
#include <QUrlQuery>

using namespace lumora;
using namespace lumora::test;

// The tests share one server, login and library and depend on their order, which Qt Test takes
// from the declarations. initTestCase logs in, syncNow expects an empty library and fills it, and
// the logout test needs those songs and comes last because its new login clears them. A test that
// changes the settings or the library must fit into this sequence.
class TestSettingsSupysonic : public QObject {
    Q_OBJECT

    std::unique_ptr<SupysonicServer> m_server;
    std::unique_ptr<SyncRig> m_rig;
    std::unique_ptr<ConnectionState> m_connection;
    std::unique_ptr<LoginFlow> m_login;
    std::unique_ptr<LogCapture> m_log;
    // Drives only the dialogs, the notices and the card's time; the server work runs in real time.
    // Members are destroyed in reverse order, so the clock outlives the two objects below that are
    // built on it.
    FakeClock m_clock;
    std::unique_ptr<NoticeState> m_notices;
    std::unique_ptr<DialogHost> m_dialogs;

    // Dereferences the shared pointers, so it can be called only after initTestCase has filled
    // them.
    SettingsDeps deps()
    {
        return SettingsDeps{m_rig->settings.settings(), m_rig->bus, m_clock, *m_dialogs, *m_notices};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = SupysonicServer::unavailableReason();
        // A skip in initTestCase skips every test of the class, so none of them meets the empty
        // pointers. The cleanup copes with that too, since reset() on an empty pointer does
        // nothing.
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        setAppLocale(AppLocale::Zh);
        m_server = std::make_unique<SupysonicServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
        m_log = std::make_unique<LogCapture>();
        m_rig = std::make_unique<SyncRig>();
        // The connection gets the system clock because it deals with a real server. The return
        // type is spelled out because a lambda would otherwise deduce a value, not a reference.
        m_connection = std::make_unique<ConnectionState>(test::quietConnectionServices(
            Clock::system(), m_rig->bus, m_rig->settings.settings(), [this]() -> ServerApi & { return *m_rig->subsonic; }));
        m_login = std::make_unique<LoginFlow>(test::loginServicesWithoutCaches(
            m_rig->settings.settings(), *m_rig->library, *m_connection,
            [this](ServerKind) -> ServerApi & { return *m_rig->subsonic; }, m_rig->dir.paths().musicFolder));
        const LoginForm form{ServerKind::subsonic, m_server->url().toString(), m_server->userName(), m_server->password()};
        // This real login stores the address, user and password that the later tests read from the
        // settings. waitFor runs the event loop until the answer is there.
        QCOMPARE(QCoro::waitFor(m_login->submitLogin(form)).result, LoginResult::success);
        m_notices = std::make_unique<NoticeState>(m_clock);
        m_dialogs = std::make_unique<DialogHost>(m_clock);
    }
    void cleanupTestCase()
    {
        // Users go before what they use: the login flow refers to the connection and the rig, and
        // the connection to the rig. The server stops last, when no client is left.
        m_login.reset();
        m_connection.reset();
        m_rig.reset();
        m_server.reset();
    }

    void syncNow()
    {
        // Holds only while no earlier test has synced, which is why this test stands first.
        QCOMPARE(m_rig->library->queryAllSongs(SortType::nameAsc).size(), 0);
        SettingsHub::Hooks hooks;
        bool finished = false;
        hooks.syncLibrary = [this, &finished](bool force) {
            // The coroutine lambda has no captures and takes everything as parameters. These are
            // kept in the coroutine frame, whereas captures would be lost with the temporary
            // lambda at the end of the statement, while the sync is still waiting for the network.
            [](LibrarySync &sync, bool f, bool &done) -> QCoro::Task<> {
                co_await sync.syncLibraryFromServer(f);
                done = true;
            }(*m_rig->sync, force, finished);
        };
        hooks.isLibrarySyncRunning = [this] { return m_rig->library->runningSyncId().has_value(); };
        SettingsHub hub(deps(), hooks);
        QVERIFY(hub.model().tile("syncNow")->enabled);
        hub.model().tile("syncNow")->onTap();
        // The tap returns as soon as the sync first has to wait, so the tile can be seen disabled
        // before the event loop runs on and finishes it.
        QVERIFY(!hub.model().tile("syncNow")->enabled); // built while it runs
        QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
        QVERIFY(m_rig->library->queryAllSongs(SortType::nameAsc).size() >= 4);
        QVERIFY(hub.model().tile("syncNow")->enabled);
    }

    void cardStatusAndVersion()
    {
        SettingsStore &settings = m_rig->settings.settings();
        // Cleared so that the label starts at a known "0" and the count from the server becomes
        // visible as a change.
        settings.serverConfig().songCount = 0;
        bool offline = false;
        ServerStatusCard card({m_rig->bus, *m_dialogs, [&settings]() -> const ServerConfig & { return settings.serverConfig(); },
                               [&] { return offline; }, [] { return false; }, [this] { return m_clock.now(); }});
        QCOMPARE(card.libraryLabelText(), QStringLiteral("0"));
        const int before = card.rebuildCount();
        QVERIFY(test::await(m_rig->sync->refreshServerStatus()).ok());
        // The card rebuilds in response to a bus event, which need not have arrived when the
        // refresh returns, so the check is repeated while events are processed.
        QTRY_VERIFY(card.rebuildCount() > before); // the finished status event
        const ServerConfig &config = settings.serverConfig();
        QCOMPARE(card.libraryLabelText(), QString::number(config.songCount));
        QCOMPARE(card.lineLabelText(), QStringLiteral("主线路"));
        const auto cells = ServerStatusTexts::sheetCells(config, m_clock.now());
        QCOMPARE(cells[0].value, QStringLiteral("正常"));
        // supysonic reports no server version (an OpenSubsonic field): the sheet says so.
        const QString version = config.serverVersion.value_or(QString());
        QCOMPARE(cells[1].value, version.isEmpty() ? QStringLiteral("未知") : version);
        offline = true;
        // Changing the local flag sends no event, so the card has to be told to read it again.
        card.refresh();
        QCOMPARE(card.lineLabelText(), QStringLiteral("离线模式"));
    }

    void passwordChange()
    {
        SettingsStore &settings = m_rig->settings.settings();
        const QString saved = *settings.serverConfig().password;
        QString typed = QStringLiteral("wrong-one");
        std::optional<QString> answer;
        int syncs = 0;
        SettingsHub::Hooks hooks;
        // waitFor blocks until the change is complete, so `change` stays alive throughout and the
        // results can be checked right after onTap.
        hooks.changePassword = [&] {
            SavedPasswordChange change({settings, *m_dialogs, *m_notices, [this]() -> ServerApi * { return m_rig->api; },
                                        [&syncs] { ++syncs; },
                                        [&](TextInputRequest request) -> QCoro::Task<std::optional<QString>> {
                                            answer = co_await request.validator(typed);
                                            co_return answer ? std::nullopt : std::optional<QString>(typed);
                                        }});
            QCoro::waitFor(change.changeSavedPassword());
        };
        SettingsHub hub(deps(), hooks);
        hub.model().tile("changePassword")->onTap();
        QCOMPARE(answer, std::optional<QString>(QStringLiteral("密码错误")));
        // A refused password must leave the stored one untouched.
        QCOMPARE(*settings.serverConfig().password, saved);
        typed = saved;
        hub.model().tile("changePassword")->onTap();
        QCOMPARE(answer, std::nullopt);
        // Counted over both taps: the accepted password started one sync and the refused one none.
        QCOMPARE(syncs, 1);
        // The capture has been running since initTestCase, so this covers all log output up to
        // here.
        QVERIFY(!m_log->contains(QStringLiteral("wrong-one")));
    }

    void logoutThenLoginFromPrefilledForm()
    {
        SettingsStore &settings = m_rig->settings.settings();
        // Gives logout a stored queue to remove; without it the check for an empty lastPlaylist
        // below would prove nothing.
        settings.saveLastPlaylist(SavedPlayQueue{});
        QString location;
        bool loginMode = false;
        LogoutFlow::Hooks hooks;
        hooks.setLoginMode = [&](bool on) { loginMode = on; };
        hooks.goToRoute = [&](const QString &l) { location = l; };
        LogoutFlow flow(settings, *m_dialogs, hooks);
        bool done = false;
        // As in syncNow, the coroutine gets its objects as parameters and reports its end through
        // `done`, which lets the loop below move the clock while it waits.
        [](LogoutFlow &f, bool &d) -> QCoro::Task<> {
            co_await f.confirmLogout();
            d = true;
        }(flow, done);
        // The dialogs run on the fake clock, which does not move by itself. Up to ten steps of 100
        // ms give the flow one second of fake time, and the loop ends early once it is done.
        for (int i = 0; i < 10 && !done; ++i) {
            m_clock.advance(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
        QVERIFY(done);
        QVERIFY(loginMode);
        QVERIFY(!settings.lastPlaylist());
        // The library stays until the next login succeeds.
        QVERIFY(m_rig->library->queryAllSongs(SortType::nameAsc).size() >= 4);

        // The login page reads the location, and the stored password (reason "logout").
        const QUrlQuery query(QUrl(location).query());
        QCOMPARE(QUrl(location).path(), QStringLiteral("/login"));
        QCOMPARE(query.queryItemValue("reason"), QStringLiteral("logout"));
        LoginFlowService service(*m_login);
        OnboardingState state(service, {});
        // The kind travels as a number and is cast back. Address and user are read fully decoded,
        // so escaped characters in the URL become plain text again and can match the settings.
        state.prefill(ServerKind(query.queryItemValue("kind").toInt()), query.queryItemValue("address", QUrl::FullyDecoded),
                      query.queryItemValue("user", QUrl::FullyDecoded), QString(), settings.serverConfig().password.value_or(QString()));
        QCOMPARE(state.form().userName, m_server->userName());
        QCOMPARE(state.form().address, settings.serverConfig().mainHost.value_or(QString()));
        QCOMPARE(state.form().password, m_server->password());
        // Other tests have caused refused requests on purpose, so only the difference counts: the
        // login with the prefilled password must add none.
        const int rejectedBefore = m_server->front().rejected();
        QVERIFY(QCoro::waitFor(state.submit()));
        // The progress may reach success after submit has returned, so it is polled for up to 30
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(state.progress(), LoginProgressState::success, 30000);
        // The successful login cleared the old library.
        QCOMPARE(m_rig->library->queryAllSongs(SortType::nameAsc).size(), 0);
        QCOMPARE(m_server->front().rejected(), rejectedBefore);
    }
};

// The hub and the card need an application with GUI support and an event loop, which this macro
// sets up.
QTEST_MAIN(TestSettingsSupysonic)
#include "tst_settings_supysonic.moc"
