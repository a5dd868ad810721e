#include "server/connection/ConnectionState.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QPointer>

namespace lumora {

ConnectionState::ConnectionState(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

ConnectionState::~ConnectionState() = default;

void ConnectionState::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    Q_EMIT offlineChanged(offline);
}

void ConnectionState::setUsesBackupLine(bool backup)
{
    if (m_usesBackupLine == backup)
        return;
    m_usesBackupLine = backup;
    Q_EMIT usesBackupLineChanged(backup);
}

void ConnectionState::postConnecting(bool busy)
{
    m_services.bus.post(BackgroundTaskEvent::of(BackgroundTaskKind::connectServer, busy));
}

void ConnectionState::applyServerAddress(const QString &address)
{
    const ServerConfig &config = m_services.settings.serverConfig();
    m_services.currentApi().configure(address, config.password.value_or(QString()),
                                      config.username.value_or(QString()));
}

void ConnectionState::cancelCheckTimer()
{
    m_checkTimer.reset();
    m_timerRunning = false;
}

void ConnectionState::startCheckTimer()
{
    // A new timer replaces the old one. A timer handle, not a sleeping
    // coroutine: nothing is left suspended when the state goes first.
    m_timerRunning = true;
    m_checkTimer = m_services.clock.startTimer(recheckInterval, [this] { onCheckTimer(); });
}

void ConnectionState::onCheckTimer()
{
    // A tick that is skipped (a check running, or one less than 30 s ago)
    // leaves the timer ticking; a check that runs replaces it.
    m_checkTimer = m_services.clock.startTimer(recheckInterval, [this] { onCheckTimer(); });
    checkConnection(false);
}

void ConnectionState::onAppResumed()
{
    if (!m_offline)
        return;
    // Only to wake the session up; the next check decides the state.
    m_services.currentApi().login();
}

QCoro::Task<bool> ConnectionState::tryServerAddress(ServerApi &api, QString address)
{
    auto attempt = tryAddress(api, std::move(address));
    const Attempt outcome = co_await attempt;
    co_return outcome == Attempt::reached;
}

QCoro::Task<ConnectionState::Attempt> ConnectionState::tryAddress(ServerApi &api, QString address)
{
    QPointer<ServerApi> backend(&api);
    QPointer<ConnectionState> self(this);
    Clock &clock = m_services.clock;
    const qint64 started = clock.nowMs();
    // Named, not a braced temporary: GCC 12 destroys a braced temporary in a
    // co_await operand twice.
    const PingOptions options{address, false};
    const Status ping = co_await api.ensureLoggedIn(options);
    if (!self || !backend)
        co_return Attempt::unreachable;
    if (ping.ok())
        co_return Attempt::reached;
    // A ping refused at once (wrong session, not a dead line) is worth a
    // login; one that timed out is not.
    if (clock.nowMs() - started >= std::chrono::milliseconds(fastFailure).count())
        co_return Attempt::unreachable;
    logDebug(QStringLiteral("尝试登录：") + address);
    const Result<LoginResult> login = co_await backend->login(address);
    if (!self || !backend)
        co_return Attempt::unreachable;
    if (!login.ok())
        co_return Attempt::unreachable;
    // The server answered and said no to what is stored.
    co_return login.value() == LoginResult::success ? Attempt::reached : Attempt::loginRefused;
}

bool ConnectionState::skipsCheck(bool force) const
{
    if (m_connecting) {
        logDebug(QStringLiteral("正在连接服务器，跳过检测"));
        return true;
    }
    if (!force && m_lastCheck && m_lastCheck->secsTo(m_services.clock.now()) < recheckInterval.count()) {
        logDebug(QStringLiteral("距离上次检测不足 30s，跳过检测"));
        return true;
    }
    return false;
}

bool ConnectionState::reportsNoServer()
{
    if (!isNullOrBlank(m_services.settings.serverConfig().mainHost))
        return false;
    setOffline(true);
    logWarning(QStringLiteral("未检测到已配置的媒体服务器"));
    return true;
}

QCoro::Task<bool> ConnectionState::pointBackendAtServer(quint64 check)
{
    QPointer<ConnectionState> self(this);
    SettingsStore &settings = m_services.settings;
    const std::optional<QString> connectId = settings.serverConfig().synoConnectId;
    if (isNullOrBlank(connectId)) {
        if (!m_services.currentApi().isConfigured())
            applyServerAddress(*settings.serverConfig().mainHost);
        co_return true;
    }
    const QString id = *connectId;
    const std::optional<QString> address = co_await m_services.chooseQuickConnectAddress(id);
    if (!self)
        co_return false;
    // A check that started while the relay was asked has taken over.
    if (check != m_checkGeneration) {
        logDebug(QStringLiteral("正在连接服务器，跳过检测"));
        co_return false;
    }
    if (address) {
        settings.serverConfig().mainHost = *address;
        settings.saveServerConfig();
        applyServerAddress(*address);
    }
    co_return true;
}

bool ConnectionState::staysOffline()
{
    if (!m_services.settings.transformSettings().forceOfflineMode)
        return false;
    setOffline(true);
    postConnecting(false);
    logWarning(QStringLiteral("已强制进入离线模式"));
    return true;
}

bool ConnectionState::needsLogin()
{
    // Without a keyring the password of the last run is gone: asking the
    // server with none would only look like a dead line.
    if (!isNullOrBlank(m_services.settings.serverConfig().password))
        return false;
    setOffline(true);
    m_loginNeed = LoginNeed::passwordMissing;
    // The home shell waits for the end of the first check to load what is stored.
    postConnecting(false);
    logWarning(QStringLiteral("没有保存的服务器密码，需要重新登录"));
    Q_EMIT loginNeeded(LoginNeed::passwordMissing);
    return true;
}

void ConnectionState::onReached(const QString &address, bool backup)
{
    setOffline(false);
    setUsesBackupLine(backup);
    m_loginNeed.reset();
    if (backup)
        logInfo(QStringLiteral("已通过备用线路连接至服务器"));
    applyServerAddress(address);
}

void ConnectionState::onLoginRefused()
{
    setOffline(true);
    m_loginNeed = LoginNeed::passwordRefused;
    logWarning(QStringLiteral("服务器拒绝了保存的密码，需要重新登录"));
    Q_EMIT loginNeeded(LoginNeed::passwordRefused);
}

void ConnectionState::onAttemptFailed(int attempt)
{
    if (attempt < firstBackupAttempt)
        return;
    setOffline(true);
    m_services.showWarningToast(
        pickText("无法连接到服务器，进入离线模式", "Cannot reach the server, switching to offline mode"));
}

QCoro::Task<> ConnectionState::tryLines()
{
    QPointer<ConnectionState> self(this);
    const NetworkKind network = m_services.networkKind();
    if (network == NetworkKind::none) {
        setOffline(true);
        logWarning(QStringLiteral("无法连接到服务器，进入离线模式"));
        co_return;
    }
    QPointer<ServerApi> api(&m_services.currentApi());
    for (int attempt = 1; attempt <= maxAttempts && api; ++attempt) {
        const ServerConfig &config = m_services.settings.serverConfig();
        const bool backup = attempt >= firstBackupAttempt && !isNullOrBlank(config.bakHost);
        const QString address = backup ? *config.bakHost : config.mainHost.value_or(QString());
        auto tried = tryAddress(*api, address);
        const Attempt outcome = co_await tried;
        if (!self)
            co_return;
        if (outcome == Attempt::reached) {
            onReached(address, backup);
            co_return;
        }
        // The same password again would only be refused again (and may lock
        // the account).
        if (outcome == Attempt::loginRefused) {
            onLoginRefused();
            co_return;
        }
        onAttemptFailed(attempt);
        co_await m_services.clock.sleep(retryDelay);
        if (!self)
            co_return;
    }
}

void ConnectionState::finishCheck(bool keepChecking)
{
    m_connecting = false;
    postConnecting(false);
    if (keepChecking)
        startCheckTimer();
}

QCoro::Task<> ConnectionState::checkConnection(bool force)
{
    QPointer<ConnectionState> self(this);
    if (skipsCheck(force))
        co_return;
    cancelCheckTimer();
    const quint64 check = ++m_checkGeneration;
    if (reportsNoServer())
        co_return;
    const bool current = co_await pointBackendAtServer(check);
    if (!self || !current || staysOffline() || needsLogin())
        co_return;

    m_lastCheck = m_services.clock.now();
    m_connecting = true;
    postConnecting(true);
    co_await tryLines();
    if (!self)
        co_return;
    // A refused password is not re-tried every 30 s; logging in again (or
    // a forced check) starts over.
    finishCheck(m_loginNeed != LoginNeed::passwordRefused);
}

} // namespace lumora
