#pragma once

#include "core/Clock.h"
#include "core/Enums.h"
#include "core/Required.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class Clock;
class EventBus;
class ServerApi;
class SettingsStore;

// The app-wide record of whether the server is reachable and over which line
// (main or backup address), kept up to date by checkConnection and its
// 30-second re-check.
class ConnectionState : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock &clock;
        EventBus &bus;
        SettingsStore &settings;
        // The backend of the current server kind (serverApiFor).
        Required<ServerApi &()> currentApi;
        // Resolves a stored QuickConnect id to the address to use; none when
        // the relay finds nothing.
        Required<QCoro::Task<std::optional<QString>>(QString)> chooseQuickConnectAddress;
        // The last network kind the connectivity listener reported.
        Required<NetworkKind()> networkKind;
        Required<void(const QString &)> showWarningToast;
    };

    static constexpr std::chrono::seconds recheckInterval{30};
    static constexpr std::chrono::seconds retryDelay{1};
    static constexpr int maxAttempts = 3;
    // Attempts from this one on go to the backup line (when there is one)
    // and, failing, put the app offline.
    static constexpr int firstBackupAttempt = 2;
    // A ping that fails sooner was refused by a live server: worth a login.
    static constexpr std::chrono::seconds fastFailure{1};

    // What one attempt on one address found.
    enum class Attempt { reached, loginRefused, unreachable };
    // Why the stored login cannot be used: the user must log in again.
    enum class LoginNeed { passwordRefused, passwordMissing };
    Q_ENUM(LoginNeed)

    explicit ConnectionState(Services services, QObject *parent = nullptr);
    ~ConnectionState() override;

    bool isOffline() const { return m_offline; }
    bool usesBackupLine() const { return m_usesBackupLine; }
    bool isConnecting() const { return m_connecting; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    // The login flow clears it so the next check runs at once.
    void clearLastCheck() { m_lastCheck.reset(); }
    bool hasCheckTimer() const { return m_timerRunning; }
    // Set by a check that found the stored login unusable; a check that
    // reaches the server clears it.
    std::optional<LoginNeed> loginNeed() const { return m_loginNeed; }

    // Decides the state: skipped while a check runs or, unless forced, within
    // 30 s of the last one; otherwise up to three attempts one second apart
    // (the backup line on the second and third), then re-checks every 30 s.
    QCoro::Task<> checkConnection(bool force = false);
    // One attempt on one address: the ping, and when it failed fast, a login.
    QCoro::Task<bool> tryServerAddress(ServerApi &api, QString address);
    // The same attempt, telling a refused login from a dead line.
    QCoro::Task<Attempt> tryAddress(ServerApi &api, QString address);
    // Points the current backend at an address with the stored credentials.
    void applyServerAddress(const QString &address);
    void cancelCheckTimer();

    // The reaction to the app coming back to the foreground.
    void onAppResumed();

Q_SIGNALS:
    void offlineChanged(bool offline);
    void usesBackupLineChanged(bool usesBackupLine);
    // The server refused the stored password, or none was kept (no keyring):
    // the stored login needs the user.
    void loginNeeded(lumora::ConnectionState::LoginNeed need);

private:
    // Steps of a check, in order.
    bool skipsCheck(bool force) const;
    bool reportsNoServer();
    QCoro::Task<bool> pointBackendAtServer(quint64 check);
    bool staysOffline();
    bool needsLogin();
    QCoro::Task<> tryLines();
    void onReached(const QString &address, bool backup);
    void onLoginRefused();
    void onAttemptFailed(int attempt);
    void finishCheck(bool keepChecking);

    void setOffline(bool offline);
    void setUsesBackupLine(bool backup);
    void postConnecting(bool busy);
    void startCheckTimer();
    void onCheckTimer();

    Services m_services;
    bool m_offline = false;
    bool m_usesBackupLine = false;
    bool m_connecting = false;
    std::optional<QDateTime> m_lastCheck;
    std::optional<LoginNeed> m_loginNeed;
    // Each started timer gets a new generation; a tick of an older one does
    // nothing, so at most one re-check timer is ever live.
    std::unique_ptr<ClockTimer> m_checkTimer;
    bool m_timerRunning = false;
    // Checks may interleave before they set `connecting`; only the newest goes on.
    quint64 m_checkGeneration = 0;
};

} // namespace lumora
