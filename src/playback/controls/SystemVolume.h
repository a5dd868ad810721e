#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace lumora {

// One step of the computer's volume, for the volume keys and swipe. On Linux
// it asks the sound server through `pactl` (PulseAudio or PipeWire) with
// fixed arguments, never a shell. Without `pactl` or a sound server the
// player's own volume takes the step, so a key press always does something.
class SystemVolume : public QObject {
    Q_OBJECT
public:
    // `ownStep` moves the player's own volume by the signed fraction.
    explicit SystemVolume(std::function<void(double delta)> ownStep, QObject *parent = nullptr);

    void up();
    void down();

    static constexpr double ownStepSize = 0.05;

Q_SIGNALS:
    // One step was handed to the sound server or taken by the player.
    void stepped(bool bySoundServer);

private:
    void step(bool up);
    void fallBack(bool up, const QString &why);

    std::function<void(double)> m_ownStep;
    bool m_soundServerFailed = false;
};

} // namespace lumora
