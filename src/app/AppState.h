#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lumora {

// The app-wide value notifiers the shell and pages share: one property and
// one changed signal per fact.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(int homeTabStart, QObject *parent = nullptr) : QObject(parent), m_homeTabIndex(homeTabStart) {}

    // 0 when the home suggestion is shown, else 1 (the library tab).
    static int homeTabStartValue(bool showHomeSuggestion) { return showHomeSuggestion ? 0 : 1; }

    bool loginMode() const { return m_loginMode; }
    void setLoginMode(bool on);
    bool nowPlayingVisible() const { return m_nowPlayingVisible; }
    void setNowPlayingVisible(bool on);
    int homeTabIndex() const { return m_homeTabIndex; }
    void setHomeTabIndex(int index);
    QWidget *bottomActionBar() const { return m_bottomActionBar; }
    void setBottomActionBar(QWidget *bar);
    bool inBackground() const { return m_inBackground; }
    void setInBackground(bool on) { m_inBackground = on; }

Q_SIGNALS:
    void loginModeChanged(bool on);
    void nowPlayingVisibleChanged(bool on);
    void homeTabIndexChanged(int index);
    void bottomActionBarChanged();

private:
    bool m_loginMode = false;
    bool m_nowPlayingVisible = false;
    int m_homeTabIndex = 1;
    QPointer<QWidget> m_bottomActionBar;
    bool m_inBackground = false;
};

} // namespace lumora
