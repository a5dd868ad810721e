#pragma once

#include "core/Enums.h"

#include <QWidget>

class QToolButton;

namespace lumora {

class NowPlayingActions;
class PlayPauseSwipeButton;
class PlayerController;
class PlayerViewsHost;

// The mode button's glyph: repeat, repeat-once or shuffle.
char16_t playModeGlyph(PlayMode mode);
// The mode and queue buttons need a row wider than 252.
inline bool controlsRowHasSideButtons(int width) { return width > 252; }

// Play mode, previous, the swipe play button, next and the queue button,
// spread evenly; mode and queue only when the row is wider than 252.
class NowPlayingControlsRow : public QWidget {
    Q_OBJECT
public:
    NowPlayingControlsRow(PlayerController &player, PlayerViewsHost &host, NowPlayingActions &actions,
                         QWidget *parent = nullptr);

    void refresh();
    PlayPauseSwipeButton *playButton() const { return m_play; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *modeButton() const { return m_mode; }
    QToolButton *queueButton() const { return m_queue; }

Q_SIGNALS:
    void queuePanelRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PlayerController &m_player;
    PlayerViewsHost &m_host;
    QToolButton *m_mode, *m_previous, *m_next, *m_queue;
    PlayPauseSwipeButton *m_play;
};

} // namespace lumora
