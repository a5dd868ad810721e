/*
 * Converts the custom API group between JSON and its struct, with the same key names in both
 * directions. One JsonFields reads every field and is asked for problems once, after the last, so
 * a single field of the wrong type rejects the whole group.
 */
#include "core/settings/CustomApiSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<CustomApiSettings> CustomApiSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    CustomApiSettings s;
    s.preferServerApi = f.boolean(u"preferServerApi"_s, true);
    s.lyricUrl = f.optionalText(u"lyricUrl"_s);
    s.lyricConfirmUrl = f.optionalText(u"lyricConfirmUrl"_s);
    s.coverUrl = f.optionalText(u"coverUrl"_s);
    s.songDetailUrl = f.optionalText(u"songDetailUrl"_s);
    s.songDetailPathRegex = f.optionalText(u"songDetailPathRegex"_s);
    s.translationType = f.enumeration(u"translationType"_s, TranslationType::none);
    s.translationAppId = f.optionalText(u"translationAppId"_s);
    s.targetLanguage = f.enumeration(u"targetLanguage"_s, TargetLanguage::zhCn);
    if (!f.ok())
        return f.failure();
    return s;
}

// A key spelled differently here than in fromJson would be lost silently: the next read finds it
// missing and takes the default. The two enums go through enumIndex, so a stored choice depends on
// the index its enumerator has.
OrderedJson CustomApiSettings::toJson() const
{
    return OrderedJson()
        .add(u"preferServerApi"_s, preferServerApi)
        .add(u"lyricUrl"_s, lyricUrl)
        .add(u"lyricConfirmUrl"_s, lyricConfirmUrl)
        .add(u"coverUrl"_s, coverUrl)
        .add(u"songDetailUrl"_s, songDetailUrl)
        .add(u"songDetailPathRegex"_s, songDetailPathRegex)
        .add(u"translationType"_s, enumIndex(translationType))
        .add(u"translationAppId"_s, translationAppId)
        .add(u"targetLanguage"_s, enumIndex(targetLanguage));
}

} // namespace lumora
