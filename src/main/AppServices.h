#pragma once

#include "pages/songlist/SongPagesServices.h"

#include "core/AppPaths.h"
#include "core/Enums.h"
#include "core/EventBus.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/CredentialBackend.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsStore.h"
#include "playback/MpvEngine.h"
#include "server/http/HttpClient.h"
#include "server/http/LastCustomApiRequest.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <memory>

namespace lumora {

class DesktopLyricChannel;
class AlbumCoverLoader;
class AppRoot;
class ConnectionState;
class CoverArtClient;
class CoverFileCache;
class HomeDataNotifier;
class LibrarySync;
class ListEndQuoteNotifier;
class LocalLibraryLyricStore;
class LoginFlow;
class LoginFlowService;
class LyricLinePoster;
class KeyboardShortcuts;
class LyricSources;
class LyricViewsWiring;
class MediaControlsWiring;
class OfflineWiring;
class PlayActions;
class PageRegistry;
class PlayerController;
class PlayerViews;
class PlaylistsNotifier;
class PlayerLyricPort;
class QuickConnectResolver;
class ServerApiRegistry;
class ServerStartupReactions;
class SettingsStoreShellSettings;
class StartupSequence;
class SongMenuDialogs;
class StorageManager;
struct ArtistNavigation;
struct SongPagesServices;
class UpdateInfoNotifier;
struct SettingsPagesServices;
struct NoticeToaster;

// The composition root: every app-wide service, built once in dependency
// order and handed to whoever uses it. Nothing reaches these through a global.
class AppServices {
public:
    // What differs between the desktop app and a test that builds it whole.
    struct Platform {
        std::unique_ptr<CredentialBackend> credentials;
        QString preferenceFile;
        MpvEngine::Options engineOptions; // on top of the engine's defaults
        // The app's: the system keyring and the standard preference file.
        static Platform desktop();
    };

    AppServices(AppPaths paths, Clock &clock, Platform platform);
    ~AppServices();

    // The guarded initialisation steps, in start-up order.
    void addStartupSteps(StartupSequence &sequence);
    // Builds the root object and shows the main window.
    void showMainWindow();

    SettingsStore &settings() { return m_settings; }
    LocalLibraryQueries &library() { return m_queries; }
    AppRoot *root() { return m_root.get(); }
    PlayerController &player() { return *m_player; }
    PlayActions &playActions() { return *m_playActions; }
    PlaylistsNotifier &playlists() { return *m_playlists; }
    // The lyric pages and the desktop lyric (the lyrics settings page drives the latter).
    LyricViewsWiring &lyricViews() { return *m_lyricViews; }

private:
    void setupServer();
    void setupPlayback();
    void setupLyrics();
    void setupLogin();
    void setupApp();
    void setupShortcuts();
    QCoro::Task<> toggleCurrentSongFavourite();
    void setupSongLists(PageRegistry &pages);
    void setupHome();
    void setupUpdateButton();
    SongPagesServices songPagesServices();
    void setupPlayerViews();
    ArtistNavigation artistNavigation();
    SettingsPagesServices settingsPagesServices();
    void checkForUpdates();

    void showToast(const QString &text, bool error);
    NetworkKind currentNetworkKind() const;

    AppPaths m_paths;
    Clock &m_clock;
    MpvEngine::Options m_engineOptions;
    EventBus m_bus;
    QNetworkAccessManager m_network;
    HttpClient m_sharedHttp;
    LastCustomApiRequest m_lastCustomApiRequest;

    PreferenceStore m_preferences;
    CredentialStore m_credentials;
    SettingsStore m_settings;
    Database m_database;
    LocalLibraryQueries m_queries;
    // The bulk writes' own connection (the sync's swap), off the GUI thread.
    DatabaseThread m_databaseThread;

    std::unique_ptr<ServerApiRegistry> m_apis;
    std::unique_ptr<QuickConnectResolver> m_quickConnect;
    std::unique_ptr<ConnectionState> m_connection;
    std::unique_ptr<LibrarySync> m_sync;
    std::unique_ptr<StorageManager> m_storage;
    // Before the player: the cast backend the player owns uses its client.
    std::unique_ptr<MediaControlsWiring> m_media;
    std::unique_ptr<CoverFileCache> m_coverCache;
    std::unique_ptr<CoverArtClient> m_covers;
    std::unique_ptr<AlbumCoverLoader> m_albumCovers;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<PlayActions> m_playActions;
    std::unique_ptr<PlayerLyricPort> m_lyricPort;
    std::unique_ptr<LocalLibraryLyricStore> m_lyricStore;
    std::unique_ptr<NoticeToaster> m_toaster;
    std::unique_ptr<LyricSources> m_lyricSources;
    std::unique_ptr<LyricLinePoster> m_linePoster;
    std::unique_ptr<LyricViewsWiring> m_lyricViews;
    std::unique_ptr<OfflineWiring> m_offline;
    std::unique_ptr<LoginFlow> m_loginFlow;
    std::unique_ptr<LoginFlowService> m_loginService;
    std::unique_ptr<PlaylistsNotifier> m_playlists;
    std::unique_ptr<ServerStartupReactions> m_reactions;
    std::unique_ptr<HomeDataNotifier> m_homeData;
    std::unique_ptr<SettingsStoreShellSettings> m_shellSettings;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<PlayerViews> m_playerViews;
    // The download, deletion and playlist dialogs of the now-playing menu.
    std::unique_ptr<SongMenuDialogs> m_songMenuDialogs;
    std::unique_ptr<KeyboardShortcuts> m_shortcuts;
    std::unique_ptr<UpdateInfoNotifier> m_updates;
    std::unique_ptr<ListEndQuoteNotifier> m_listEndQuote;
    std::unique_ptr<DesktopLyricChannel> m_desktopLyric;
};

} // namespace lumora
