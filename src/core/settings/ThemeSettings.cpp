#include "core/settings/ThemeSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<ThemeSettings> ThemeSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    ThemeSettings s;
    s.themeType = f.enumeration(u"themeType"_s, ThemeType::defaultTheme);
    s.showHomeSuggestion = f.boolean(u"showHomeSuggestion"_s, false);
    s.homeSuggestionType = f.enumeration(u"homeSuggestionType"_s, HomeSuggestionType::song);
    s.primaryColor = f.optionalArgb(u"primaryColor"_s);
    s.ignoreEmptyLine = f.boolean(u"ignoreEmptyLine"_s, true);
    s.playingLyricColor = f.optionalArgb(u"playingLyricColor"_s);
    s.playingLyricTextSize = f.real(u"playingLyricTextSize"_s, 16.0);
    s.controllerStyle = f.enumeration(u"controllerStyle"_s, ControllerStyle::color);
    s.albumCoverStyle = f.enumeration(u"albumCoverStyle"_s, AlbumCoverStyle::circle);
    s.musicControllerOffset = f.integer(u"musicControllerOffset"_s, 0);
    s.powerSaveMode = f.boolean(u"powerSaveMode"_s, true);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson ThemeSettings::toJson() const
{
    return OrderedJson()
        .add(u"themeType"_s, enumIndex(themeType))
        .add(u"showHomeSuggestion"_s, showHomeSuggestion)
        .add(u"homeSuggestionType"_s, enumIndex(homeSuggestionType))
        .add(u"primaryColor"_s, primaryColor)
        .add(u"ignoreEmptyLine"_s, ignoreEmptyLine)
        .add(u"playingLyricColor"_s, playingLyricColor)
        .add(u"playingLyricTextSize"_s, playingLyricTextSize)
        .add(u"controllerStyle"_s, enumIndex(controllerStyle))
        .add(u"albumCoverStyle"_s, enumIndex(albumCoverStyle))
        .add(u"musicControllerOffset"_s, musicControllerOffset)
        .add(u"powerSaveMode"_s, powerSaveMode);
}

ThemeMode themeModeFor(ThemeType type)
{
    switch (type) {
    case ThemeType::darkTheme:
    case ThemeType::defaultTheme:
        return ThemeMode::dark;
    case ThemeType::lightTheme:
        return ThemeMode::light;
    case ThemeType::systemTheme:
        break;
    }
    return ThemeMode::system;
}

} // namespace lumora
