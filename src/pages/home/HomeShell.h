#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace lumora {

class BackgroundTaskButton;

struct AppContext;
class HomeShellState;
class StartupReactions;

// The page at "/": the discover, library and settings tabs. A top bar with
// the three tab icons and the background-task button shows only in a narrow
// portrait window; otherwise the side menu switches the tabs.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    using TabBuilder = std::function<QWidget *(AppContext &)>;
    struct Tabs {
        TabBuilder discover;
        TabBuilder settings;
        TabBuilder serverStatusCard;
        TabBuilder playlistsSection;
    };
    HomeShell(AppContext &context, StartupReactions &reactions, Tabs tabs, QWidget *parent = nullptr);

    HomeShellState &state() { return *m_state; }
    QStackedWidget *tabView() const { return m_tabs; }
    QWidget *topBar() const { return m_topBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    AppContext &m_context;
    HomeShellState *m_state;
    QWidget *m_topBar;
    QList<QPushButton *> m_tabButtons;
    BackgroundTaskButton *m_taskButton;
    QStackedWidget *m_tabs;
    bool m_firstFrameDone = false;
};

} // namespace lumora
