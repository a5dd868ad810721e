#pragma once

#include "core/library/CoverArtRequest.h"
#include "core/library/Song.h"
#include "server/customapi/CoverArtClient.h"

#include <QCoroTask>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace lumora {

struct AppContext;
class AppPlayerViewsHost;
class LocalLibraryQueries;
class LyricSongStore;
class MainShell;
class NowPlayingActions;
class NowPlayingPage;
class NowPlayingPanel;
class PlayActions;
class PlayerBar;
class PlayerController;
class PlayerLyricPort;
class ScreenWake;
class ServerApi;
class SettingsStore;
class SleepTimer;
class SystemVolume;

// The player views in the main window: the bar under every page, the
// now-playing page over everything while its flag is on, and the queue
// panel and play-speed sheet through the dialog host.
class PlayerViews : public QObject {
    Q_OBJECT
public:
    struct Services {
        AppContext &context;
        MainShell &shell;
        PlayerController &player;
        PlayerLyricPort *lyrics;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        PlayActions &playActions;
        std::function<ServerApi *()> currentApi;
        std::function<bool()> isOffline;
        std::function<bool()> isOnline;
        // The app's sleep timer; the song menu says "not available" without one.
        SleepTimer *sleepTimer = nullptr;
        // The lyric offset strip's save and copy.
        LyricSongStore *lyricStore = nullptr;
        // The day's suggestion-list id (reopening a suggestion queue checks it).
        std::function<std::optional<QString>()> suggestionListId = {};
        // The song menu's dialogs (the pages side); unset: "not available".
        std::function<void(const Song &)> showDownloadDialog;
        std::function<void(const Song &)> showLocalFileDeleteDialog;
        std::function<void(const QString &songId)> showAddToPlaylistDialog;
        // The app's cover fetch; unset, the suggestion rows keep their placeholder.
        std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)> fetchCover = {};
    };

    explicit PlayerViews(Services services, QObject *parent = nullptr);
    ~PlayerViews() override;

    PlayerBar *bar() const;
    NowPlayingPage *page() const;
    NowPlayingPanel *panel() const;
    NowPlayingActions &actions() { return *m_actions; }
    AppPlayerViewsHost &host() { return *m_host; }
    void showQueuePanel();
    void showPlaySpeedDialog();

private:
    QWidget *makePage(QWidget *parent);

    Services m_services;
    std::unique_ptr<ScreenWake> m_wake;
    AppPlayerViewsHost *m_host;
    NowPlayingActions *m_actions;
    SystemVolume *m_volume;
    QPointer<PlayerBar> m_bar;
    QPointer<NowPlayingPage> m_page;
    QPointer<NowPlayingPanel> m_panel;
};

// Builds the player views into the shell; they live as long as the returned object.
std::unique_ptr<PlayerViews> setupPlayerViews(PlayerViews::Services services);

} // namespace lumora
