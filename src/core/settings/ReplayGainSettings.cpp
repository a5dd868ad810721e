/*
 * Converts the replay gain options to and from JSON; an absent key takes its default, while a
 * malformed one fails the whole read.
 */
#include "core/settings/ReplayGainSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<ReplayGainSettings> ReplayGainSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    ReplayGainSettings s;
    // These literals repeat the member initialisers in the header, so a changed default has to be
    // changed in both places.
    s.enable = f.boolean(u"enable"_s, false);
    s.preferAlbumGain = f.boolean(u"preferAlbumGain"_s, true);
    s.preAmplification = f.real(u"preAmplification"_s, 0.0);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson ReplayGainSettings::toJson() const
{
    return OrderedJson()
        .add(u"enable"_s, enable)
        .add(u"preferAlbumGain"_s, preferAlbumGain)
        .add(u"preAmplification"_s, preAmplification);
}

} // namespace lumora
