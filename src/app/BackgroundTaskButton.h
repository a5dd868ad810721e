#pragma once

#include "app/AppEvents.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

struct AppContext;

// Whether a background job runs, at a glance: nothing (or, in the side
// navigation, the update or the refresh button) while none runs, a still
// icon while the download queue waits for its worker, else a turning ring of
// dots. In the home top bar a tap opens the task sheet.
class BackgroundTaskButton : public QWidget {
    Q_OBJECT
public:
    enum class Shown { nothing, update, refresh, waiting, spinner };

    struct Hooks {
        // A newer version than the running one, when the update check found one.
        std::function<bool()> newerVersionKnown;
        std::function<void()> showLatestVersion;
        // The forced connection check, then the server status.
        std::function<void()> recheckServer;
    };

    // `standAlone`: in the side navigation, whose entry takes the taps.
    BackgroundTaskButton(AppContext &context, bool standAlone, Hooks hooks = {}, QWidget *parent = nullptr);

    void setHooks(Hooks hooks);

    static Shown shownFor(const QList<BackgroundTaskEvent> &tasks, bool standAlone, bool newerVersionKnown);
    Shown shown() const { return m_shown; }
    QSize sizeHint() const override;
    // What a tap does where the button is its own target.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    AppContext &m_context;
    bool m_standAlone;
    Hooks m_hooks;
    Shown m_shown = Shown::nothing;
    QTimer m_turn;
    int m_step = 0;
};

} // namespace lumora
