/*
 * Converts the loop flag and the play mode of each source to and from JSON, with the modes stored
 * as enumeration indices. Reading gives a complete record or a failure, never a partly read one.
 */
#include "core/settings/PlayModeSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<PlayModeSettings> PlayModeSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    PlayModeSettings s;
    // The key defaults are spelled out because they differ from the member initialisers: taking
    // them from s would turn an absent mode into PlayMode::all.
    s.loopMode = f.boolean(u"loopMode"_s, false);
    s.allSong = f.enumeration(u"allSong"_s, PlayMode::shuffle);
    s.localSong = f.enumeration(u"localSong"_s, PlayMode::shuffle);
    s.starredSong = f.enumeration(u"starredSong"_s, PlayMode::shuffle);
    s.suggestSong = f.enumeration(u"suggestSong"_s, PlayMode::shuffle);
    s.albumSong = f.enumeration(u"albumSong"_s, PlayMode::shuffle);
    s.folderSong = f.enumeration(u"folderSong"_s, PlayMode::shuffle);
    // One check after the last read is enough, since a problem stays recorded in f.
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson PlayModeSettings::toJson() const
{
    return OrderedJson()
        .add(u"loopMode"_s, loopMode)
        .add(u"allSong"_s, enumIndex(allSong))
        .add(u"localSong"_s, enumIndex(localSong))
        .add(u"starredSong"_s, enumIndex(starredSong))
        .add(u"suggestSong"_s, enumIndex(suggestSong))
        .add(u"albumSong"_s, enumIndex(albumSong))
        .add(u"folderSong"_s, enumIndex(folderSong));
}

} // namespace lumora
