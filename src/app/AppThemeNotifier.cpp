/*
 * Turns the theme settings into a light and a dark theme and keeps both built, so that a switch of
 * the system's brightness only changes which one current() returns. New accents and new values
 * pass through rebuild() before themeChanged is emitted, so a listener that calls current() gets
 * the new theme. Palette, font and style sheet reach the application only through
 * applyToApplication(), which no other method here calls.
 */
#include "app/AppThemeNotifier.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/ShellSettings.h"
#include "core/Clock.h"

#include <QApplication>
#include <QPointer>

namespace lumora {

using namespace std::chrono_literals;

AppThemeNotifier::AppThemeNotifier(const ShellSettings &settings, EventBus &bus, Clock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_bus(bus), m_clock(clock), m_value(valueFromSettings(settings))
{
    // Lightness runs from 0 to 255, so a window colour below 128 counts as dark. This has to be
    // read before applyToApplication() sets a palette, or it would report the app's own theme.
    // Without an application object the flag stays false, meaning light.
    if (qApp) {
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        m_systemDark = window.lightness() < 128;
    }
    rebuild();
}

AppThemeValue AppThemeNotifier::valueFromSettings(const ShellSettings &settings)
{
    return AppThemeValue{settings.primaryColor().value_or(kDefaultPrimaryColor),
                         themeModeFromSettings(settings.themeType())};
}

const AppTheme &AppThemeNotifier::current() const
{
    switch (m_value.themeMode) {
    case ThemeMode::light: return m_light;
    case ThemeMode::dark: return m_dark;
    case ThemeMode::system: return m_systemDark ? m_dark : m_light;
    }
    return m_dark;
}

void AppThemeNotifier::setSystemAccents(std::optional<QColor> light, std::optional<QColor> dark)
{
    m_accentLight = std::move(light);
    m_accentDark = std::move(dark);
    rebuild();
    Q_EMIT themeChanged();
}

void AppThemeNotifier::setSystemDark(bool dark)
{
    // No rebuild is needed, since both themes exist already. A repeated value emits nothing.
    if (m_systemDark == dark)
        return;
    m_systemDark = dark;
    Q_EMIT themeChanged();
}

void AppThemeNotifier::applyThemeChange(const AppThemeValue &value)
{
    m_value = value;
    rebuild();
    Q_EMIT themeChanged();
    postChangedLater();
}

void AppThemeNotifier::reloadFromSettings()
{
    applyThemeChange(valueFromSettings(m_settings));
}

void AppThemeNotifier::rebuild()
{
    const auto settingsPrimary = m_settings.primaryColor();
    m_light = buildLightTheme(seedColorFor(settingsPrimary, m_accentLight, m_value));
    // The frosted look follows the stored theme type, not m_value, so a value given to
    // applyThemeChange() cannot turn it on by itself.
    m_dark = buildDarkTheme(seedColorFor(settingsPrimary, m_accentDark, m_value),
                            m_settings.themeType() == ThemeType::defaultTheme);
}

QCoro::Task<> AppThemeNotifier::postChangedLater()
{
    // The coroutine can outlive the notifier while it sleeps, and m_bus is reached through this,
    // hence the check after waking. Each change starts its own wait, so two changes in quick
    // succession post two events.
    QPointer<AppThemeNotifier> self(this);
    co_await m_clock.sleep(500ms);
    if (!self)
        co_return;
    postEvent(m_bus, ThemeChangedEvent{});
}

void AppThemeNotifier::applyToApplication() const
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    const AppTheme &theme = current();
    app->setPalette(theme.palette());
    app->setFont(applyFontFallback(app->font()));
    app->setStyleSheet(theme.styleSheet());
}

} // namespace lumora
