/*
 * Follows the player's events and turns them into the state the now-playing page shows: whether it
 * plays, the loading pulse and the lyric offset. Two rules are computed from that state whenever
 * an input changes: applyScreenAwakeRule from the open flag and the current tab,
 * updateNowPlayingCoverSpin from the playing flag and the theme settings. Both can be called
 * repeatedly, and the page calls them too after tab and settings changes.
 */
#include "nowplaying/NowPlayingPageState.h"

#include "core/settings/SettingsStore.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/ScreenWake.h"
#include "playback/PlayerController.h"

#include <QTimer>

namespace lumora {

NowPlayingPageState::NowPlayingPageState(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings,
                                         Clock &clock, ScreenWake &wake, QObject *parent)
    : QObject(parent), m_player(player), m_host(host), m_settings(settings), m_wake(wake),
      m_rotation(clock, kTurnMs)
{
    // No page number is set yet, so this call can at most let the display sleep; keeping it awake
    // needs a later call.
    applyScreenAwakeRule();
    connect(&host, &PlayerViewsHost::nowPlayingOpenChanged, this, &NowPlayingPageState::applyScreenAwakeRule);
    connect(&host, &PlayerViewsHost::themeChanged, this, &NowPlayingPageState::rebuildRequested);

    // The events report changes from here on, so the present state is read once by hand; without a
    // backend it stays false.
    if (PlayerBackend *backend = player.activeBackend())
        m_playing = backend->isPlaying();
    PlayerEvents &events = player.playerEvents();
    connect(&events, &PlayerEvents::currentItemChanged, this, &NowPlayingPageState::onCurrentItem);
    connect(&events, &PlayerEvents::playingChanged, this, [this](bool playing) {
        m_playing = playing;
        updateNowPlayingCoverSpin();
    });
    connect(&events, &PlayerEvents::processingStateChanged, this, [this](PlayerProcessingState state) {
        const bool pulse = state == PlayerProcessingState::loading;
        if (pulse == m_loadingPulse)
            return;
        m_loadingPulse = pulse;
        Q_EMIT loadingPulseChanged(pulse);
    });
    if (const auto track = player.currentTrack())
        m_lyricOffset = track->lyricOffset;
    // Deferred to the event loop, so the page that is creating this object can finish its covers
    // before the rotation starts.
    QTimer::singleShot(0, this, &NowPlayingPageState::updateNowPlayingCoverSpin);
}

NowPlayingPageState::~NowPlayingPageState()
{
    m_wake.allowScreenSleep();
}

void NowPlayingPageState::onCurrentItem(const std::optional<PlayableTrack> &track)
{
    // Listeners get the new lyric offset before the rebuild request. No track counts as offset 0,
    // and the rebuild is requested even when the offset is the same.
    updateNowPlayingCoverSpin();
    const qint64 offset = track ? track->lyricOffset : 0;
    if (offset != m_lyricOffset) {
        m_lyricOffset = offset;
        Q_EMIT lyricOffsetChanged(offset);
    }
    Q_EMIT rebuildRequested();
}

void NowPlayingPageState::applyScreenAwakeRule()
{
    if (!m_host.nowPlayingOpen()) {
        m_wake.allowScreenSleep();
        return;
    }
    const std::optional<int> page = m_tabs.page();
    // Open but without a page number: the wake state is left as it was.
    if (!page)
        return;
    // Any tab but the last lets the display sleep again, so leaving the
    // lyrics does not keep the screen on until the page closes.
    m_wake.keepScreenAwake(*page == m_tabs.tabList().size() - 1);
}

void NowPlayingPageState::updateNowPlayingCoverSpin()
{
    const ThemeSettings &theme = m_settings.themeSettings();
    // Power save is tested in the second branch whatever the other inputs are, so it resets the
    // turn even while paused. Stop is left for a paused player or a cover that is not a circle.
    if (m_playing && theme.albumCoverStyle == AlbumCoverStyle::circle && !theme.powerSaveMode)
        m_rotation.repeat();
    else if (theme.powerSaveMode)
        m_rotation.reset();
    else
        m_rotation.stop();
}

} // namespace lumora
