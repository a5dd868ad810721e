/*
 * Builds the application's long-lived services and wires them to each other, mostly through hooks
 * that look a service up when called. The constructor creates the server, playback, lyric and
 * login groups in that order, without a window. The start-up steps then open the stores, and
 * setupApp builds the pages and the root window and attaches what needs them. Hooks that can run
 * before the window, the player or the offline side exists test the pointer first, while the
 * others rely on the building order. The destructor takes the window side down before the services
 * it refers to.
 */
#include "main/AppServices.h"
#include "main/DesktopLyricSettingsChannel.h"

#include "BuildInfo.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppLifecycleReporter.h"
#include "app/AppRoot.h"
#include "app/AppState.h"
#include "app/BackgroundTaskButton.h"
#include "app/DialogHost.h"
#include "app/KeyboardShortcuts.h"
#include "app/Router.h"
#include "app/MainShell.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/PageRegistry.h"
#include "app/PlayerViewsSetup.h"
#include "app/PlaylistsNotifier.h"
#include "app/SettingsStoreShellSettings.h"
#include "app/SleepTimerDialog.h"
#include "core/AppFolders.h"
#include "core/Log.h"
#include "core/Startup.h"
#include "core/Texts.h"
#include "core/settings/KeychainCredentialBackend.h"
#include "lyrics/LocalLibraryLyricStore.h"
#include "lyrics/LyricLinePoster.h"
#include "lyrics/LyricSources.h"
#include "main/LyricViewsWiring.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricWiring.h"
#include "lyrics/PlayerLyricPort.h"
#include "main/MediaControlsWiring.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/albums/AlbumsPage.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistPagesRegistration.h"
#include "lyrics/LyricTranslator.h"
#include "app/AppPlayerViewsHost.h"
#include "pages/songlist/Favourites.h"
#include "pages/downloads/DownloadDialog.h"
#include "pages/downloads/DownloadsPage.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/home/HomePage.h"
#include "pages/home/PagesRegistration.h"
#include "pages/home/ServerStartupReactions.h"
#include "pages/onboarding/LoginFlowService.h"
#include "pages/songlist/MobileDataPrompt.h"
#include "pages/librarytools/LibraryToolPages.h"
#include "pages/playlists/PlaylistsSection.h"
#include "pages/shortcuts/ShortcutsHelpPage.h"
#include "pages/songlist/SongDialogs.h"
#include "pages/songlist/SongPagesRegistration.h"
#include "pages/storage/StoragePageRegistration.h"
#include "pages/account/SavedPassword.h"
#include "pages/settings/CustomContent.h"
#include "pages/settings/DesktopLyricChannel.h"
#include "pages/settings/MakerAddresses.h"
#include "pages/settings/SettingsPagesRegistration.h"
#include "pages/settings/UpdateCheck.h"
#include "playback/PlayActions.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/downloads/OfflineWiring.h"
#include "playback/storage/StorageManager.h"
#include "server/ServerApiRegistry.h"
#include "server/ServerApiSetup.h"
#include "server/connection/ConnectionState.h"
#include "server/customapi/CoverArtClient.h"
#include "server/customapi/CoverFileCache.h"
#include "server/http/AppHttpInterceptor.h"
#include "server/login/LoginFlow.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "server/sync/LibrarySync.h"

#include <QDir>

