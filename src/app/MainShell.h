#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace lumora {

class BackgroundTaskButton;

struct AppContext;
class Debouncer;
class DialogLayer;
class NoticeOverlay;
class NowPlayingPanel;
class PageRegistry;
class RouterView;
class ShellMenuState;
class ShellSideMenu;
class WindowFramePersistence;

// The view around every page: an inset strip, the side menu (wide windows,
// outside login mode), the page area, and over them the dialog layer and the
// notice overlay. After each layout it updates ScreenLayoutNotifier and has
// the window frame saved 50 ms after the last change.
class MainShell : public QWidget {
    Q_OBJECT
public:
    MainShell(AppContext &context, const PageRegistry &registry, WindowFramePersistence &frames,
              QWidget *parent = nullptr);
    ~MainShell() override;

    ShellMenuState &menuState() { return *m_menuState; }
    ShellSideMenu *sideMenu() const { return m_sideMenu; }
    // The background-task button of the side navigation.
    BackgroundTaskButton *taskButton() const { return m_taskButton; }
    RouterView *routerView() const { return m_routerView; }
    DialogLayer *dialogLayer() const { return m_dialogLayer; }
    NoticeOverlay *noticeOverlay() const { return m_notices; }
    // The player bar shown at the bottom outside login mode (built by the now-playing side).
    void setPlayerBar(QWidget *bar);
    // The layer that holds the player bar and slides the now-playing page up; it replaces the bar.
    void setNowPlayingPanel(NowPlayingPanel *panel);
    NowPlayingPanel *nowPlayingPanel() const;
    // The height kept free for the player bar: 0 in login mode.
    int bottomSpace() const;

    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    AppContext &m_context;
    WindowFramePersistence &m_frames;
    ShellMenuState *m_menuState;
    QWidget *m_inset;
    ShellSideMenu *m_sideMenu;
    BackgroundTaskButton *m_taskButton;
    RouterView *m_routerView;
    QPointer<QWidget> m_playerBar;
    QPointer<NowPlayingPanel> m_panel;
    DialogLayer *m_dialogLayer;
    NoticeOverlay *m_notices;
    std::unique_ptr<Debouncer> m_frameSaver;
};

// bottomBarSpace: the bottom inset + 60 + the controller offset when the inset
// is above 0, else 76 + the offset.
double bottomBarSpace(double bottomInset, double musicControllerOffset);

} // namespace lumora
