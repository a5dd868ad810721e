#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace lumora {

// Keeps the display awake through the session's org.freedesktop.ScreenSaver
// inhibition (the desktop's form of "continuous, display required").
// Without a session bus or the service the request is logged and ignored.
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    explicit ScreenAwake(QObject *parent = nullptr);
    ~ScreenAwake() override;

    bool isKeptAwake() const { return m_cookie.has_value(); }
    // On: one inhibition is held (a second call keeps it); off: it is released.
    void setKeepAwake(bool on);

    static constexpr const char *service = "org.freedesktop.ScreenSaver";
    static constexpr const char *path = "/org/freedesktop/ScreenSaver";

private:
    std::optional<quint32> m_cookie;
};

void keepScreenAwake(ScreenAwake &awake);
void allowScreenSleep(ScreenAwake &awake);

} // namespace lumora
