#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace lumora {

class Clock;

// The speaker button's slider panel: a 144 px track, a preview under the
// hovering pointer, and a hide 3 s after the pointer leaves.
class VolumePopupState : public QObject {
    Q_OBJECT
public:
    static constexpr double kTrack = 144;
    static constexpr qint64 kHideMs = 3000;
    static constexpr qint64 kRevealMs = 200;

    VolumePopupState(Clock &clock, double volume, std::function<void(double)> onVolume,
                     std::function<void(bool)> onDragging, QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    double sliderValue() const { return m_slider; }
    double previewValue() const { return m_preview; }
    bool hidePending() const { return m_hidePending; }
    // 0 muted, 1 quiet, 2 loud.
    int level() const;
    QString percentText() const;
    static QString percentTextFor(double value);

    void setVolume(double volume);
    void show();
    void pointerEntered();
    void pointerLeft();
    void pointerMoved(double x, bool pressed);
    void pointerPressed(double x);
    void pointerReleased();

Q_SIGNALS:
    void changed();
    void shownChanged(bool shown);

private:
    static double clampX(double x);
    QCoro::Task<> hideLater(quint64 generation);
    void cancelHide();

    Clock &m_clock;
    std::function<void(double)> m_onVolume;
    std::function<void(bool)> m_onDragging;
    bool m_shown = false;
    double m_slider = 0;
    double m_preview = 0;
    bool m_hidePending = false;
    bool m_dragging = false;
    quint64 m_generation = 0;
};

} // namespace lumora
