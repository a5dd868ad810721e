#pragma once

#include <QObject>

#include <optional>

namespace lumora {

struct AppContext;
class StartupReactions;

// The home shell's decisions: the tab in step with the app-wide tab index,
// the start-up reactions on the first finished connection (once), and the
// back action (dialog, now-playing, then a second press within one second).
class HomeShellState : public QObject {
    Q_OBJECT
public:
    HomeShellState(AppContext &context, StartupReactions &reactions, QObject *parent = nullptr);

    int tabIndex() const { return m_tabIndex; }
    // A tab chosen in the shell's own bar (or by the outer navigation).
    void selectTab(int index);
    bool started() const { return m_started; }

    enum class BackOutcome { closedDialog, closedNowPlaying, movedToBackground, toastShown };
    BackOutcome onBack();

    // The first frame is shown.
    void onFirstFrame();

Q_SIGNALS:
    void tabChanged(int index);

private:
    AppContext &m_context;
    StartupReactions &m_reactions;
    int m_tabIndex;
    bool m_started = false;
    std::optional<qint64> m_lastBackUs;
};

} // namespace lumora
