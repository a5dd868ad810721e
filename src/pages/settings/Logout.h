#pragma once

#include "core/Enums.h"
#include "core/settings/ServerConfig.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace lumora {

class DialogHost;
class SettingsStore;

// The login form's four fields as the stored configuration fills them.
struct LoginPrefill {
    ServerKind kind = ServerKind::subsonic;
    QString address; // AudioStation: the QuickConnect id, else the main host
    QString username;
    QString password;
    static LoginPrefill fromConfig(const ServerConfig &config);
};

// The Logout tile: asks first, then leaves for the login page. The library
// stays on disk until the next login succeeds, which clears it.
class LogoutFlow {
public:
    struct Hooks {
        std::function<void(bool)> setLoginMode;
        // Pauses the local player when there is one; releases nothing.
        std::function<QCoro::Task<>()> pauseLocalPlayer;
        std::function<void()> cancelCheckTimer;
        std::function<void(const QString &location)> goToRoute;
        // Shows the confirmation; unset: through the dialog host, centred.
        std::function<void(QWidget *)> showDialog;
    };
    LogoutFlow(SettingsStore &settings, DialogHost &dialogs, Hooks hooks);

    static QString confirmTitle();
    static QString confirmMessage();
    void showLogoutConfirm();
    QWidget *buildLogoutConfirmDialog();
    QCoro::Task<> confirmLogout();
    // The login page's location, filled from the stored configuration.
    static QString loginLocation(const ServerConfig &config);

private:
    SettingsStore &m_settings;
    DialogHost &m_dialogs;
    Hooks m_hooks;
};

} // namespace lumora
