#pragma once

#include "nowplaying/ColourTween.h"
#include "nowplaying/CoverSpinState.h"
#include "nowplaying/NowPlayingColors.h"
#include "playback/PlayableTrack.h"

#include <QObject>

#include <optional>

namespace lumora {

class Clock;
class PlayerController;
class PlayerViewsHost;
class SettingsStore;

// The player bar's page state: the tint that follows the cover, its 500 ms
// fade, the cover's turning and overlay flag, and the events that rebuild the bar.
class PlayerBarState : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTintFadeMs = 500;

    PlayerBarState(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings, Clock &clock,
                   QObject *parent = nullptr);

    QColor barColour() const { return m_barColour; }
    // The tint as it is drawn now (fading towards barColour).
    QColor animatedTint() const { return m_tween.valueNow(); }
    bool tintAnimating() const { return m_tween.running(); }
    CoverSpinState &coverSpin() { return m_coverSpin; }
    bool playing() const { return m_playing; }
    // The swatches of the current entry's cover (empty without one).
    CoverSwatches currentSwatches();

    // The bar's `blur` style (else `color`).
    bool blurStyle() const;
    // Black symbols and text on a light blurred bar, white otherwise.
    QColor foreground(bool darkTheme) const;
    QColor secondaryText(bool darkTheme) const;

    void refreshPlayerBarColour();
    void updateBarCoverSpin();

Q_SIGNALS:
    void tintChanged();
    void rebuildRequested();

private:
    PlayerController &m_player;
    PlayerViewsHost &m_host;
    SettingsStore &m_settings;
    QColor m_barColour = QColor::fromRgba(kDefaultBarTint);
    ColourTween m_tween;
    CoverSpinState m_coverSpin;
    bool m_playing = false;
    qint64 m_swatchKey = -1;
    CoverSwatches m_swatches;
};

} // namespace lumora
