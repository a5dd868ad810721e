#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace lumora {

class AppState;
class NowPlayingPanelState;

// The layer of the shell that holds the player bar at the bottom and the
// now-playing page below the window edge. Dragging the bar up (or setting
// the app's now-playing flag) slides the page up over the pages; dragging it
// down (or clearing the flag) slides it back. The page is built when the
// panel starts to open and destroyed once it is shut again.
class NowPlayingPanel : public QWidget {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget *(QWidget *parent)>;
    NowPlayingPanel(AppState &state, QWidget *bar, ContentFactory content, QWidget *parent = nullptr);
    ~NowPlayingPanel() override;

    NowPlayingPanelState &state() { return *m_state; }
    QWidget *bar() const { return m_bar; }
    QWidget *content() const { return m_content; }
    // Lays the panel out in the shell's `area` with `collapsedHeight` of bar showing.
    void place(const QRect &area, int collapsedHeight);
    void setOpenAllowed(bool allowed);
    // Asked as each drag starts: whether it may open the panel (e.g. a queue to show).
    void setOpenAllowedCheck(std::function<bool()> check) { m_canOpen = std::move(check); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    void tick();
    void ensureContent();
    bool startsDrag(QWidget *target) const;

    AppState &m_appState;
    NowPlayingPanelState *m_state;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_content;
    ContentFactory m_makeContent;
    std::function<bool()> m_canOpen;
    QGraphicsOpacityEffect *m_barFade = nullptr;
    QGraphicsOpacityEffect *m_contentFade = nullptr;
    QRect m_area;
    int m_collapsed = 0;
    int m_tickTimer = 0;
    QElapsedTimer m_frameClock;
    // The drag being tracked: where it started, the last points for its speed.
    struct Drag {
        bool pressed = false;
        bool active = false;
        QPointF start, last;
        qint64 lastMs = 0;
        double velocity = 0;
    } m_drag;
    QElapsedTimer m_dragClock;

    void timerEvent(QTimerEvent *event) override;
};

} // namespace lumora
