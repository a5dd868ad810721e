#pragma once

#include "playback/PlayerEvent.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace lumora {

class CoverSpinState;
class PlayerBarState;
class PlayerController;
class PlayerViewsHost;
class TapDetector;

// The bar's round play button: the turning cover, the progress ring and an
// overlay with play, pause or a spinner that shows while the spin state is active.
class PlayerBarCoverButton : public QWidget {
    Q_OBJECT
public:
    PlayerBarCoverButton(PlayerController &player, PlayerViewsHost &host, PlayerBarState &state,
                         QWidget *parent = nullptr);

    TapDetector &taps() { return *m_taps; }
    double ringProgress() const { return m_progress; }
    double overlayOpacity() const { return m_overlay; }
    // The ring's colour for the cover colour and the style.
    QColor ringColour() const;
    bool lightBlur() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateFrameTimer();

    PlayerController &m_player;
    PlayerViewsHost &m_host;
    PlayerBarState &m_state;
    TapDetector *m_taps;
    double m_progress = 0;
    bool m_playing = false;
    PlayerProcessingState m_processing = PlayerProcessingState::idle;
    double m_overlay = 0;
    QVariantAnimation m_fade;
    QTimer m_frames; // repaints while the cover turns or the spinner runs
    QImage m_cover;
    qint64 m_coverKey = -2;
};

} // namespace lumora
