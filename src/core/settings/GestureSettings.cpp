/*
 * Converts the gesture switches between JSON and their struct, using the same keys both ways. A
 * missing or null switch reads as off, but one that is not a boolean, such as 1 or "true", makes
 * fromJson return a failure instead of partly read settings.
 */
#include "core/settings/GestureSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<GestureSettings> GestureSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    GestureSettings s;
    s.doubleTapBarCover = f.boolean(u"doubleTapBarCover"_s, false);
    s.doubleTapBarLyric = f.boolean(u"doubleTapBarLyric"_s, false);
    s.doubleTapNowPlayingList = f.boolean(u"doubleTapNowPlayingList"_s, false);
    s.preferTranslationLyricBar = f.boolean(u"preferTranslationLyricBar"_s, false);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson GestureSettings::toJson() const
{
    return OrderedJson()
        .add(u"doubleTapBarCover"_s, doubleTapBarCover)
        .add(u"doubleTapBarLyric"_s, doubleTapBarLyric)
        .add(u"doubleTapNowPlayingList"_s, doubleTapNowPlayingList)
        .add(u"preferTranslationLyricBar"_s, preferTranslationLyricBar);
}

} // namespace lumora
