#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace lumora {

class PlayerViewsHost;

// The round play button of the control row. It sits on the middle of three
// vertical pages: pulled up it shows volume-down, pulled down volume-up; a
// settled page reports its index and the button returns to the middle 300 ms later.
class PlayPauseSwipeButton : public QWidget {
    Q_OBJECT
public:
    explicit PlayPauseSwipeButton(PlayerViewsHost &host, QWidget *parent = nullptr);

    void setPlaying(bool playing);
    int page() const { return m_page; }
    std::function<void()> onTap;
    std::function<void(int page)> onPageSettled;
    // Settles on a page as a finished swipe does.
    void settleOn(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void animateTo(double offset);

    PlayerViewsHost &m_host;
    bool m_playing = false;
    int m_page = 1;
    double m_offset = 0; // in pages from the middle: -1 up (page 0), +1 down (page 2)
    double m_pressY = 0;
    bool m_pressed = false, m_dragging = false;
    QVariantAnimation m_slide;
};

} // namespace lumora
