#include "server/connection/ConnectionState.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"
#include "server/quickconnect/QuickConnectResolver.h"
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
    if (m_services.bus)
        m_services.bus->fire(BackgroundTaskEvent::of(BackgroundTaskKind::connectServer, busy));
}

void ConnectionState::applyServerAddress(const QString &address)
{
    const ServerConfig &config = m_services.settings->serverConfig();
    m_services.currentApi().configure(address, config.password.value_or(QString()),
                                      config.username.value_or(QString()));
}

void ConnectionState::cancelCheckTimer()
{
    ++m_timerGeneration;
    m_timerRunning = false;
}

void ConnectionState::startCheckTimer()
{
    // A new generation retires any timer still sleeping.
    const quint64 generation = ++m_timerGeneration;
    m_timerRunning = true;
    runCheckTimer(generation);
}

QCoro::Task<> ConnectionState::runCheckTimer(quint64 generation)
{
    QPointer<ConnectionState> self(this);
    Clock &clock = *m_services.clock;
    for (;;) {
        co_await clock.sleep(recheckInterval);
        if (!self || generation != m_timerGeneration)
            co_return;
        // A tick that is skipped (a check running, or one less than 30 s
        // ago) leaves the timer ticking; a check that runs replaces it.
        checkConnection(false);
    }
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
    QPointer<ServerApi> backend(&api);
    QPointer<ConnectionState> self(this);
    Clock &clock = *m_services.clock;
    const qint64 started = clock.nowMs();
    // Named, not a braced temporary: GCC 12 destroys a braced temporary in a
    // co_await operand twice.
    const PingOptions options{address, false};
    const Status ping = co_await api.ensureLoggedIn(options);
    if (!self || !backend)
        co_return false;
    if (ping.ok())
        co_return true;
    // A ping refused at once (wrong session, not a dead line) is worth a
    // login; one that timed out is not.
    if (clock.nowMs() - started >= 1000)
        co_return false;
    logDebug(QStringLiteral("尝试登录：") + address);
    const Result<LoginResult> login = co_await backend->login(address);
    if (!self || !backend)
        co_return false;
    co_return login.ok() && login.value() == LoginResult::success;
}

QCoro::Task<> ConnectionState::checkConnection(bool force)
{
    QPointer<ConnectionState> self(this);
    Clock &clock = *m_services.clock;
    if (m_connecting) {
        logDebug(QStringLiteral("正在连接服务器，跳过检测"));
        co_return;
    }
    if (!force && m_lastCheck && m_lastCheck->secsTo(clock.now()) < recheckInterval.count()) {
        logDebug(QStringLiteral("距离上次检测不足 30s，跳过检测"));
        co_return;
    }
    cancelCheckTimer();
    const quint64 check = ++m_checkGeneration;

    SettingsStore &settings = *m_services.settings;
    if (isNullOrBlank(settings.serverConfig().mainHost)) {
        setOffline(true);
        logWarning(QStringLiteral("未检测到已配置的媒体服务器"));
        co_return;
    }

    QPointer<ServerApi> api(&m_services.currentApi());
    const std::optional<QString> connectId = settings.serverConfig().synoConnectId;
    if (!isNullOrBlank(connectId) && m_services.quickConnect) {
        const std::optional<QString> address = co_await m_services.quickConnect->chooseQuickConnectAddress(*connectId);
        if (!self || !api)
            co_return;
        // A check that started while the relay was asked has taken over.
        if (check != m_checkGeneration) {
            logDebug(QStringLiteral("正在连接服务器，跳过检测"));
            co_return;
        }
        if (address) {
            settings.serverConfig().mainHost = *address;
            settings.saveServerConfig();
            applyServerAddress(*address);
        }
    } else if (!api->isConfigured()) {
        applyServerAddress(*settings.serverConfig().mainHost);
    }

    if (settings.transformSettings().forceOfflineMode) {
        setOffline(true);
        postConnecting(false);
        logWarning(QStringLiteral("已强制进入离线模式"));
        co_return;
    }

    m_lastCheck = clock.now();
    m_connecting = true;
    postConnecting(true);

    const NetworkKind network = m_services.networkKind ? m_services.networkKind() : NetworkKind::other;
    if (network == NetworkKind::none) {
        setOffline(true);
        logWarning(QStringLiteral("无法连接到服务器，进入离线模式"));
    } else {
        for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
            const ServerConfig &config = settings.serverConfig();
            const bool backup = attempt > 1 && !isNullOrBlank(config.bakHost);
            const QString address = backup ? *config.bakHost : config.mainHost.value_or(QString());
            if (!api)
                break;
            const bool ok = co_await tryServerAddress(*api, address);
            if (!self)
                co_return;
            if (ok) {
                setOffline(false);
                setUsesBackupLine(backup);
                if (backup)
                    logInfo(QStringLiteral("已通过备用线路连接至服务器"));
                applyServerAddress(address);
                break;
            }
            if (attempt >= 2) {
                setOffline(true);
                if (m_services.showWarningToast)
                    m_services.showWarningToast(pickText("无法连接到服务器，进入离线模式",
                                                         "Cannot reach the server, switching to offline mode"));
            }
            co_await clock.sleep(retryDelay);
            if (!self)
                co_return;
        }
    }

    m_connecting = false;
    postConnecting(false);
    startCheckTimer();
}

} // namespace lumora
