#pragma once

#include "app/AppTheme.h"

#include <QCoroTask>
#include <QObject>

namespace lumora {

class Clock;
class EventBus;
class ShellSettings;

// Holds the app's theme value and the two themes built from it. A theme
// change notification replaces the value, rebuilds both themes, applies the
// active one to the application and posts ThemeChangedEvent 500 ms later.
class AppThemeNotifier : public QObject {
    Q_OBJECT
public:
    AppThemeNotifier(const ShellSettings &settings, EventBus &bus, Clock &clock, QObject *parent = nullptr);

    // Primary colour from the theme settings (default FF013C6B), mode by the theme type.
    static AppThemeValue valueFromSettings(const ShellSettings &settings);

    const AppThemeValue &value() const { return m_value; }
    const AppTheme &lightTheme() const { return m_light; }
    const AppTheme &darkTheme() const { return m_dark; }
    // The theme in use: by the mode, the system's brightness for `system`.
    const AppTheme &current() const;
    bool systemIsDark() const { return m_systemDark; }

    // The platform's accent schemes; Linux offers none.
    void setSystemAccents(std::optional<QColor> light, std::optional<QColor> dark);
    void setSystemDark(bool dark);

    // A ThemeChangedNotification arriving at the root.
    void applyThemeChange(const AppThemeValue &value);
    // Re-reads the settings (after the theme settings page saved them).
    void reloadFromSettings();

    // Palette, style sheet and fonts onto the running application.
    void applyToApplication() const;

Q_SIGNALS:
    void themeChanged();

private:
    void rebuild();
    QCoro::Task<> postChangedLater();

    const ShellSettings &m_settings;
    EventBus &m_bus;
    Clock &m_clock;
    AppThemeValue m_value;
    std::optional<QColor> m_accentLight, m_accentDark;
    bool m_systemDark = false;
    AppTheme m_light, m_dark;
};

} // namespace lumora
