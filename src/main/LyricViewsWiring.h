#pragma once

#include <memory>

namespace lumora {

struct AppContext;
class AppPlayerViewsHost;
class Clock;
class DesktopLyricController;
class EventBus;
class HttpClient;
class LyricSongStore;
class LyricSources;
class LyricToaster;
class OverlayProcess;
class PageRegistry;
class PlayerController;
class PlayerLyricPort;
class SettingsStore;

// The lyric pages and the desktop lyric in the app: the editor page's route,
// the switch-lyrics dialog of the now-playing page, and the floating lyric
// with its start-up subscriptions.
class LyricViewsWiring {
public:
    struct Services {
        SettingsStore &settings;
        PlayerController &player;
        PlayerLyricPort &lyricPort;
        LyricSources &sources;
        LyricSongStore &store;
        LyricToaster &toaster;
        HttpClient &http;
        EventBus &bus;
        Clock &clock;
    };

    explicit LyricViewsWiring(Services services);
    ~LyricViewsWiring();

    // "/lyrics_info" with the query parameter "id".
    void registerPages(PageRegistry &pages);
    void attachPlayerViews(AppPlayerViewsHost &host, AppContext &context);
    // The lyric line, playing and lifecycle subscriptions of the desktop lyric.
    void startDesktopLyric();
    // The lyrics settings page opens and closes it and sends its option changes through this.
    DesktopLyricController &desktopLyric() { return *m_desktop; }

private:
    Services m_services;
    std::unique_ptr<OverlayProcess> m_overlay;
    std::unique_ptr<DesktopLyricController> m_desktop;
};

} // namespace lumora
