#pragma once

#include "core/library/SongList.h"
#include "pages/home/HomeShell.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUrl>

#include <functional>
#include <optional>

namespace lumora {

class DesktopLyricChannel;
class LastCustomApiRequest;
class ListEndQuoteNotifier;
class PageRegistry;
class SettingsStore;
class UpdateInfoNotifier;
struct ServerConfig;

// What the settings tab, the server card and the settings pages are built
// with (from main).
struct SettingsPagesServices {
    SettingsStore &settings;
    UpdateInfoNotifier &updates;
    ListEndQuoteNotifier &quote;
    DesktopLyricChannel &desktopLyric;
    const LastCustomApiRequest *lastRequest = nullptr;
    QString logFolder;
    QString version;
    QString build;

    std::function<bool()> isOffline;
    std::function<bool()> usesBackupLine;
    std::function<void(bool force)> checkConnection;
    std::function<void(bool force)> syncLibrary;
    std::function<bool()> isLibrarySyncRunning;
    std::function<std::optional<QString>()> currentServerHost;
    std::function<QCoro::Task<>()> pauseLocalPlayer;
    std::function<void()> cancelCheckTimer;
    std::function<void()> changePassword;
    std::function<QString()> sleepTimerRemaining;
    std::function<void()> confirmCancelSleepTimer;
    std::function<QList<SongList>()> loadAllSongLists;
    std::function<bool()> isPlaying;
    std::function<void()> checkForUpdates;
    std::function<void()> reloadQuote;
    // Unset: QDesktopServices.
    std::function<bool(const QUrl &)> launchMailUri;
    std::function<void(const QString &)> openLink;
    // Tells the card when the offline or backup-line flag changes.
    std::function<void(QObject *context, std::function<void()>)> watchConnection;
};

// The settings tab and the server card for the home shell.
HomeShell::TabBuilder settingsTabBuilder(SettingsPagesServices services);
HomeShell::TabBuilder serverStatusCardBuilder(SettingsPagesServices services);

// The latest log page (no route: the feedback page shows it over itself).
QWidget *makeLatestLogPage(AppContext &context, SettingsStore &settings, const QString &logFolder,
                           std::function<void()> back);

// Registers every "/settings/..." page and "/http_info".
void registerSettingsPages(PageRegistry &registry, SettingsPagesServices services);

} // namespace lumora
