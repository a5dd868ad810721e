#pragma once

#include "nowplaying/PlayerBarCarouselState.h"

#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace lumora {

class MarqueeText;
class PlayerBarState;
class PlayerController;
class PlayerLyricPort;
class PlayerViewsHost;
class TapDetector;

// The bar's title area: a horizontal pager with one page per queue entry.
// Only the shown page is a live view (the scrolling first line); the
// neighbours are painted while a swipe drags them in.
class PlayerBarCarousel : public QWidget {
    Q_OBJECT
public:
    PlayerBarCarousel(PlayerController &player, PlayerLyricPort *lyrics, PlayerViewsHost &host,
                      PlayerBarState &bar, QWidget *parent = nullptr);

    PlayerBarCarouselState &state() { return m_state; }
    TapDetector &taps() { return *m_taps; }
    int page() const { return m_page; }
    QString firstLine() const;
    QString secondLine() const;
    // A finished swipe to `page` (what a drag or the wheel reports).
    void swipeTo(int page);
    void refreshColours();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void syncAfterBuild();
    void jumpTo(int page);
    void layoutLive();

    PlayerController &m_player;
    PlayerViewsHost &m_host;
    PlayerBarState &m_bar;
    PlayerBarCarouselState m_state;
    TapDetector *m_taps;
    QWidget *m_live;
    MarqueeText *m_first;
    QLabel *m_second;
    int m_page = 0;
    double m_drag = 0; // pixels the pages are pulled sideways
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
    QVariantAnimation m_settle;
    int m_settleTarget = 0;
};

} // namespace lumora
