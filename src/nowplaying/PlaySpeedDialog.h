#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace lumora {

class NowPlayingActions;
class PlayerViewsHost;

// The play-speed sheet: the current speed, a 0-2x slider in steps of 0.1
// (a release below 0.1 applies 0.1) and the presets 0.8x to 2.0x.
class PlaySpeedDialog : public QWidget {
    Q_OBJECT
public:
    PlaySpeedDialog(PlayerViewsHost &host, NowPlayingActions &actions, QWidget *parent = nullptr);

    double speed() const { return m_speed; }
    QString currentLine() const;
    QSlider *slider() const { return m_slider; }
    void choosePreset(double speed);
    void releaseSliderAt(double speed);
    QSize sizeHint() const override { return {420, 330}; }

private:
    void refresh();

    PlayerViewsHost &m_host;
    NowPlayingActions &m_actions;
    double m_speed;
    QLabel *m_current;
    QSlider *m_slider;
    QList<QPushButton *> m_presets;
};

} // namespace lumora
