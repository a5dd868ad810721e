#pragma once

#include "nowplaying/NowPlayingTabs.h"
#include "nowplaying/RotationController.h"
#include "playback/PlayerEvent.h"

#include <QObject>

namespace lumora {

class Clock;
class PlayerController;
class PlayerViewsHost;
class ScreenWake;
class SettingsStore;

// The now-playing page's state: the tab holder with the keep-awake rule, the
// 20 s cover turn, the seek thumb's loading pulse and the lyric offset shown
// for the current track.
class NowPlayingPageState : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTurnMs = 20000;

    NowPlayingPageState(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings, Clock &clock,
                        ScreenWake &wake, QObject *parent = nullptr);
    // Lets the display sleep again.
    ~NowPlayingPageState() override;

    NowPlayingTabs &tabs() { return m_tabs; }
    RotationController &rotation() { return m_rotation; }
    bool loadingPulse() const { return m_loadingPulse; }
    qint64 lyricOffset() const { return m_lyricOffset; }
    // The lyric offset panel's visible flag (the panel is drawn by the lyric area).
    bool offsetPanelVisible() const { return m_offsetPanelVisible; }
    void setOffsetPanelVisible(bool visible)
    {
        if (visible == m_offsetPanelVisible)
            return;
        m_offsetPanelVisible = visible;
        Q_EMIT offsetPanelVisibleChanged(visible);
    }
    bool playing() const { return m_playing; }

    void applyScreenAwakeRule();
    void updateNowPlayingCoverSpin();

Q_SIGNALS:
    void rebuildRequested();
    void loadingPulseChanged(bool on);
    void lyricOffsetChanged(qint64 offset);
    void offsetPanelVisibleChanged(bool visible);

private:
    void onCurrentItem(const std::optional<PlayableTrack> &track);

    PlayerController &m_player;
    PlayerViewsHost &m_host;
    SettingsStore &m_settings;
    ScreenWake &m_wake;
    NowPlayingTabs m_tabs;
    RotationController m_rotation;
    bool m_loadingPulse = false;
    bool m_playing = false;
    qint64 m_lyricOffset = 0;
    bool m_offsetPanelVisible = false;
};

} // namespace lumora
