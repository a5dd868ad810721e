/*
 * Converts the lyric window message between JSON and its struct, nesting the player settings as an
 * object of their own. Reading checks the outer fields first and only then parses the nested
 * object, whose failure fails the whole message.
 */
#include "core/settings/DesktopLyricState.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<DesktopLyricState> DesktopLyricState::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    DesktopLyricState s;
    s.isPlaying = f.boolean(u"isPlaying"_s, false);
    s.inSettingPage = f.boolean(u"inSettingPage"_s, false);
    s.inBackground = f.boolean(u"inBackground"_s, false);
    s.firstLine = f.optionalText(u"firstLine"_s);
    s.secondLine = f.optionalText(u"secondLine"_s);
    s.useLastLyric = f.boolean(u"useLastLyric"_s, false);
    const auto settings = f.optionalObject(u"playerSettings"_s);
    if (!f.ok())
        return f.failure();
    if (settings) {
        Result<PlayerSettings> player = PlayerSettings::fromJson(*settings);
        // The nested message names only the inner key, so the prefix tells the reader where that
        // key sits.
        if (!player)
            return Failure::malformed(u"\"playerSettings\": "_s + player.failure().message);
        s.playerSettings = player.value();
    }
    return s;
}

OrderedJson DesktopLyricState::toJson() const
{
    // Stays unset without player settings, so the key is still added, with an empty optional.
    std::optional<OrderedJson> settings;
    if (playerSettings)
        settings = playerSettings->toJson();
    return OrderedJson()
        .add(u"isPlaying"_s, isPlaying)
        .add(u"inSettingPage"_s, inSettingPage)
        .add(u"inBackground"_s, inBackground)
        .add(u"firstLine"_s, firstLine)
        .add(u"secondLine"_s, secondLine)
        .add(u"useLastLyric"_s, useLastLyric)
        .add(u"playerSettings"_s, settings);
}

} // namespace lumora
