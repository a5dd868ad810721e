#pragma once

#include <QObject>

#include <optional>

namespace lumora {

// Keeps the display awake through the session's org.freedesktop.ScreenSaver
// service: Inhibit while on, UnInhibit of that one cookie when off. Without
// the service it logs once and does nothing.
class ScreenWake : public QObject {
    Q_OBJECT
public:
    explicit ScreenWake(QObject *parent = nullptr);
    ~ScreenWake() override;

    void keepScreenAwake(bool on);
    void allowScreenSleep() { keepScreenAwake(false); }
    bool wanted() const { return m_wanted; }
    std::optional<uint> cookie() const { return m_cookie; }

Q_SIGNALS:
    // The service answered an Inhibit or an UnInhibit.
    void settled();

private:
    void inhibit();
    void uninhibit();
    bool serviceAvailable();

    bool m_wanted = false;
    bool m_requesting = false;
    std::optional<uint> m_cookie;
    bool m_missingLogged = false;
};

} // namespace lumora
