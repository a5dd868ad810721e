/*
 * Links the sleep timer, server notices and media controls to the player, and forwards their
 * changes to the app's event bus. Timer and notices work from construction on, while the controls'
 * handler is created later by initMediaControls(); lyric lines arriving before that are dropped.
 */
#include "main/MediaControlsWiring.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "core/EventBus.h"
#include "lyrics/CurrentLyricLine.h"
#include "playback/PlayerController.h"
#include "playback/cast/CastPlayerBackend.h"
#include "playback/controls/MediaControlsHandler.h"

#include <QDBusConnection>
#include <QWidget>

namespace lumora {

// The members read m_services, not the moved-from parameter, which relies on m_services being
// declared first.
MediaControlsWiring::MediaControlsWiring(Services services)
    : m_services(std::move(services)), m_sleepTimer(m_services.clock, m_services.settings, m_services.player),
      m_notices(m_services.http, m_services.player, m_services.library, m_services.currentApi)
{
    EventBus &bus = m_services.bus;
    QObject::connect(&m_sleepTimer, &SleepTimer::changed, &m_sleepTimer,
                     [&bus] { postEvent(bus, SleepTimerChangedEvent{}); });
    QObject::connect(&m_notices, &ServerNotices::libraryDataChanged, &m_notices,
                     [&bus] { postEvent(bus, LibraryDataChangedEvent{}); });
}

// Defined here, where MediaControlsHandler is a complete type, as its unique_ptr requires.
MediaControlsWiring::~MediaControlsWiring() = default;

PlayerLyricPort::SleepTimerHooks MediaControlsWiring::sleepTimerHooks()
{
    // The hooks capture this object, so it must outlive whoever calls them.
    PlayerLyricPort::SleepTimerHooks hooks;
    hooks.stopAfterCurrentSong = [this](const PlayableTrack &track) { return m_sleepTimer.shouldStopFor(track); };
    hooks.stopPlaybackNow = [this] { m_sleepTimer.stopPlaybackNow(); };
    return hooks;
}

void MediaControlsWiring::follow(PlayerLyricPort &lyricPort)
{
    QObject::connect(&lyricPort, &PlayerLyricPort::lyricLineChanged, &m_bridge,
                     [this](const std::optional<CurrentLyricLine> &line) {
                         // No line and a line without text both pass on an empty optional.
                         if (m_handler)
                             m_handler->applyLyricLine(line ? line->text : std::nullopt);
                     });
}

void MediaControlsWiring::initMediaControls()
{
    // A repeated call keeps the existing handler and does not attach the bridge again.
    if (m_handler)
        return;
    // The bridge exists and is on the bus before the handler: a button pressed
    // meanwhile waits for it.
    m_bridge.attach(QDBusConnection::sessionBus());
    // The window is looked up at each title change, so it may appear later; until then titles are
    // skipped.
    auto windowOf = m_services.window;
    m_handler = std::make_unique<MediaControlsHandler>(m_services.player, m_services.settings,
                                                       [windowOf](const QString &title) {
                                                           if (QWidget *window = windowOf ? windowOf() : nullptr)
                                                               window->setWindowTitle(title);
                                                       });
    m_bridge.setHandler(*m_handler);
    m_handler->broadcastState();
}

std::unique_ptr<PlayerBackend> MediaControlsWiring::makeCastBackend(PlayerController &controller)
{
    // The backend uses this object's cast client, so it must be destroyed before this object.
    return std::make_unique<CastPlayerBackend>(controller, m_castClient, m_services.clock);
}

} // namespace lumora
