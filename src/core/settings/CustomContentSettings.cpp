/*
 * Converts the custom texts between JSON and optional fields; a missing or null key leaves its
 * field unset, while a wrong type fails the whole read.
 */
#include "core/settings/CustomContentSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<CustomContentSettings> CustomContentSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    CustomContentSettings s;
    s.lyricEndingTips = f.optionalText(u"lyricEndingTips"_s);
    s.listEndingTips = f.optionalText(u"listEndingTips"_s);
    // An empty array gives a set but empty list, which differs from an unset one.
    s.hitokotoForList = f.optionalTexts(u"hitokotoForList"_s);
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson CustomContentSettings::toJson() const
{
    return OrderedJson()
        .add(u"lyricEndingTips"_s, lyricEndingTips)
        .add(u"listEndingTips"_s, listEndingTips)
        .add(u"hitokotoForList"_s, hitokotoForList);
}

} // namespace lumora
