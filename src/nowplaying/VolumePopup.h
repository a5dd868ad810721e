#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace lumora {

class Clock;
class PlayerViewsHost;
class VolumePopupState;

// A speaker button that reveals a 144 px volume track to its right: hover
// previews, a press sets the level, a drag moves it, the release hands the
// volume out. The panel hides 3 s after the pointer leaves.
class VolumePopup : public QWidget {
    Q_OBJECT
public:
    VolumePopup(PlayerViewsHost &host, Clock &clock, double volume, std::function<void(double)> onVolume,
                std::function<void(bool)> onDragging, QWidget *parent = nullptr);

    VolumePopupState &state() { return *m_state; }
    double reveal() const { return m_reveal; }
    QRect panelRect() const;
    QRect buttonRect() const { return {0, 0, 40, 40}; }
    QSize sizeHint() const override { return {40 + 4 + 144, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void runReveal(bool forward);

    PlayerViewsHost &m_host;
    VolumePopupState *m_state;
    double m_reveal = 0;
    bool m_inPanel = false;
    bool m_pressed = false;
    QVariantAnimation m_revealAnimation;
};

} // namespace lumora
