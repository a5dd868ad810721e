#pragma once

#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"

#include <QObject>

#include <optional>

namespace lumora {

// The settings tab: four sections built afresh from the settings groups at
// every rebuild. Switches change a group, save it and ask for a rebuild.
class SettingsHub : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(bool force)> checkConnection;
        std::function<void(bool force)> syncLibrary;
        std::function<bool()> isLibrarySyncRunning;
        // The line in use: the backup host while the backup line is used.
        std::function<std::optional<QString>()> currentServerHost;
        std::function<QString()> sleepTimerRemaining;
        std::function<void()> confirmCancelSleepTimer;
        std::function<void()> changePassword;
        std::function<void()> showLogoutConfirm;
    };

    SettingsHub(SettingsDeps deps, Hooks hooks, QObject *parent = nullptr);

    SettingsPageModel model() const;
    // The Logout tile's description.
    QString connectionText() const;

    static QList<int> cacheLimitChoices(); // 2 … 512 GB
    OptionChoice cacheLimitDialog();
    void chooseCacheLimit(int gigabytes);

Q_SIGNALS:
    // The tab page notifier: the hub is rebuilt.
    void changed();

private:
    SettingsSection transmissionSection() const;
    SettingsSection playSection() const;
    SettingsSection moreSection() const;
    SettingsSection musicLibrarySection() const;
    SettingsTile navigation(const QString &key, const QString &title, const QString &route) const;

    SettingsDeps m_deps;
    Hooks m_hooks;
};

} // namespace lumora
