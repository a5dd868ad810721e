#pragma once

#include "lyrics/CurrentLyricLine.h"
#include "nowplaying/NowPlayingTabs.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QLabel;

namespace lumora {

class MarqueeText;
class NowPlayingActions;
class NowPlayingControlsRow;
class NowPlayingPageState;
class PlayerController;
class PlayerLyricPort;
class PlayerViewsHost;
class SeekBar;
class SongHeader;

// The column under (or beside) the tabs: song header, the current lyric
// line, the seek bar with the sleep-timer status, the control row. Each
// stream repaints only its own part.
class NowPlayingControlPanel : public QWidget {
    Q_OBJECT
public:
    NowPlayingControlPanel(PlayerController &player, PlayerLyricPort *lyrics, PlayerViewsHost &host,
                           NowPlayingActions &actions, NowPlayingPageState &state, QWidget *parent = nullptr);

    SongHeader *header() const { return m_header; }
    SeekBar *seekBar() const { return m_seek; }
    NowPlayingControlsRow *controlRow() const { return m_row; }
    MarqueeText *lyricLine() const { return m_line; }
    bool lyricLineShown() const { return m_lineShown; }
    // Tab or layout changed: the lyric line's show rule runs again.
    void refreshLineRule();
    void refreshSleepStatus();

private:
    void setLine(const std::optional<CurrentLyricLine> &line);

    PlayerController &m_player;
    PlayerViewsHost &m_host;
    NowPlayingPageState &m_state;
    SongHeader *m_header;
    MarqueeText *m_line;
    SeekBar *m_seek;
    QLabel *m_sleep;
    NowPlayingControlsRow *m_row;
    std::optional<QString> m_lineText;
    bool m_lineShown = false;
    QVariantAnimation m_lineAnimation;
    double m_lineFactor = 0;
};

} // namespace lumora
