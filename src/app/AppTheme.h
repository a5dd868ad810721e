#pragma once

#include "app/ColorScheme.h"
#include "core/Enums.h"
#include "core/settings/ThemeSettings.h"

#include <QFont>
#include <QPalette>
#include <QStringList>

#include <optional>

namespace lumora {

// The value of the app theme notifier: the seed colour and the mode.
struct AppThemeValue {
    quint32 primaryColor = 0xFF013C6B;
    ThemeMode themeMode = ThemeMode::dark;
    bool operator==(const AppThemeValue &) const = default;
};

inline constexpr quint32 kDefaultPrimaryColor = 0xFF013C6B;
inline constexpr quint32 kLightBackground = 0xFFF2F2F7;
inline constexpr quint32 kDarkBackground = 0xFF000000;

// darkTheme and defaultTheme give dark, lightTheme light, systemTheme follows the system.
ThemeMode themeModeFromSettings(ThemeType type);

// The seed of one brightness: the system accent of that brightness while no
// primary colour is set in the theme settings, else the notifier's colour.
QColor seedColorFor(const std::optional<quint32> &settingsPrimary, const std::optional<QColor> &systemAccent,
                    const AppThemeValue &value);

// Chinese-capable font families, in fallback order; on Windows the list ends
// with "Microsoft YaHei".
QStringList fontFallbackFamilies();
QFont applyFontFallback(QFont font);

// One built theme: the generated scheme with its fixed background slot, the
// widget palette and the style sheet that every widget of the app is drawn with.
class AppTheme {
public:
    ColorScheme scheme;
    bool frosted = false; // the default theme: translucent panels over the backdrop

    bool isDark() const { return scheme.dark; }
    QColor pageBackground() const { return scheme.background; }
    // The colour of a card or dialog: white at 4 % on the frosted theme, else the surface.
    QColor cardColor() const;
    QColor textColor() const { return scheme.onSurface; }
    QColor mutedTextColor() const { return scheme.onSurfaceVariant; }
    QColor dividerColor() const;
    // 10 % white on dark, 10 % black on light.
    QColor highlightColor() const;

    QPalette palette() const;
    QString styleSheet() const;

    static constexpr int kCornerRadius = 8;
};

AppTheme buildLightTheme(const QColor &seed);
AppTheme buildDarkTheme(const QColor &seed, bool frosted = false);

QString cssColor(const QColor &c);

} // namespace lumora
