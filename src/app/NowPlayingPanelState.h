#pragma once

#include <QObject>

namespace lumora {

// A value from 0 to 1 that runs to a target over time: at a fixed speed
// (units per second), or over a duration for the whole range.
class PanelAnimation {
public:
    explicit PanelAnimation(double value = 0) : m_value(value) {}
    double value() const { return m_value; }
    bool running() const { return m_running; }
    // Running towards 1, or standing at 1; standing between the ends keeps the last direction.
    bool forward() const;
    // Stops any run.
    void set(double value);
    // Runs to `target` over `fullMs` for the whole range (less for a shorter way).
    void animateTo(double target, double fullMs);
    // Runs to 1 (forward) or 0 at `perSecond` units per second.
    void fling(bool forward, double perSecond);
    // Moves by `ms`; true when this step ended the run.
    bool advance(double ms);

private:
    double m_value;
    double m_target = 0;
    double m_speedPerMs = 0;
    bool m_running = false;
    bool m_forward = true;
};

// The now-playing panel's rules without a window: the open fraction, the
// content fraction and the bar visibility, what drags and flings do to them,
// and the values the view lays out with. Time comes in through advance().
class NowPlayingPanelState : public QObject {
    Q_OBJECT
public:
    static constexpr double kAnimationMs = 300;
    static constexpr double kFlingPerSecond = 2;
    static constexpr double kHideDistance = 90;

    // `visible` and `barVisible` are the flags' values at creation.
    explicit NowPlayingPanelState(bool visible, bool barVisible = true, QObject *parent = nullptr);

    void setHeights(double collapsed, double full);
    void setOpenAllowed(bool allowed) { m_openAllowed = allowed; }
    bool openAllowed() const { return m_openAllowed; }

    // The shell's open flag changed (or was set again).
    void followVisible(bool visible);
    void followBarVisible(bool visible);
    // A vertical drag moved by `dy` pixels (down is positive).
    void onDragUpdate(double dy);
    // A drag ended with a vertical speed in pixels per second (down is positive).
    void onDragEnd(double velocity);
    // Moves the running animations on by `ms`.
    void advance(double ms);
    bool animating() const;

    double openFraction() const { return m_open.value(); }
    double contentFraction() const { return m_content.value(); }
    double barVisibility() const { return m_bar.value(); }
    bool visibleFlag() const { return m_visible; }
    // 1 to 0 over the first ninth of the opening, then 0.
    double barOpacity() const;
    // 0 to 1 over the first half of the content fraction, then 1.
    double contentOpacity() const;
    // −90 × open − 90 × (1 − bar visibility), within −90 to 90.
    double barHideOffset() const;
    // How far the panel (full height tall) is moved down from the top.
    double panelOffset() const;
    // The bar takes taps and drags only while the flag is off.
    bool barTakesInput() const { return !m_visible; }

Q_SIGNALS:
    void changed();
    // An open or close run that a drag started has finished: the shell sets its flag.
    void visibleRequested(bool visible);

private:
    void open();
    void close();

    PanelAnimation m_open, m_content, m_bar;
    double m_collapsed = 0, m_full = 1;
    bool m_openAllowed = true;
    bool m_visible;
    // After a drag's run ends, the flag to hand to the shell.
    enum class Pending { none, open, close } m_pending = Pending::none;
};

} // namespace lumora
