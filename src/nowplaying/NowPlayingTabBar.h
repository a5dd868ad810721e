#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace lumora {

class NowPlayingTabs;
class PlayerController;
class PlayerViewsHost;

// The 56 px strip over the now-playing content: collapse at the left, the
// playback device at the right, the tab labels centred (in the right half in landscape).
class NowPlayingTabBar : public QWidget {
    Q_OBJECT
public:
    NowPlayingTabBar(NowPlayingTabs &tabs, PlayerController &player, PlayerViewsHost &host,
                     QWidget *parent = nullptr);

    QToolButton *collapseButton() const { return m_collapse; }
    QToolButton *deviceButton() const { return m_device; }
    QList<QToolButton *> labels() const { return m_labels; }
    void rebuild();

Q_SIGNALS:
    void tabTapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabels();

    NowPlayingTabs &m_tabs;
    PlayerController &m_player;
    PlayerViewsHost &m_host;
    QToolButton *m_collapse;
    QToolButton *m_device;
    QWidget *m_labelBox;
    QList<QToolButton *> m_labels;
};

} // namespace lumora
