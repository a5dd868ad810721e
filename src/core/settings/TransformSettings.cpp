/*
 * Turns the transform settings group from JSON into a struct and back. Reading pulls the fields
 * through one JsonFields object and asks for its verdict once at the end, so the caller gets a
 * complete struct or a failure. Each direction spells the key names itself, and the two lists have
 * to stay the same.
 */
#include "core/settings/TransformSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

// The fallbacks repeat the member initialisers in the header, so the two must change together. The
// exception is autoDownloadSongTypes: for {} value() gives Undefined, whose isNull() is false, and
// the list comes out empty, while an explicit null leaves it unset.
Result<TransformSettings> TransformSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    TransformSettings s;
    s.forceOfflineMode = f.boolean(u"forceOfflineMode"_s, false);
    s.allowMobileStream = f.boolean(u"allowMobileStream"_s, false);
    s.ngOnlineAudioQuality = f.enumeration(u"ngOnlineAudioQuality"_s, AudioQuality::standard);
    s.wifiOnlineAudioQuality = f.enumeration(u"wifiOnlineAudioQuality"_s, AudioQuality::origin);
    s.transcodeFormat = f.text(u"transcodeFormat"_s, u"mp3"_s);
    s.waitForTranscode = f.optionalBoolean(u"waitForTranscode"_s);
    s.saveWhenStreaming = f.boolean(u"saveWhenStreaming"_s, true);
    // Written as null while unset (the group default); a group without the
    // key reads the empty list.
    if (json.value(u"autoDownloadSongTypes"_s).isNull())
        s.autoDownloadSongTypes = std::nullopt;
    else
        s.autoDownloadSongTypes = f.texts(u"autoDownloadSongTypes"_s, {});
    s.autoDownloadAudioQuality = f.enumeration(u"autoDownloadAudioQuality"_s, AudioQuality::origin);
    s.downloadLimit = f.integer(u"downloadLimit"_s, 2);
    s.lastDownloadAudioQuality = f.enumeration(u"lastDownloadAudioQuality"_s, AudioQuality::origin);
    s.lastDownloadPath = f.optionalText(u"lastDownloadPath"_s);
    // One check covers the reads above, so a new field has to be read before it.
    if (!f.ok())
        return f.failure();
    return s;
}

// Qualities go out through enumIndex and come back through enumeration; both must agree on what a
// stored value means.
OrderedJson TransformSettings::toJson() const
{
    return OrderedJson()
        .add(u"forceOfflineMode"_s, forceOfflineMode)
        .add(u"allowMobileStream"_s, allowMobileStream)
        .add(u"ngOnlineAudioQuality"_s, enumIndex(ngOnlineAudioQuality))
        .add(u"wifiOnlineAudioQuality"_s, enumIndex(wifiOnlineAudioQuality))
        .add(u"transcodeFormat"_s, transcodeFormat)
        .add(u"waitForTranscode"_s, waitForTranscode)
        .add(u"saveWhenStreaming"_s, saveWhenStreaming)
        .add(u"autoDownloadSongTypes"_s, autoDownloadSongTypes)
        .add(u"autoDownloadAudioQuality"_s, enumIndex(autoDownloadAudioQuality))
        .add(u"downloadLimit"_s, downloadLimit)
        .add(u"lastDownloadAudioQuality"_s, enumIndex(lastDownloadAudioQuality))
        .add(u"lastDownloadPath"_s, lastDownloadPath);
}

} // namespace lumora
