#pragma once

#include <QObject>
#include <QString>

namespace lumora {

class AppState;
class Router;

// The side menu's decisions: which item is selected, whether it is shown, and
// what a tap does. Items: 0 discover, 1 mine, 2 settings, 3 downloads.
class ShellMenuState : public QObject {
    Q_OBJECT
public:
    ShellMenuState(AppState &state, Router &router, QObject *parent = nullptr);

    static constexpr int kDownloadsItem = 3;
    static constexpr int kWidth = 70;

    // 3 on "/downloads", else the home tab index.
    int selectedIndex() const;
    // Only outside login mode and when the window is wider than 600.
    bool visibleFor(double windowWidth) const;
    // The downloads item runs `showBackgroundTasks`; the others go to "/" on that tab.
    void onShellTabTap(int index);

    static QString label(int index);

Q_SIGNALS:
    void backgroundTasksRequested();

private:
    AppState &m_state;
    Router &m_router;
};

} // namespace lumora
