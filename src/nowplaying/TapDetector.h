#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace lumora {

// Tells a tap from a double-tap: while a double-tap is offered the tap waits
// the double-click interval, so a double-tap never also runs the tap.
class TapDetector : public QObject {
    Q_OBJECT
public:
    explicit TapDetector(QObject *parent = nullptr);

    std::function<void()> onTap;
    std::function<void()> onDoubleTap;
    // Whether a double-tap is offered right now (a gesture setting, a current track).
    std::function<bool()> doubleTapOffered;

    void pressed();

private:
    QTimer m_wait;
};

} // namespace lumora