namespace lumora {

// Toasts of the lyric side shown by the shell's notice overlay, once it exists.
struct NoticeToaster : LyricToaster {
    explicit NoticeToaster(AppServices &services) : m_services(services) {}
    // Looked up on every call, because the toaster is created with the lyric services, before the
    // window. Until the window exists this gives null and the message is dropped.
    NoticeState *notices() const
    {
        return m_services.root() ? &m_services.root()->context().notices : nullptr;
    }
    void showInfo(const QString &text) override
    {
        if (auto *n = notices())
            n->showInfo(text);
    }
    void showSuccess(const QString &text) override
    {
        if (auto *n = notices())
            n->showSuccess(text);
    }
    void showError(const QString &text) override
    {
        if (auto *n = notices())
            n->showError(text);
    }
    void showProgress(double fraction, const QString &text) override
    {
        if (auto *n = notices())
            n->showProgress(fraction, text);
    }
    void dismissProgress() override
    {
        if (auto *n = notices())
            n->dismiss();
    }

private:
    AppServices &m_services;
};

AppServices::Platform AppServices::Platform::desktop()
{
    // The empty last value leaves the engine options, which later go to the local player backend,
    // at their defaults.
    return Platform{std::make_unique<KeychainCredentialBackend>(), PreferenceStore::defaultFilePath(), {}};
}

AppServices::AppServices(AppPaths paths, Clock &clock, Platform platform)
    : m_paths(std::move(paths)), m_clock(clock), m_engineOptions(std::move(platform.engineOptions)),
      m_sharedHttp(&m_network), m_preferences(std::move(platform.preferenceFile)),
      // Secrets are keyed by the data folder, so two profiles keep their own.
      m_credentials(std::move(platform.credentials), m_paths.supportDir),
      m_settings(m_preferences, m_credentials, m_clock),
      m_database(m_paths.supportDir),
      m_queries(m_database, [this] { return m_settings.serverConfig().apiType; }, &m_clock),
      m_databaseThread(m_paths.supportDir)
{
    // The order matters: setupLyrics dereferences the player and the media wiring made by
    // setupPlayback, and setupLogin dereferences the connection, the sync and the lyric views. A
    // service moved to a later group would be a null pointer here.
    setupServer();
    setupPlayback();
    setupLyrics();
    setupLogin();
}

AppServices::~AppServices()
{
    // The window goes first: its pages hold references to everything below.
    m_shortcuts.reset();
    // The player views were built on the window's context and shell, so they go before it. The
    // home data goes after it, since the home page holds a reference to it.
    m_playerViews.reset();
    m_root.reset();
    m_homeData.reset();
}

void AppServices::showToast(const QString &text, bool error)
{
    // Services can report before the window is built or when building it failed. Such a message is
    // dropped, not queued.
    if (!m_root)
        return;
    if (error)
        m_root->context().notices.showError(text);
    else
        m_root->context().notices.showInfo(text);
}

void AppServices::setupServer()
{
    // The current server type is passed as a hook that reads the settings, not as a number fixed
    // here, because the settings are only loaded later by the "preferences" step and a login can
    // change them.
    m_apis = std::make_unique<ServerApiRegistry>(
        serverApiContextFrom(m_settings, &m_network, &m_clock,
                             [this](const QString &text, int) { showToast(text, false); }),
        [this] { return qint64(enumIndex(m_settings.serverConfig().apiType)); });
    // Both steps get their means from outside: requests are posted through the shared HTTP client,
    // and addresses are probed through the API of the current server type, looked up for each
    // probe.
    m_quickConnect = std::make_unique<QuickConnectResolver>(
        QuickConnectResolver::postWith(m_sharedHttp),
        QuickConnectResolver::probeWith([this]() -> ServerApi & { return m_apis->serverApiFor(); }));

    // The hooks fetch the current API anew instead of keeping a reference, so a change of server
    // type reaches the connection checks. Its warnings are shown as error toasts, because
    // showToast is called with true.
    m_connection = std::make_unique<ConnectionState>(ConnectionState::Services{
        .clock = m_clock,
        .bus = m_bus,
        .settings = m_settings,
        .currentApi = [this]() -> ServerApi & { return m_apis->serverApiFor(); },
        .chooseQuickConnectAddress = [this](QString id) { return m_quickConnect->chooseQuickConnectAddress(std::move(id)); },
        .networkKind = [this] { return currentNetworkKind(); },
        .showWarningToast = [this](const QString &text) { showToast(text, true); },
    });

    // The player doesn't exist yet at this point, hence the test in the last hook: without a
    // player the server counts as reachable. Afterwards the player's own answer is used.
    m_sync = std::make_unique<LibrarySync>(
        LibrarySync::Services{m_clock, m_settings, m_queries, m_bus,
                              [this]() -> ServerApi & { return m_apis->serverApiFor(); },
                              [this] { return m_player ? m_player->isOnlineAvailable() : true; }},
        m_databaseThread);
}

NetworkKind AppServices::currentNetworkKind() const
{
    // The kind is known only through the window's network object, and even that may have no
    // answer. Both cases fall through to "other", so callers get a value at any time.
    if (m_root)
        if (auto kind = m_root->network().currentNetworkKind())
            return *kind;
    return NetworkKind::other;
}

void AppServices::setupPlayback()
{
    // Built before the offline queue and the player, although it asks both which files are in use.
    // The two hooks below therefore test their pointers and give an empty list until those
    // services exist.
    m_storage = std::make_unique<StorageManager>(m_paths, m_clock, m_queries, StorageManager::Services{
        .cacheLimitGigabytes = StorageManager::limitFromSettings(m_settings),
        .unfinishedDownloadFiles = [this] {
            return m_offline ? m_offline->queue().unfinishedDownloadFiles() : QStringList();
        },
        .activeCacheFiles = [this] {
            // Only the local backend has a proxy that writes cache files. The cast turns a missing
            // backend, or one of another class, into null, which then means no active files.
            auto *local =
                m_player ? dynamic_cast<LocalPlayerBackend *>(m_player->playerOfType(PlayerBackendKind::local)) : nullptr;
            return local ? local->proxy().activeCachePaths() : QStringList();
        },
    });

    m_coverCache = std::make_unique<CoverFileCache>(CoverFileCache::defaultFolder(m_paths), m_sharedHttp, m_clock,
                                                    [this] { return m_settings.serverConfig().apiType; });
    // The cover client keeps a reference to the file cache made just above, so the cache has to be
    // created first.
    m_covers = std::make_unique<CoverArtClient>(
        *m_coverCache, m_sharedHttp, [this] { return m_settings.customApiSettings(); },
        [this]() -> ServerApi * { return &m_apis->serverApiFor(); });

    // The player and the media wiring need each other. The player comes first with hooks that
    // reach m_media only when called, and the wiring then takes the finished player by reference.
    // Calling makeCastBackend or initMediaControls inside this construction would meet a null
    // m_media.
    m_player = std::make_unique<PlayerController>(PlayerController::Services{
        .clock = m_clock,
        .settings = m_settings,
        .library = m_queries,
        .bus = &m_bus,
        .paths = m_paths,
        .currentApi = [this]() -> ServerApi * { return &m_apis->serverApiFor(); },
        .networkKind = [this] { return currentNetworkKind(); },
        .isOffline = [this] { return m_connection->isOffline(); },
        .fetchCoverArt = [this](CoverArtRequest request) { return m_covers->fetchCoverArt(std::move(request)); },
        // The lyric side is built after the player (it drives the player's
        // lyric port), so the hook finds it at call time.
        .fetchSongLyrics = [this](Song song) { return playerLyricFetch(*m_lyricSources)(std::move(song)); },
        .splitLrcTranslation = playerLyricSplit(m_settings),
        .trimStreamingCache = [this] { m_storage->trimStreamingCache(); },
        .makeLocalBackend = [this](PlayerController &controller) -> std::unique_ptr<PlayerBackend> {
            // The backend gets the engine options given to the constructor, while the request
            // headers and the volume are hooks, so they follow the server and the settings as they
            // are at the time of the call.
            return std::make_unique<LocalPlayerBackend>(controller, LocalPlayerBackend::Services{
                .clock = m_clock,
                .http = m_sharedHttp,
                .engineOptions = m_engineOptions,
                .requestHeaders = [this] { return m_apis->serverApiFor().requestHeaders(); },
                .initialVolume = [this] { return m_settings.playerSettings().volume; },
                .showToast = [this](const QString &text) { showToast(text, true); },
            });
        },
        .makeCastBackend = [this](PlayerController &controller) { return m_media->makeCastBackend(controller); },
        .initMediaControls = [this] { m_media->initMediaControls(); },
    });

    // The window is handed over as a hook that may give null, since it is built much later than
    // this wiring and is destroyed earlier.
    m_media = std::make_unique<MediaControlsWiring>(MediaControlsWiring::Services{
        *m_player, m_settings, m_clock, m_bus, m_sharedHttp, m_queries,
        [this]() -> ServerApi * { return &m_apis->serverApiFor(); },
        [this]() -> QWidget * { return m_root ? &m_root->shell() : nullptr; }});

    m_playActions = std::make_unique<PlayActions>(PlayActions::Services{
        .clock = m_clock,
        .controller = *m_player,
        .settings = m_settings,
        .library = m_queries,
        .networkKind = [this] { return currentNetworkKind(); },
        .askMobileNetwork = [this]() -> QCoro::Task<bool> {
            // With no window there is nobody to ask, and the answer counts as a no, so mobile data
            // isn't used without consent.
            if (!m_root)
                co_return false;
            co_return co_await askMobileDataPrompt(m_root->context().dialogs, m_settings);
        },
        .enforceAudioCacheLimit = [this] { return m_storage->enforceAudioCacheLimit(); },
        .notifyServerOfUpcomingSong = [this](PlayableTrack track) {
            return m_media->notices().notifyServerOfUpcomingSong(std::move(track));
        },
        .showLoading = [this](const QString &text) {
            if (m_root)
                m_root->context().notices.showLoading(text);
        },
        .closeLoading = [this] {
            // Only a loading notice is taken down. If an error or another message has replaced it
            // in the meantime, that message stays on screen.
            if (m_root && m_root->context().notices.kind() == NoticeState::Kind::loading)
                m_root->context().notices.dismiss();
        },
        .showToast = [this](const QString &text) { showToast(text, false); },
    });

    // Filled field by field and then passed on to the offline wiring below. The hooks use m_player
    // without a test, because the player already exists when the queue is created.
    DownloadQueue::Services downloads(m_clock, m_bus, m_sharedHttp, m_settings, m_queries);
    downloads.musicFolder = m_paths.musicFolder;
    // Unfinished files are kept in the support folder, apart from the music folder, so a
    // half-written song doesn't show up among the finished ones.
    downloads.partialFolder = QDir(m_paths.supportDir).filePath(QStringLiteral("downloading"));
    downloads.currentApi = [this]() -> ServerApi * { return &m_apis->serverApiFor(); };
    downloads.networkKind = [this] { return currentNetworkKind(); };
    downloads.fetchSongLyrics = [this](Song song) { return playerLyricFetch(*m_lyricSources)(std::move(song)); };
    downloads.downloadCover = [this](const Song &song) {
        // The server's own request headers go along with the cover request, turned from text into
        // UTF-8 bytes. The API reference is fetched for each cover, so headers and address come
        // from the same server.
        ServerApi &api = m_apis->serverApiFor();
        HttpHeaders headers;
        const QMap<QString, QString> fields = api.requestHeaders();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            headers.set(it.key().toUtf8(), it.value().toUtf8());
        const QStringList rejected{QStringLiteral(".txt")};
        m_covers->downloadCoverFile(headers, rejected, api.coverUrl(song.id, song.album, song.artist));
    };
    downloads.isOnline = [this] { return m_player->isOnlineAvailable(); };
    downloads.currentQueueSongId = [this] {
        const auto track = m_player->currentTrack();
        // Passes "nothing is loaded" on as an empty optional, which keeps it distinct from a song
        // whose id is an empty string.
        return track ? std::optional<QString>(track->id) : std::nullopt;
    };
    downloads.currentSongDownloaded = [this](const Song &song) { adoptDownloadedFile(*m_player, song); };
    // From here on the storage manager's hook for unfinished downloads has a queue to ask and no
    // longer gives an empty list.
    m_offline = std::make_unique<OfflineWiring>(OfflineWiring::Services{downloads, *m_player, m_media->notices()});
}

void AppServices::setupLyrics()
{
    // The port stands between the lyric side and the player. It takes the sleep timer hooks from
    // the media wiring, and the wiring then follows the port, so both the player and the wiring
    // must exist before this line.
    m_lyricPort = std::make_unique<PlayerLyricPort>(*m_player, m_media->sleepTimerHooks());
    m_media->follow(*m_lyricPort);
    m_lyricStore = std::make_unique<LocalLibraryLyricStore>(m_queries);
    // Takes the whole AppServices object, not the notices themselves, because those belong to a
    // window that isn't there yet.
    m_toaster = std::make_unique<NoticeToaster>(*this);

    LyricSources::Dependencies deps{
        .http = m_sharedHttp,
        .serverLyrics = serverLyricFetch(*m_apis),
        .isOnlineAvailable = [this] { return m_player->isOnlineAvailable(); },
        .customApi = customApiSettingsFrom(m_settings),
        .ignoreEmptyLine = ignoreEmptyLineFrom(m_settings),
        .store = *m_lyricStore,
        .toaster = *m_toaster,
        .postSettingsChanged = [this] { postEvent(m_bus, SettingsChangedEvent{}); },
        .player = *m_lyricPort,
    };
    // The lyric hooks of the player and of the download queue dereference this pointer without a
    // test. They must therefore not run before this line, which holds as long as nothing is played
    // or downloaded during construction.
    m_lyricSources = std::make_unique<LyricSources>(std::move(deps));

    m_linePoster = std::make_unique<LyricLinePoster>(*m_lyricPort, lyricLineOptionsFrom(m_settings));
    // Comes last because it takes references to the port, the sources, the store and the toaster
    // created above.
    m_lyricViews = std::make_unique<LyricViewsWiring>(LyricViewsWiring::Services{
        m_settings, *m_player, *m_lyricPort, *m_lyricSources, *m_lyricStore, *m_toaster, m_sharedHttp, m_bus, m_clock});
}

void AppServices::setupLogin()
{
    // Here the API is looked up by the kind passed in, not by the current one: during a login the
    // chosen server kind can differ from the one in the settings. The hooks for clearing caches
    // and tasks go straight to the storage manager.
    m_loginFlow = std::make_unique<LoginFlow>(LoginFlow::Services{
        .settings = m_settings,
        .library = m_queries,
        .connection = *m_connection,
        .apiFor = [this](ServerKind kind) -> ServerApi & { return m_apis->serverApiFor(enumIndex(kind)); },
        .chooseQuickConnectAddress = [this](QString id) { return m_quickConnect->chooseQuickConnectAddress(std::move(id)); },
        .clearCachedAudio = [this] { return m_storage->clearCachedAudio(); },
        .clearDownloadTasks = [this] { return m_storage->clearDownloadTasks(); },
        .deleteCachedFilesOfSongs = [this](QStringList folders) -> QCoro::Task<> {
            (void)co_await m_storage->deleteCachedFilesOfSongs(std::move(folders)); // it logs its failure
        },
        .musicFolder = m_paths.musicFolder,
    });
    m_loginService = std::make_unique<LoginFlowService>(*m_loginFlow);

    // The sort order is read through a hook, so a reload after a change in the settings uses the
    // new order without rebuilding the notifier.
    m_playlists = std::make_unique<PlaylistsNotifier>(
        m_queries, [this] { return m_settings.sortTypeSettings().songListSongSortType; });
    m_playlists->followChanges(m_bus);
    ServerStartupReactions::Hooks hooks;
    // Once per start: the playlists, the update check and the list-end quote.
    hooks.afterFirstFrame = [this] {
        // The update notifier and the quote notifier used in this hook are created further down in
        // setupLogin. The hook must therefore run only after the constructor is done, which
        // waiting for the first frame ensures.
        m_playlists->reloadSongListsWithSongs();
        checkForUpdates();
        const std::optional<QStringList> categories = m_settings.customContentSettings().hitokotoForList;
        loadListEndQuote(*m_listEndQuote, categories, [this](QStringList c) {
            return fetchHitokotoQuote(m_sharedHttp, MakerAddresses::quoteApi(), std::move(c));
        });
    };
    // Normally the home data does the refresh and calls back into syncLibraryIfLoggedIn through
    // its own hook. That object exists only once setupApp has run, so before then the sync is
    // asked for directly.
    hooks.refreshHomeData = [this] {
        if (m_homeData)
            m_homeData->refreshHomeData();
        else
            m_reactions->syncLibraryIfLoggedIn();
    };
    hooks.loadHomeSections = [this] {
        if (m_homeData)
            m_homeData->loadHomeSections();
    };
    hooks.resumePlayback = [this](StartupReactions::AskAutoPlay ask) -> QCoro::Task<> {
        // The last queue is restored before anything is decided, since the test below needs the
        // current track. With autoplay off or no track, playback stays as restored and the
        // question isn't asked. With both present, a yes starts the active backend and a no leaves
        // it alone.
        co_await m_player->restorePlayerAtStart();
        if (!m_settings.playerSettings().autoPlayOnStart || !m_player->currentTrack())
            co_return;
        if (!co_await ask())
            co_return;
        if (PlayerBackend *backend = m_player->activeBackend())
            co_await backend->play();
    };
    hooks.currentLogin = [this] {
        // A host or user name that was never saved becomes an empty string, so the request can be
        // built before the first login as well.
        const ServerConfig &config = m_settings.serverConfig();
        return ReloginRequest{config.apiType, config.mainHost.value_or(QString()), config.username.value_or(QString())};
    };
    m_reactions = std::make_unique<ServerStartupReactions>(*m_connection, *m_sync, std::move(hooks));

    // toLongLong gives 0 when the build number isn't a plain number, so such a build compares as
    // the oldest one.
    m_updates = std::make_unique<UpdateInfoNotifier>(QStringLiteral(LUMORA_VERSION),
                                                     QStringLiteral(LUMORA_BUILD_NUMBER).toLongLong());
    m_listEndQuote = std::make_unique<ListEndQuoteNotifier>();
    // Refers to the desktop lyric inside the lyric views, so setupLyrics must have run before.
    m_desktopLyric = std::make_unique<DesktopLyricSettingsChannel>(m_lyricViews->desktopLyric());
}

void AppServices::addStartupSteps(StartupSequence &sequence)
{
    // Each step returns a text: empty when it went well, otherwise the reason it failed. The order
    // of the steps is part of their contract, as later ones use what earlier ones opened or built.
    sequence.add(QStringLiteral("version"), []() -> QCoro::Task<QString> {
        logInfo(QStringLiteral("当前版本：%1，构建次数：%2")
                    .arg(QStringLiteral(LUMORA_VERSION), QStringLiteral(LUMORA_BUILD_NUMBER)));
        co_return QString();
    });
    sequence.add(QStringLiteral("preferences"), [this]() -> QCoro::Task<QString> {
        const Status opened = m_preferences.open();
        // Without the preference store every group keeps its defaults.
        if (!opened)
            logError(QStringLiteral("打开设置失败：") + opened.failure().message);
        // Loaded before the settings, which are built on both the preference store and the
        // credentials. The other way round, the settings would be read while the secrets are still
        // absent.
        co_await m_credentials.load();
        m_settings.loadAllSettings();
        co_return QString();
    });
    sequence.add(QStringLiteral("database"), [this]() -> QCoro::Task<QString> {
        // Unlike the preferences, a database that can't be opened is reported as a failed step:
        // its message is returned and not just logged.
        const Status opened = m_database.open();
        co_return opened ? QString() : opened.failure().message;
    });
    sequence.add(QStringLiteral("window"), [this]() -> QCoro::Task<QString> {
        // Creates m_root, which the next line and the "lifecycle" step dereference. It also runs
        // after the settings are loaded, so pages are built from saved values and not from
        // defaults.
        setupApp();
        m_root->restoreFrame();
        co_return QString();
    });
    sequence.add(QStringLiteral("lifecycle"), [this]() -> QCoro::Task<QString> {
        m_root->attachLifecycle();
        // The player hears of every state, the connection only of the return to the foreground.
        // The state is compared as text, so this string has to stay equal to the one the event
        // carries.
        onEvent<AppLifecycleChangedEvent>(m_bus, m_connection.get(), [this](const AppLifecycleChangedEvent &e) {
            m_player->onLifecycleChanged(e.state);
            if (e.state == QLatin1String("AppLifecycleState.resumed"))
                m_connection->onAppResumed();
        });
        co_return QString();
    });
    sequence.add(QStringLiteral("http"), [this]() -> QCoro::Task<QString> {
        // The lyric address is read through a hook and is empty when none is set. The last
        // argument is the same member that settingsPagesServices hands out as lastRequest, which
        // is how the settings pages can show the latest request.
        setUpSharedHttpClient(
            m_sharedHttp, [this] { return m_settings.customApiSettings().lyricUrl.value_or(QString()); },
            &m_lastCustomApiRequest);
        co_return QString();
    });
    sequence.add(QStringLiteral("player streams"), [this]() -> QCoro::Task<QString> {
        // Runs once the settings are loaded and the window is built, because from here on lyric
        // lines start to flow from the player to the poster and the desktop lyric.
        connectLyricLinePoster(*m_player, *m_linePoster);
        m_lyricViews->startDesktopLyric();
        co_return QString();
    });
    sequence.add(QStringLiteral("folders"), [this]() -> QCoro::Task<QString> {
        // Needs the opened database, since the queries are passed in, and is therefore placed
        // after that step. Trimming the audio cache is handed over as a hook, so the folder code
        // doesn't depend on the storage manager.
        co_return co_await prepareAppFolders(m_paths, &m_queries,
                                             [this] { return m_storage->enforceAudioCacheLimit(); });
    });
    sequence.add(QStringLiteral("done"), []() -> QCoro::Task<QString> {
        logDebug(QStringLiteral("应用初始化完毕"));
        co_return QString();
    });
}

void AppServices::showMainWindow()
{
    // Built by the start-up steps unless one before them failed.
    if (!m_root)
        setupApp();
    // Either path above leaves a window, so it can be used without a test, even after a failed
    // database step.
    m_root->show();
}

void AppServices::setupApp()
{
    // Kept as a member because the root window gets a reference to it and uses it for as long as
    // it lives.
    m_shellSettings = std::make_unique<SettingsStoreShellSettings>(m_settings);

    // Comes before the window is built, because the discover tab dereferences m_homeData as soon
    // as its builder is called.
    setupHome();
    PageRegistry pages;
    HomeShell::Tabs tabs;
    // The tabs are builders and not widgets: they need the context, which belongs to the root
    // window created below. The album cover loader they use is made by setupSongLists, still ahead
    // of the window.
    tabs.discover = [this](AppContext &context) -> QWidget * {
        return new HomePage(context, HomePageServices{*m_homeData, m_settings, *m_playActions, m_albumCovers.get(), {}});
    };
    tabs.playlistsSection = [this](AppContext &context) -> QWidget * {
        return new PlaylistsSection(context, songPagesServices(), *m_playlists);
    };
    tabs.settings = settingsTabBuilder(settingsPagesServices());
    tabs.serverStatusCard = serverStatusCardBuilder(settingsPagesServices());
    registerHomeAndOnboardingPages(pages, {*m_loginService, *m_reactions, std::move(tabs),
                                           [this] { return m_settings.serverConfig().password.value_or(QString()); }});
    registerSettingsPages(pages, settingsPagesServices());
    setupSongLists(pages);
    m_lyricViews->registerPages(pages);
    pages.add(QStringLiteral("/downloads"), [this](const Location &, AppContext &context) -> QWidget * {
        return new DownloadsPage(context, m_offline->queue());
    });
    pages.add(QStringLiteral("/settings/helps/shortcuts"), [](const Location &, AppContext &context) -> QWidget * {
        return new ShortcutsHelpPage(context, 0);
    });
    // Tells the storage page which cache file belongs to the current track. With nothing loaded it
    // gives no path. The path depends on the player's stream context, so it is worked out at each
    // call and not stored.
    registerStoragePage(pages, *m_storage, [this]() -> std::optional<QString> {
        const std::optional<PlayableTrack> track = m_player->currentTrack();
        if (!track)
            return std::nullopt;
        return track->cachePath(m_player->streamContext());
    });
    // The finished page registry is moved in, so every page has to be registered before this line.
    // The two hooks let the window ask for a forced connection check and for a new look at the
    // server.
    m_root = std::make_unique<AppRoot>(AppRoot::Services{m_bus, m_clock, *m_shellSettings, std::move(pages),
                                                         [this] { m_connection->checkConnection(true); },
                                                         [this] { m_reactions->recheckServer(); }});
    // This and the three setups that follow dereference m_root, which is why they can't move above
    // its creation.
    m_reactions->setWindow(&m_root->shell());
    setupUpdateButton();
    setupPlayerViews();
    setupShortcuts();
}

// The side navigation's button offers a newer version while no job runs;
// its hooks are set again whenever the update check learns something.
void AppServices::setupUpdateButton()
{
    BackgroundTaskButton *button = m_root->shell().taskButton();
    // Builds a full set of hooks each time it is called. It captures only this, so the connection
    // below can keep its own copy after the function has returned.
    auto hooks = [this] {
        BackgroundTaskButton::Hooks h;
        h.newerVersionKnown = [this] { return m_updates->isNewVersionAvailable(); };
        h.showLatestVersion = [this] {
            // Read again at the moment of the click. The dialog is skipped when no version
            // information has arrived or the window is gone.
            const std::optional<LatestVersionInfo> info = m_updates->info();
            if (!info || !m_root)
                return;
            (void)m_root->context().dialogs.show(
                buildLatestVersionDialog(*info, [] { openLink(MakerAddresses::versionsArticle()); }), true);
        };
        h.recheckServer = [this] { m_reactions->recheckServer(); };
        return h;
    };
    button->setHooks(hooks());
    // The button is the context object of the connection, so Qt drops the connection when the
    // button is destroyed and the lambda can't touch a deleted button.
    QObject::connect(m_updates.get(), &UpdateInfoNotifier::changed, button,
                     [button, hooks] { button->setHooks(hooks()); });
}

void AppServices::setupHome()
{
    HomeDataNotifier::Services home{m_queries, m_settings, m_clock, m_bus};
    // The hook has to be a coroutine, but the reload is a plain call, so it is wrapped in one that
    // finishes at once.
    home.reloadSongLists = [this]() -> QCoro::Task<> {
        m_playlists->reloadSongListsWithSongs();
        co_return;
    };
    home.autoDownloadFavourites = [this] { m_offline->queue().autoDownloadFavourites(); };
    // Goes through the reactions, which check for a login, and not straight to the sync. This is
    // the way back from the refreshHomeData hook set in setupLogin.
    home.syncLibrary = [this] { m_reactions->syncLibraryIfLoggedIn(); };
    home.refreshDownloadQueue = [this]() -> QCoro::Task<> { co_await m_offline->queue().refreshDownloadQueue(); };
    m_homeData = std::make_unique<HomeDataNotifier>(std::move(home));
}

void AppServices::setupShortcuts()
{
    KeyboardShortcuts::Hooks keys;
    keys.previous = [this] { m_player->skipToPrevious(); };
    keys.next = [this] { m_player->skipToNext(); };
    keys.volumeUp = [this] {
        // The backend is looked up at each key press, because it can change between the local and
        // the cast player. With none active the key does nothing.
        if (PlayerBackend *backend = m_player->activeBackend())
            backend->volumeUp();
    };
    keys.volumeDown = [this] {
        if (PlayerBackend *backend = m_player->activeBackend())
            backend->volumeDown();
    };
    keys.toggleFavourite = [this] { toggleCurrentSongFavourite(); };
    // The hooks from here on use m_root without a test. That rests on the destructor, which
    // removes the shortcuts before the window.
    keys.canGoBack = [this] { return m_root->context().router.canPop(); };
    keys.goBack = [this] { m_root->context().router.back(); };
    keys.openNowPlaying = [this] { m_root->context().state.setNowPlayingVisible(true); };
    keys.playPause = [this] {
        if (PlayerBackend *backend = m_player->activeBackend())
            backend->togglePlayPause();
    };
    // A default-built Location stands for the home page, so the comparison is true only there.
    keys.atHome = [this] { return m_root->context().router.current() == Location{}; };
    keys.openSearch = [this] { m_root->context().router.push(QStringLiteral("/search")); };
    keys.playerReady = [this] { return m_player->activeBackend() != nullptr; };
    m_shortcuts = std::make_unique<KeyboardShortcuts>(m_root->shell(), std::move(keys));
}

QCoro::Task<> AppServices::toggleCurrentSongFavourite()
{
    // A copy, so the id and the star state belong to the same song even if playback moves on while
    // the server is being asked.
    const std::optional<PlayableTrack> song = m_player->currentTrack();
    if (!song || !m_root)
        co_return;
    AppContext &context = m_root->context();
    SongServices services{m_queries, m_settings, m_bus, context.notices, context.dialogs, m_paths};
    services.currentApi = [this]() -> ServerApi * { return &m_apis->serverApiFor(); };
    services.isOnlineAvailable = [this] { return m_player->isOnlineAvailable(); };
    services.player = m_player.get();
    // The services and this object are locals of the coroutine, so they stay alive in its frame
    // across the co_await below.
    Favourites favourites(services);
    QStringList ids{song->id}; // a named list: GCC 12 rejects a braced one inside co_await
    // The new state is the opposite of the copied one: a starred song asks for false, an unstarred
    // one for true.
    const bool done = co_await favourites.toggleFavourite(!song->starred, std::move(ids), false);
    // Tested again, because the window can be closed while the request is under way. The context
    // reference taken above is not used after the wait for the same reason.
    if (done && m_root)
        m_root->context().notices.showSuccess(pickText("操作成功", "Operation successful"));
}

SongPagesServices AppServices::songPagesServices()
{
    // A new bundle for each caller. The copies share the same services, since the fields hold
    // references and the hooks capture this, so a bundle must not outlive AppServices.
    SongPagesServices songs{m_queries, m_settings, *m_player, *m_playActions, m_paths};
    songs.currentApi = [this]() -> ServerApi * { return &m_apis->serverApiFor(); };
    songs.isOnlineAvailable = [this] { return m_player->isOnlineAvailable(); };
    songs.isOffline = [this] { return m_connection->isOffline(); };
    songs.syncPlaylists = [this](QString syncId) { return m_sync->syncPlaylists(std::move(syncId)); };
    songs.syncPlaylistSongs = [this](QString id) { return m_sync->syncPlaylistSongs(std::move(id)); };
    songs.loadLocalMusic = [this](SortType sort) { return m_storage->loadLocalMusic(sort); };
    songs.fetchCoverArt = [this](CoverArtRequest request, bool refresh) {
        return m_covers->fetchCoverArt(std::move(request), refresh);
    };
    // The album artist wins over the song's artist, and an empty id counts as missing. With
    // albumArtistId "3" and artistId "7" the page opens for "3"; with an empty or absent
    // albumArtistId it opens for "7".
    songs.openArtist = [this](const Song &song) {
        // The song menus look the artist up by id on every server kind.
        const QString key = song.albumArtistId.value_or(QString()).isEmpty() ? song.artistId : *song.albumArtistId;
        openArtistInfoPage(artistNavigation(), key, song.artist);
    };
    // Passes newly drawn suggestions back to the home data, so the home page and the song list
    // show the same daily songs.
    songs.suggestionsRedrawn = [this](const QList<Song> &list) {
        if (m_homeData)
            m_homeData->setDailySongs(list);
    };
    songs.showDownloadDialog = [this](QList<Song> list) {
        return showDownloadDialog(m_root->context(), {m_settings, m_offline->queue(), m_paths.musicFolder},
                                  std::move(list));
    };
    // Gives an empty string until a quote has been loaded, so a list can ask for it at any time.
    songs.listEndQuote = [this] { return m_listEndQuote->quote().value_or(QString()); };
    return songs;
}

void AppServices::setupSongLists(PageRegistry &pages)
{
    const SongPagesServices songs = songPagesServices();
    registerSongListPages(pages, songs);
    registerLibraryToolPages(pages, songs);
    // Created before the album services, which copy its raw pointer. AppServices stays the owner,
    // so the loader must not be replaced while pages are using it.
    m_albumCovers = std::make_unique<AlbumCoverLoader>([this](CoverArtRequest request, bool refresh) {
        return m_covers->fetchCoverArt(std::move(request), refresh);
    });
    const AlbumPagesServices albums{m_queries, m_settings, m_albumCovers.get(), {}};
    registerAlbumPages(pages, albums);
    ArtistPagesServices artists{songs, albums, {}, {}};
    // A translator is made for each request from the settings of that moment, so a changed service
    // or key takes effect without reopening the pages.
    artists.makeTranslator = [this] { return createLyricTranslator(m_settings.customApiSettings(), m_sharedHttp); };
    artists.targetLanguage = [this] { return m_settings.customApiSettings().targetLanguage; };
    registerArtistPages(pages, std::move(artists));
}

void AppServices::setupPlayerViews()
{
    m_songMenuDialogs = std::make_unique<SongMenuDialogs>(m_root->context(), songPagesServices());
    // The lambdas below capture this raw pointer instead of going through the member. It stays
    // good as long as m_songMenuDialogs isn't replaced, which happens only here.
    SongMenuDialogs *dialogs = m_songMenuDialogs.get();
    // The lumora:: prefix is needed: inside the class the plain name finds this member function,
    // which hides the free function of the same name.
    m_playerViews = lumora::setupPlayerViews(PlayerViews::Services{
        m_root->context(), m_root->shell(), *m_player, m_lyricPort.get(), m_settings, m_queries, *m_playActions,
        [this]() -> ServerApi * { return &m_apis->serverApiFor(); }, [this] { return m_connection->isOffline(); },
        [this] { return m_player->isOnlineAvailable(); }, &m_media->sleepTimer(), m_lyricStore.get(),
        [this] { return m_homeData ? m_homeData->suggestionListId : std::nullopt; },
        [dialogs](const Song &song) { dialogs->showDownloadDialog(song); },
        [dialogs](const Song &song) { dialogs->showDeleteDialog(song); },
        [dialogs](const QString &id) { dialogs->showAddToPlaylist(id); },
        [this](CoverArtRequest request, bool refresh) { return m_covers->fetchCoverArt(std::move(request), refresh); }});
    m_playerViews->host().setArtistPageOpener([this] { openCurrentSongArtistPage(artistNavigation()); });
    // Needs the host of the player views created above, and joins the lyric views to the window's
    // player pages.
    m_lyricViews->attachPlayerViews(m_playerViews->host(), m_root->context());
}

ArtistNavigation AppServices::artistNavigation()
{
    // Dereferences m_root and keeps a reference to its context, so it is called only from places
    // that run with a window, and a new one is made for each use.
    return ArtistNavigation{
        m_root->context(), m_queries, [this] { return m_settings.serverConfig().apiType; },
        [this](CoverArtRequest request, bool refresh) { return m_covers->fetchCoverArt(std::move(request), refresh); },
        [this]() -> std::optional<QString> {
            const auto track = m_player->currentTrack();
            return track ? std::optional<QString>(track->id) : std::nullopt;
        }};
}

void AppServices::checkForUpdates()
{
    // Used after the first frame and again from the settings page. The result isn't returned: it
    // lands in m_updates, whose changed signal refreshes the task button.
    checkLatestVersionAtStart(*m_updates, [this] { return fetchLatestVersionInfo(m_sharedHttp, MakerAddresses::updateFile()); });
}

SettingsPagesServices AppServices::settingsPagesServices()
{
    // Called three times by setupApp, for the settings tab, the status card and the pages. The
    // bundles are separate but refer to the same notifiers, so a change made through one is seen
    // through the others.
    SettingsPagesServices s{m_settings, *m_updates, *m_listEndQuote, *m_desktopLyric};
    s.lastRequest = &m_lastCustomApiRequest;
    s.logFolder = m_paths.logFolder;
    s.version = QStringLiteral(LUMORA_VERSION);
    s.build = QStringLiteral(LUMORA_BUILD_NUMBER);
    s.isOffline = [this] { return m_connection->isOffline(); };
    s.usesBackupLine = [this] { return m_connection->usesBackupLine(); };
    // Joins two signals into one callback, so a page doesn't have to know which part of the
    // connection changed. The page's context object ends both connections when it is destroyed.
    s.watchConnection = [this](QObject *context, std::function<void()> changed) {
        QObject::connect(m_connection.get(), &ConnectionState::offlineChanged, context, [changed] { changed(); });
        QObject::connect(m_connection.get(), &ConnectionState::usesBackupLineChanged, context, [changed] { changed(); });
    };
    s.checkConnection = [this](bool force) { m_connection->checkConnection(force); };
    s.syncLibrary = [this](bool force) { m_sync->syncLibraryFromServer(force); };
    // No flag is kept for this: a sync counts as running while the database has a running sync id.
    s.isLibrarySyncRunning = [this] { return m_queries.runningSyncId().has_value(); };
    s.currentServerHost = [this]() -> std::optional<QString> {
        const ServerConfig &c = m_settings.serverConfig();
        // The backup host is shown only when it is in use and also set. On the backup line with
        // mainHost "a" and bakHost "b" the answer is "b"; without a bakHost it stays "a".
        return m_connection->usesBackupLine() && c.bakHost ? c.bakHost : c.mainHost;
    };
    s.pauseLocalPlayer = [this]() -> QCoro::Task<> {
        // Asks for the local backend by kind and not for the active one, so it is paused even
        // while another backend is in charge. If it was never created, nothing happens.
        if (PlayerBackend *local = m_player->playerOfType(PlayerBackendKind::local))
            co_await local->pause();
    };
    s.cancelCheckTimer = [this] { m_connection->cancelCheckTimer(); };
    s.changePassword = [this] {
        if (!m_root)
            return;
        AppContext &context = m_root->context();
        auto change = std::make_shared<SavedPasswordChange>(SavedPasswordChange::Services{
            m_settings, context.dialogs, context.notices, [this]() -> ServerApi * { return &m_apis->serverApiFor(); },
            [this] { m_sync->syncLibraryFromServer(true); }, {}});
        // The pointer is passed as a parameter, which is copied into the coroutine's frame and
        // keeps the object alive until the dialog flow ends. A capture wouldn't do that, because
        // the lambda itself is a temporary that is gone after this statement.
        [](std::shared_ptr<SavedPasswordChange> keep) -> QCoro::Task<> { co_await keep->changeSavedPassword(); }(change);
    };
    s.sleepTimerRemaining = [this] { return m_media->sleepTimer().remainingText(); };
    s.confirmCancelSleepTimer = [this] {
        if (m_root)
            SleepTimerFlows{m_root->context().dialogs, m_root->context().notices, m_media->sleepTimer(), m_settings}
                .confirmCancelSleepTimer();
    };
    s.loadAllSongLists = [this] { return m_queries.loadAllSongLists(); };
    s.isPlaying = [this] {
        PlayerBackend *active = m_player->activeBackend();
        // With no active backend the answer is false, the same as for a paused one.
        return active && active->isPlaying();
    };
    s.checkForUpdates = [this] { checkForUpdates(); };
    s.reloadQuote = [this] {
        // Read anew, so categories just changed on the settings page are used for this quote, in
        // the same way as at start.
        const std::optional<QStringList> categories = m_settings.customContentSettings().hitokotoForList;
        loadListEndQuote(*m_listEndQuote, categories, [this](QStringList c) {
            return fetchHitokotoQuote(m_sharedHttp, MakerAddresses::quoteApi(), std::move(c));
        });
    };
    return s;
}

} // namespace lumora
