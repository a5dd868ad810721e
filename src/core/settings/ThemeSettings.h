#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace lumora {

enum class ThemeMode { system, light, dark };

// Theme and now-playing look ("theme_settings"). Member initialisers are the
// group defaults; a stored group without "playingLyricColor" reads it unset.
struct ThemeSettings {
    static constexpr const char *preferenceKey = "theme_settings";

    ThemeType themeType = ThemeType::defaultTheme;
    bool showHomeSuggestion = false;
    HomeSuggestionType homeSuggestionType = HomeSuggestionType::song;
    std::optional<qint64> primaryColor; // ARGB
    bool ignoreEmptyLine = true;
    std::optional<qint64> playingLyricColor = 0xFFFFFFFFLL; // ARGB, opaque white
    double playingLyricTextSize = 16.0;
    ControllerStyle controllerStyle = ControllerStyle::color;
    AlbumCoverStyle albumCoverStyle = AlbumCoverStyle::circle;
    int musicControllerOffset = 0;
    bool powerSaveMode = true;

    static Result<ThemeSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ThemeSettings &) const = default;
};

// darkTheme and defaultTheme give dark, lightTheme light, anything else the system's.
ThemeMode themeModeFor(ThemeType type);

} // namespace lumora
