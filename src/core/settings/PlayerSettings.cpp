/*
 * Maps the player settings record to and from a flat JSON object whose keys equal the field names.
 * Reading passes each key through one JsonFields together with its default, and hands the record
 * out only if no problem was recorded. Writing adds the fields in the order they are declared. A
 * field added to the record needs a line in both methods, or its value is lost between a save and
 * the next load.
 */
#include "core/settings/PlayerSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<PlayerSettings> PlayerSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    // A default-built record supplies the key defaults, so the member initialisers are the single
    // place that states them: {"volume": 0.5} reads as volume 0.5 with macStatusBarWidth 300.
    const PlayerSettings d;
    PlayerSettings s;
    s.enableLockLyric = f.boolean(u"enableLockLyric"_s, d.enableLockLyric);
    s.enableStatusBarLyric = f.boolean(u"enableStatusBarLyric"_s, d.enableStatusBarLyric);
    s.enableDesktopLyric = f.boolean(u"enableDesktopLyric"_s, d.enableDesktopLyric);
    s.showTranslationInDesktopLyric = f.boolean(u"showTranslationInDesktopLyric"_s, d.showTranslationInDesktopLyric);
    s.desktopLyricOffset = f.real(u"desktopLyricOffset"_s, d.desktopLyricOffset);
    s.desktopLyricTextSize = f.real(u"desktopLyricTextSize"_s, d.desktopLyricTextSize);
    // Kept as a 64-bit number because opaque white, 0xFFFFFFFF or 4294967295, is above the largest
    // 32-bit signed value, 2147483647.
    s.desktopLyricTextColor = f.argb(u"desktopLyricTextColor"_s, d.desktopLyricTextColor);
    s.desktopLyricOpacity = f.real(u"desktopLyricOpacity"_s, d.desktopLyricOpacity);
    s.enableSystemStatusBarLyric = f.boolean(u"enableSystemStatusBarLyric"_s, d.enableSystemStatusBarLyric);
    s.showAllSongList = f.boolean(u"showAllSongList"_s, d.showAllSongList);
    s.privacyVersion = f.integer(u"privacyVersion"_s, d.privacyVersion);
    s.stopWhenSongFinished = f.boolean(u"stopWhenSongFinished"_s, d.stopWhenSongFinished);
    s.autoPlayOnStart = f.boolean(u"autoPlayOnStart"_s, d.autoPlayOnStart);
    s.macStatusBarWidth = f.integer(u"macStatusBarWidth"_s, d.macStatusBarWidth);
    s.longAudioMinDuration = f.integer(u"longAudioMinDuration"_s, d.longAudioMinDuration);
    s.excludeLongAudio = f.boolean(u"excludeLongAudio"_s, d.excludeLongAudio);
    s.saveLongAudioProgress = f.boolean(u"saveLongAudioProgress"_s, d.saveLongAudioProgress);
    s.volume = f.real(u"volume"_s, d.volume);
    // Must come after all the reads: each of them returns some value even for a malformed key, so
    // s cannot be used before this check.
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson PlayerSettings::toJson() const
{
    // Values equal to their defaults are written too, so a stored group keeps its meaning if a
    // default is changed later.
    return OrderedJson()
        .add(u"enableLockLyric"_s, enableLockLyric)
        .add(u"enableStatusBarLyric"_s, enableStatusBarLyric)
        .add(u"enableDesktopLyric"_s, enableDesktopLyric)
        .add(u"showTranslationInDesktopLyric"_s, showTranslationInDesktopLyric)
        .add(u"desktopLyricOffset"_s, desktopLyricOffset)
        .add(u"desktopLyricTextSize"_s, desktopLyricTextSize)
        .add(u"desktopLyricTextColor"_s, desktopLyricTextColor)
        .add(u"desktopLyricOpacity"_s, desktopLyricOpacity)
        .add(u"enableSystemStatusBarLyric"_s, enableSystemStatusBarLyric)
        .add(u"showAllSongList"_s, showAllSongList)
        .add(u"privacyVersion"_s, privacyVersion)
        .add(u"stopWhenSongFinished"_s, stopWhenSongFinished)
        .add(u"autoPlayOnStart"_s, autoPlayOnStart)
        .add(u"macStatusBarWidth"_s, macStatusBarWidth)
        .add(u"longAudioMinDuration"_s, longAudioMinDuration)
        .add(u"excludeLongAudio"_s, excludeLongAudio)
        .add(u"saveLongAudioProgress"_s, saveLongAudioProgress)
        .add(u"volume"_s, volume);
}

} // namespace lumora
