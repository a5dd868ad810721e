/*
 * Keeps what the parts of the player bar share: the tint taken from the cover, the text colours,
 * the playing flag and the turning of the cover. An entry change refreshes tint and spin, a
 * playing change only the spin. Settings and theme changes reach the widgets as rebuildRequested.
 */
#include "nowplaying/PlayerBarState.h"

#include "core/settings/SettingsStore.h"
#include "nowplaying/PlayerViewsHost.h"
#include "playback/PlayerController.h"

#include <QTimer>

namespace lumora {

PlayerBarState::PlayerBarState(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings,
                               Clock &clock, QObject *parent)
    : QObject(parent), m_player(player), m_host(host), m_settings(settings),
      // The tint fades in from transparent when the bar is made.
      m_tween(clock, kTintFadeMs, QColor(0, 0, 0, 0), QColor::fromRgba(kDefaultBarTint)),
      m_coverSpin(clock)
{
    // Takes the present state from the backend, because playingChanged reports only later changes.
    if (PlayerBackend *backend = player.activeBackend())
        m_playing = backend->isPlaying();
    PlayerEvents &events = player.playerEvents();
    connect(&events, &PlayerEvents::currentItemChanged, this, [this](const std::optional<PlayableTrack> &) {
        refreshPlayerBarColour();
        updateBarCoverSpin();
    });
    connect(&events, &PlayerEvents::playingChanged, this, [this](bool playing) {
        m_playing = playing;
        updateBarCoverSpin();
    });
    connect(&host, &PlayerViewsHost::settingsChanged, this, [this] {
        // Power saving is a setting, so the spin is brought up to date before the widgets rebuild.
        updateBarCoverSpin();
        Q_EMIT rebuildRequested();
    });
    connect(&host, &PlayerViewsHost::themeChanged, this, &PlayerBarState::rebuildRequested);
    // After the first frame.
    QTimer::singleShot(0, this, &PlayerBarState::refreshPlayerBarColour);
}

CoverSwatches PlayerBarState::currentSwatches()
{
    const PlayQueue *queue = m_player.queue();
    const PlayableTrack *track = queue ? queue->currentItem() : nullptr;
    if (!track || track->coverImage.isNull()) {
        m_swatchKey = -1;
        m_swatches = {};
        return m_swatches;
    }
    // One extraction per cover image.
    if (track->coverImage.cacheKey() != m_swatchKey) {
        // The key marks which image m_swatches belongs to, so repeated calls from paint code reuse
        // the result. The value -1 stands for no cover.
        m_swatchKey = track->coverImage.cacheKey();
        m_swatches = m_host.coverSwatches(track->coverImage);
    }
    return m_swatches;
}

bool PlayerBarState::blurStyle() const
{
    return m_settings.themeSettings().controllerStyle == ControllerStyle::blur;
}

QColor PlayerBarState::foreground(bool darkTheme) const
{
    return QColor::fromRgba(blurStyle() && !darkTheme ? 0xFF000000 : 0xFFFFFFFF);
}

QColor PlayerBarState::secondaryText(bool darkTheme) const
{
    // The alpha is 0x8A, about 54 percent, for black and 0xB3, about 70 percent, for white.
    return QColor::fromRgba(blurStyle() && !darkTheme ? 0x8A000000 : 0xB3FFFFFF);
}

void PlayerBarState::refreshPlayerBarColour()
{
    const QColor tint = barTintOf(currentSwatches());
    // Entries with the same tint start no new fade, so the first fade from transparent also runs
    // on if the cover gives the default tint.
    if (tint.rgba() == m_barColour.rgba())
        return;
    // The fade needs the old target as its start, so m_barColour is replaced afterwards, and
    // before the signal, so that listeners read the new tint.
    m_tween.restart(m_barColour, tint);
    m_barColour = tint;
    Q_EMIT tintChanged();
}

void PlayerBarState::updateBarCoverSpin()
{
    m_coverSpin.markActive();
    const bool powerSave = m_settings.themeSettings().powerSaveMode;
    RotationController &rotation = m_coverSpin.rotation();
    // Power saving wins over playing: it resets the rotation whether or not music plays. A plain
    // pause only stops it. Entry and settings changes come here too, so repeat() can be called on
    // a cover that is already turning.
    if (m_playing && !powerSave)
        rotation.repeat();
    else if (powerSave)
        rotation.reset();
    else
        rotation.stop();
}

} // namespace lumora
