#pragma once

#include "lyrics/PlayerLyricPort.h"
#include "playback/cast/NullCastClient.h"
#include "playback/controls/MprisBridge.h"
#include "playback/controls/ServerNotices.h"
#include "playback/controls/SleepTimer.h"

#include <functional>
#include <memory>

class QWidget;

namespace lumora {

class Clock;
class EventBus;
class HttpClient;
class LocalLibraryQueries;
class MediaControlsHandler;
class PlayerBackend;
class PlayerController;
class ServerApi;
class SettingsStore;

// The desktop side of playback: the media controls and their bus bridge, the
// sleep timer, the cast backend's null client and the server notices, built
// once and tied to the player, the lyric port and the app's event bus.
class MediaControlsWiring {
public:
    struct Services {
        PlayerController &player;
        SettingsStore &settings;
        Clock &clock;
        EventBus &bus;
        HttpClient &http;
        LocalLibraryQueries &library;
        std::function<ServerApi *()> currentApi;
        // The main window whose title follows playback; null before it exists.
        std::function<QWidget *()> window;
    };

    explicit MediaControlsWiring(Services services);
    ~MediaControlsWiring();

    SleepTimer &sleepTimer() { return m_sleepTimer; }
    ServerNotices &notices() { return m_notices; }
    MprisBridge &bridge() { return m_bridge; }
    MediaControlsHandler *handler() const { return m_handler.get(); }

    // The lyric port's song-end check and stop for the timer.
    PlayerLyricPort::SleepTimerHooks sleepTimerHooks();
    // Lyric lines reach the controls' item (title or status-bar lyric).
    void follow(PlayerLyricPort &lyricPort);

    // Called once by the player's start-up, after its backends exist.
    void initMediaControls();
    std::unique_ptr<PlayerBackend> makeCastBackend(PlayerController &controller);

private:
    Services m_services;
    SleepTimer m_sleepTimer;
    ServerNotices m_notices;
    MprisBridge m_bridge;
    NullCastClient m_castClient;
    std::unique_ptr<MediaControlsHandler> m_handler;
};

} // namespace lumora
