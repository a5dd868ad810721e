#pragma once

#include "nowplaying/RotationController.h"

#include <QCoroTask>
#include <QObject>

namespace lumora {

class Clock;

// The bar cover's turning and its overlay flag: `active` is on for 3 s
// after every change that marks it.
class CoverSpinState : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTurnMs = 10000;
    static constexpr qint64 kActiveMs = 3000;

    explicit CoverSpinState(Clock &clock, QObject *parent = nullptr);

    RotationController &rotation() { return m_rotation; }
    bool active() const { return m_active; }
    void markActive();

Q_SIGNALS:
    void activeChanged(bool active);

private:
    QCoro::Task<> expireLater(quint64 generation);

    Clock &m_clock;
    RotationController m_rotation;
    bool m_active = false;
    quint64 m_generation = 0;
};

} // namespace lumora
