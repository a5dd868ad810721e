/*
 * Checks how ConnectionState picks a server line, goes offline, asks for a login and re-checks,
 * all against a fake server, clock and network kind. init() makes fresh fakes for each test, which
 * then sets the server address and the scripted ping and login answers before it starts a check.
 * runCheck() drives a check to its end; tests about overlap or event order hold the task
 * themselves. The outcome is read from the state, from the calls the fake server recorded, and
 * from the collected events, toasts and log lines. Time moves only when a test advances the clock,
 * so the waits of the checks cost no real time.
 */
#include "core/EventBus.h"
#include "server/connection/ConnectionState.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "server/sync/BackgroundTaskEvent.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SettingsFixture.h"
#include "support/SyncFakeServerApi.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// pingAnswer() looks the address up as exact text, so the closing slash counts.
const QString kMain = QStringLiteral("http://main.example:4533/");
const QString kBackup = QStringLiteral("http://backup.example:4533/");

// A ping answered on the fake clock: after `delay`, ok or refused.
std::function<QCoro::Task<Status>(PingOptions)> pingAnswer(FakeClock &clock, QSet<QString> answering,
                                                           std::chrono::milliseconds delay = 0ms)
{
    // The set and the delay are copied, the clock is only referenced. The coroutine reads these
    // captures from the lambda itself, also after its wait, so the returned function must stay
    // alive until a pending ping has ended.
    return [&clock, answering, delay](PingOptions options) -> QCoro::Task<Status> {
        // Without a delay nothing is awaited and the ping is answered inside the call. Tests that
        // expect a finished check at once rely on this.
        if (delay > 0ms)
            co_await clock.sleep(delay);
        if (answering.contains(options.urlPrefix))
            co_return Status();
        co_return Failure::network(QStringLiteral("refused"));
    };
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<SettingsFixture> m_settings;
    std::unique_ptr<SyncFakeServerApi> m_api;
    // Works on the clock, bus, settings and fake server above, so it has to be destroyed before
    // them.
    std::unique_ptr<ConnectionState> m_state;
    std::unique_ptr<LogCapture> m_log;
    QList<BackgroundTaskEvent> m_events;
    QStringList m_toasts;
    // Read through a callback, so a test can change it after build() and before the check.
    NetworkKind m_network = NetworkKind::wifi;

    // Replaces the state under test. init() calls it without a resolver; a test that passes one
    // must keep it alive for as long as the state, which holds the bare pointer.
    void build(QuickConnectResolver *quickConnect = nullptr)
    {
        m_state = std::make_unique<ConnectionState>(ConnectionState::Services{
            .clock = *m_clock,
            .bus = *m_bus,
            .settings = m_settings->settings(),
            .currentApi = [this]() -> ServerApi & { return *m_api; },
            .chooseQuickConnectAddress = [quickConnect](QString id) -> QCoro::Task<std::optional<QString>> {
                // Without a resolver the lookup reports that no address was found.
                if (!quickConnect)
                    co_return std::nullopt;
                co_return co_await quickConnect->chooseQuickConnectAddress(std::move(id));
            },
            .networkKind = [this] { return m_network; },
            .showWarningToast = [this](const QString &text) { m_toasts << text; },
        });
    }
    // Writes into the live settings, so call it before the check. It sets a user name and password
    // even when no address is given; a test that wants no password must clear it afterwards.
    void setServer(std::optional<QString> main, std::optional<QString> backup = std::nullopt)
    {
        ServerConfig &config = m_settings->settings().serverConfig();
        config.mainHost = main;
        config.bakHost = backup;
        config.username = QStringLiteral("alice");
        config.password = QStringLiteral("pw");
    }
    // Runs the check to its end, moving the fake clock as it waits.
    void runCheck(bool force = false)
    {
        auto task = m_state->checkConnection(force);
        // At most 200 steps of 100 ms, or 20 s of fake time, so a check that never ends fails the
        // test instead of hanging it. A check that is already done leaves the clock alone.
        for (int i = 0; i < 200 && !task.isReady(); ++i) {
            m_clock->advance(100ms);
            QCoreApplication::processEvents();
        }
        // A failure here leaves only this helper; the calling test still runs on.
        QVERIFY(task.isReady());
    }
    // True stands for busy, false for done. The list reaches back to the start of the test, so a
    // second check adds to the events of the first.
    QList<bool> connectEvents() const
    {
        // The bus delivers later, on the event loop.
        QCoreApplication::processEvents();
        QList<bool> out;
        for (const auto &e : m_events)
            if (e.kind == BackgroundTaskKind::connectServer)
                out << e.busy;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FakeClock>();
        m_bus = std::make_unique<EventBus>();
        m_settings = std::make_unique<SettingsFixture>(*m_clock);
        m_api = std::make_unique<SyncFakeServerApi>();
        // A line that refuses the ping refuses the login too; only a server
        // that answers can refuse the password.
        m_api->onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> {
            co_return Failure::network(QStringLiteral("refused"));
        };
        m_log = std::make_unique<LogCapture>();
        m_events.clear();
        m_toasts.clear();
        m_network = NetworkKind::wifi;
        // The listener is in place before build(), so it sees whatever the new state publishes.
        m_bus->subscribe<BackgroundTaskEvent>(nullptr, [this](const BackgroundTaskEvent &e) { m_events << e; });
        build();
    }
    void cleanup()
    {
        // The state goes first because its currentApi callback dereferences m_api.
        m_state.reset();
        m_api.reset();
        m_log.reset();
    }

    void noServerConfigured()
    {
        setServer(std::nullopt);
        runCheck();
        QVERIFY(m_state->isOffline());
        QVERIFY(!m_state->hasCheckTimer());
        QVERIFY(m_api->pings.isEmpty());
        // Not even a lone done event is sent, unlike with forced offline mode or a missing
        // password.
        QVERIFY(m_events.isEmpty());
        QVERIFY(m_log->contains("未检测到已配置的媒体服务器"));
    }

    void mainLineAnswers()
    {
        setServer(kMain, kBackup);
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        QSignalSpy offline(m_state.get(), &ConnectionState::offlineChanged);
        runCheck();
        QVERIFY(!m_state->isOffline());
        QVERIFY(!m_state->usesBackupLine());
        QCOMPARE(m_api->pings, QStringList{kMain});
        // An answered ping is enough; a login is tried only after a refusal.
        QVERIFY(m_api->logins.isEmpty());
        // Configured first (not yet configured), then pointed at the line used.
        QCOMPARE(m_api->configured.size(), 2);
        QCOMPARE(m_api->configured.last().address, kMain);
        QCOMPARE(m_api->configured.last().userName, QStringLiteral("alice"));
        QCOMPARE(m_api->configured.last().password, QStringLiteral("pw"));
        QCOMPARE(connectEvents(), (QList<bool>{true, false}));
        QVERIFY(m_state->hasCheckTimer());
        QVERIFY(!m_state->isConnecting());
        // The ping is answered without delay, so runCheck() never moved the clock and the check
        // carries the clock's starting time.
        QCOMPARE(m_state->lastCheck(), std::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
        // The state starts out online, so a successful first check changes nothing and sends no
        // signal.
        QCOMPARE(offline.count(), 0);
    }

    // A check makes three attempts. The first uses the main line; the second and third use the
    // backup line if there is one, otherwise the main line again.
    void attemptsGoToBackupLine_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QStringList>("pinged");
        QTest::newRow("no backup") << QString() << QStringList{kMain, kMain, kMain};
        // Spaces are not a null string, so this row does reach the settings as a backup address,
        // and the state itself has to disregard it.
        QTest::newRow("blank backup counts as none") << QStringLiteral("   ") << QStringList{kMain, kMain, kMain};
        QTest::newRow("backup") << kBackup << QStringList{kMain, kBackup, kBackup};
    }
    void attemptsGoToBackupLine()
    {
        QFETCH(QString, backup);
        // Only the null string of the first row means that no backup is set; the blank one is
        // passed on as it is.
        setServer(kMain, backup.isNull() ? std::nullopt : std::optional<QString>(backup));
        m_api->onPing = pingAnswer(*m_clock, {});
        const QDateTime start = m_clock->now();
        runCheck();
        QTEST(m_api->pings, "pinged");
        // Each ping was refused at once, so each was followed by a login.
        QTEST(m_api->logins, "pinged");
        QVERIFY(m_state->isOffline());
        // A second after every failed attempt.
        QCOMPARE(start.secsTo(m_clock->now()) >= 3, true);
        // Three failed attempts give two warnings, not three.
        QCOMPARE(m_toasts.size(), 2);
        QVERIFY(m_state->hasCheckTimer());
        // One busy and done pair covers the whole check, not each attempt.
        QCOMPARE(connectEvents(), (QList<bool>{true, false}));
    }

    void backupLineAnswersSecondAttempt()
    {
        setServer(kMain, kBackup);
        m_api->onPing = pingAnswer(*m_clock, {kBackup});
        runCheck();
        QVERIFY(!m_state->isOffline());
        QVERIFY(m_state->usesBackupLine());
        QCOMPARE(m_api->pings, (QStringList{kMain, kBackup}));
        // The backend must be left pointing at the line that answered, as later requests go there.
        QCOMPARE(m_api->configured.last().address, kBackup);
        QCOMPARE(m_log->count("已通过备用线路连接至服务器"), 1);
        // A single failed attempt passes without a warning when the next one succeeds.
        QVERIFY(m_toasts.isEmpty());
    }

    // A ping refused at once is followed by a login on the same line. If that succeeds the line
    // counts as connected, without a second ping.
    void loginAfterFastRefusal()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {});
        m_api->onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> { co_return LoginResult::success; };
        runCheck();
        QVERIFY(!m_state->isOffline());
        QCOMPARE(m_api->pings, QStringList{kMain});
        QCOMPARE(m_api->logins, QStringList{kMain});
        QVERIFY(m_log->contains("尝试登录：" + kMain));
    }

    // A server that answers and refuses the stored password is not a dead
    // line: one login, no retries on the backup line, no 30 s re-check, and
    // the user is asked to log in again.
    void storedPasswordRefused()
    {
        setServer(kMain, kBackup);
        m_api->onPing = pingAnswer(*m_clock, {});
        // A result that says failed is an answer from the server. The default set in init() is a
        // network failure instead, which marks the line as dead and leads to further attempts.
        m_api->onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> { co_return LoginResult::failed; };
        QSignalSpy needed(m_state.get(), &ConnectionState::loginNeeded);
        runCheck();
        QVERIFY(m_state->isOffline());
        QCOMPARE(m_api->logins, QStringList{kMain});
        QCOMPARE(needed.size(), 1);
        // The signal carries the reason as its first argument, and loginNeed() keeps it for
        // listeners that come later.
        QCOMPARE(needed.first().first().value<ConnectionState::LoginNeed>(), ConnectionState::LoginNeed::passwordRefused);
        QCOMPARE(m_state->loginNeed(), std::optional(ConnectionState::LoginNeed::passwordRefused));
        QVERIFY(m_log->contains("服务器拒绝了保存的密码，需要重新登录"));
        QVERIFY(!m_log->contains("无法连接到服务器"));
        QVERIFY(m_toasts.isEmpty());
        QVERIFY(!m_state->hasCheckTimer());
        QCOMPARE(connectEvents(), (QList<bool>{true, false}));
        // Once the server takes the login again the need is gone.
        m_api->onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> { co_return LoginResult::success; };
        // Forced, because it follows the previous check at once and the 30 s rule could skip a
        // plain one. The ping is still refused, so it is the login alone that brings the state
        // online.
        runCheck(true);
        QVERIFY(!m_state->isOffline());
        QVERIFY(!m_state->loginNeed());
        QVERIFY(m_state->hasCheckTimer());
    }

    // No password kept (no keyring in the last run): nothing is asked of the
    // server, the user is.
    void noStoredPassword()
    {
        setServer(kMain);
        // Must come after setServer(), which fills the password in.
        m_settings->settings().serverConfig().password.reset();
        // The line would answer, so an empty ping list shows that the check stopped before trying
        // it.
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        QSignalSpy needed(m_state.get(), &ConnectionState::loginNeeded);
        runCheck();
        QVERIFY(m_state->isOffline());
        QVERIFY(m_api->pings.isEmpty());
        QCOMPARE(needed.size(), 1);
        QCOMPARE(needed.first().first().value<ConnectionState::LoginNeed>(), ConnectionState::LoginNeed::passwordMissing);
        QVERIFY(m_log->contains("没有保存的服务器密码，需要重新登录"));
        // The check still ends as one the home shell can start from.
        QCOMPARE(connectEvents(), QList<bool>{false});
    }

    // The counterpart of loginAfterFastRefusal(): a ping that takes a second to fail is not
    // followed by a login. The login would succeed here, so trying one would show up as being
    // online.
    void noLoginAfterSlowFailure()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {}, 1000ms);
        m_api->onLogin = [](QString) -> QCoro::Task<Result<LoginResult>> { co_return LoginResult::success; };
        runCheck();
        QVERIFY(m_state->isOffline());
        QCOMPARE(m_api->pings.size(), 3);
        QVERIFY(m_api->logins.isEmpty());
    }

    void skipRules()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        runCheck();
        // One second short of both limits: a plain check is still skipped, and the periodic timer
        // has not fired and added a ping of its own.
        m_clock->advance(29s);
        runCheck();
        QCOMPARE(m_api->pings.size(), 1);
        QVERIFY(m_log->contains("距离上次检测不足 30s，跳过检测"));
        // Force overrides the 30 s rule.
        runCheck(true);
        QCOMPARE(m_api->pings.size(), 2);
    }

    void secondCheckWhileConnecting()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {kMain}, 500ms);
        // Held here rather than run through runCheck(), since it has to stay suspended in its 500
        // ms ping while the second check is made.
        auto first = m_state->checkConnection();
        QVERIFY(m_state->isConnecting());
        // Force does not get past a check that is already pinging; the call returns at once and
        // sends nothing.
        auto second = m_state->checkConnection(true);
        QVERIFY(second.isReady());
        QVERIFY(m_log->contains("正在连接服务器，跳过检测"));
        while (!first.isReady())
            m_clock->advance(100ms);
        QCOMPARE(m_api->pings.size(), 1);
    }

    void forcedOfflineMode()
    {
        setServer(kMain);
        m_settings->settings().transformSettings().forceOfflineMode = true;
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        runCheck();
        QVERIFY(m_state->isOffline());
        QVERIFY(m_api->pings.isEmpty());
        // No timer in this mode, since a periodic check would have nothing to try.
        QVERIFY(!m_state->hasCheckTimer());
        QCOMPARE(connectEvents(), QList<bool>{false});
        QVERIFY(m_log->contains("已强制进入离线模式"));
        // No line was tried, so the time of the last check stays unset.
        QVERIFY(!m_state->lastCheck());
    }

    void noNetwork()
    {
        setServer(kMain);
        m_network = NetworkKind::none;
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        runCheck();
        QVERIFY(m_state->isOffline());
        QVERIFY(m_api->pings.isEmpty());
        // Unlike forced offline mode or a missing server, a lost network keeps the timer, so a
        // later check can find the line again.
        QVERIFY(m_state->hasCheckTimer());
        QVERIFY(m_log->contains("无法连接到服务器，进入离线模式"));
    }

    void recheckEveryThirtySeconds()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        runCheck();
        QCOMPARE(m_api->pings.size(), 1);
        // The timer fires inside advance(), and the undelayed ping is done by the time it returns.
        // The second step shows that each check sets the timer anew.
        m_clock->advance(30s);
        QCOMPARE(m_api->pings.size(), 2);
        m_clock->advance(30s);
        QCOMPARE(m_api->pings.size(), 3);
        m_state->cancelCheckTimer();
        QVERIFY(!m_state->hasCheckTimer());
        // Four periods long, so a timer that survived the cancel would show up as extra pings.
        m_clock->advance(120s);
        QCOMPARE(m_api->pings.size(), 3);
    }

    // The re-check timer dies with the state: no wait is left behind at exit.
    void checkTimerEndsWithTheState()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        runCheck();
        QVERIFY(m_state->hasCheckTimer());
        m_state.reset();
        QCOMPARE(m_clock->sleepers(), 0);
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    void lineComesBack()
    {
        setServer(kMain);
        // Captured by reference, so the test can bring the line up between two checks.
        // pingAnswer() copies its set and would not notice.
        QSet<QString> answering;
        m_api->onPing = [&answering](PingOptions o) -> QCoro::Task<Status> {
            if (answering.contains(o.urlPrefix))
                co_return Status();
            co_return Failure::network("down");
        };
        QSignalSpy offline(m_state.get(), &ConnectionState::offlineChanged);
        runCheck();
        QVERIFY(m_state->isOffline());
        answering.insert(kMain);
        // No check is started by hand; the periodic one has to find the line by itself.
        m_clock->advance(30s);
        QVERIFY(!m_state->isOffline());
        // Notified once each way, not after every failed attempt.
        QCOMPARE(offline.count(), 2);
    }

    // Two checks that both wait for the QuickConnect relay must leave one
    // periodic timer, and only one of them may run the attempts.
    void interleavedChecksLeaveOneTimer()
    {
        const QString lan = QStringLiteral("http://192.168.1.20:5000/");
        // The first function plays the relay, whose reply holds the ip and port that make up lan.
        // The second is the probe, which accepts no other address.
        QuickConnectResolver resolver(
            [this](QUrl, QJsonObject) -> QCoro::Task<Result<QByteArray>> {
                // Keeps the first check suspended long enough for the second one to start.
                co_await m_clock->sleep(200ms);
                co_return QByteArray(R"({"server":{"ds_state":"CONNECTED","interface":[{"ip":"192.168.1.20"}]},
                                        "service":{"port":5000},"env":{}})");
            },
            [lan](QString address) -> QCoro::Task<bool> { co_return address == lan; }, "relay.test");
        build(&resolver);
        setServer(kMain);
        m_settings->settings().serverConfig().synoConnectId = QStringLiteral("mybox");
        m_api->onPing = pingAnswer(*m_clock, {lan});
        auto first = m_state->checkConnection();
        // Halfway through the first check's 200 ms wait for the relay, so the second starts while
        // the first has not yet pinged anything.
        m_clock->advance(100ms);
        auto second = m_state->checkConnection(true);
        while (!first.isReady() || !second.isReady())
            m_clock->advance(50ms);
        QCOMPARE(m_api->pings, QStringList{lan});
        // The address found through the relay replaces the main host in the settings.
        QCOMPARE(m_settings->settings().serverConfig().mainHost.value_or(QString()), lan);
        QVERIFY(m_state->hasCheckTimer());
        const int before = int(m_api->pings.size());
        // Covers one period of 30 s and leaves room for another relay wait of 200 ms. Exactly one
        // more ping may appear.
        m_clock->advance(31s);
        QCOMPARE(int(m_api->pings.size()), before + 1);
        // The resolver is a local that the state points to, so the state has to go before this
        // function ends; cleanup() would come too late.
        m_state.reset();
    }

    void resumeWhileOfflineLogsIn()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {});
        runCheck();
        // The failed check has already logged in after each refused ping, so only the increase
        // counts.
        const int logins = int(m_api->logins.size());
        // Coming back to the app while offline tries a login right away instead of waiting for the
        // 30 s timer.
        m_state->onAppResumed();
        QCOMPARE(int(m_api->logins.size()), logins + 1);
    }

    // The bus's one rule: the check's busy and done events reach listeners
    // later on the event loop, never inside the check's own call (the home
    // shell starts a sync from such a listener).
    void listenersRunAfterTheCheckReturns()
    {
        setServer(kMain);
        m_api->onPing = pingAnswer(*m_clock, {kMain});
        // Not runCheck(), which may process events and so deliver them before they can be looked
        // at.
        auto task = m_state->checkConnection(false);
        QVERIFY(task.isReady());
        // The check is over, yet its events still wait in the queue. connectEvents() below runs
        // the event loop, and only then do they arrive, in order.
        QVERIFY(m_events.isEmpty());
        QCOMPARE(connectEvents(), QList<bool>({true, false}));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
