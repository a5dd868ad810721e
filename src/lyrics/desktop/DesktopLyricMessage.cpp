/*
 * Turns desktop lyric state into JSON lines and back, merges incoming messages and works out what
 * the window draws. A line goes through applyLine(), is decoded key by key with fallbacks, and is
 * merged by apply() into the reducer's state; desktopLyricFrame() then derives position, colours
 * and texts from that. The playing, background and settings page flags come fresh from each
 * message, while lines and settings can carry over from earlier ones.
 */
#include "lyrics/desktop/DesktopLyricMessage.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lumora {

namespace {

bool flag(const QJsonObject &json, const QString &key, bool fallback)
{
    // A missing key yields an undefined value, which is not a bool, so missing and mistyped keys
    // take the same way out.
    const QJsonValue v = json.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

std::optional<QString> line(const QJsonObject &json, const QString &key)
{
    // Nothing and an empty string differ: in apply(), nothing may keep the previous line, while ""
    // replaces it with a blank one.
    const QJsonValue v = json.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// The number's text parsed again, so 14, 14.5 and "14.5" all read.
double number(const QJsonObject &json, const QString &key, double fallback)
{
    const QJsonValue v = json.value(key);
    QString text;
    // 17 significant digits are enough for a double to survive the trip through text unchanged.
    if (v.isDouble())
        text = QString::number(v.toDouble(), 'g', 17);
    else if (v.isString())
        text = v.toString().trimmed();
    else
        return fallback;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}

int whole(const QJsonObject &json, const QString &key, int fallback)
{
    const QJsonValue v = json.value(key);
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. 12.0 gives 12; 12.5 and 3000000000 give the fallback.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return fallback;
    return int(d);
}

qint64 colour(const QJsonObject &json, const QString &key, qint64 fallback)
{
    const QJsonValue v = json.value(key);
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // The upper bound is 0xFFFFFFFF. An opaque colour such as 0xFF000000 (4278190080) is already
    // too big for int, so whole() can't read it.
    if (d != std::floor(d) || d < 0 || d > 4294967295.0)
        return fallback;
    return qint64(d);
}

} // namespace

PlayerSettings playerSettingsFromMessage(const QJsonObject &json)
{
    // An untouched instance supplies the fallbacks, so the defaults are kept in PlayerSettings
    // alone.
    const PlayerSettings d;
    PlayerSettings s;
    s.enableLockLyric = flag(json, u"enableLockLyric"_s, d.enableLockLyric);
    s.enableStatusBarLyric = flag(json, u"enableStatusBarLyric"_s, d.enableStatusBarLyric);
    s.enableDesktopLyric = flag(json, u"enableDesktopLyric"_s, d.enableDesktopLyric);
    s.showTranslationInDesktopLyric =
        flag(json, u"showTranslationInDesktopLyric"_s, d.showTranslationInDesktopLyric);
    s.desktopLyricOffset = number(json, u"desktopLyricOffset"_s, d.desktopLyricOffset);
    s.desktopLyricTextSize = number(json, u"desktopLyricTextSize"_s, d.desktopLyricTextSize);
    s.desktopLyricTextColor = colour(json, u"desktopLyricTextColor"_s, d.desktopLyricTextColor);
    s.desktopLyricOpacity = number(json, u"desktopLyricOpacity"_s, d.desktopLyricOpacity);
    s.enableSystemStatusBarLyric = flag(json, u"enableSystemStatusBarLyric"_s, d.enableSystemStatusBarLyric);
    s.showAllSongList = flag(json, u"showAllSongList"_s, d.showAllSongList);
    s.privacyVersion = whole(json, u"privacyVersion"_s, d.privacyVersion);
    s.stopWhenSongFinished = flag(json, u"stopWhenSongFinished"_s, d.stopWhenSongFinished);
    s.autoPlayOnStart = flag(json, u"autoPlayOnStart"_s, d.autoPlayOnStart);
    s.macStatusBarWidth = whole(json, u"macStatusBarWidth"_s, d.macStatusBarWidth);
    s.longAudioMinDuration = whole(json, u"longAudioMinDuration"_s, d.longAudioMinDuration);
    s.excludeLongAudio = flag(json, u"excludeLongAudio"_s, d.excludeLongAudio);
    s.saveLongAudioProgress = flag(json, u"saveLongAudioProgress"_s, d.saveLongAudioProgress);
    s.volume = number(json, u"volume"_s, d.volume);
    return s;
}

DesktopLyricState desktopLyricStateFromJson(const QJsonObject &json)
{
    DesktopLyricState s;
    s.isPlaying = flag(json, u"isPlaying"_s, false);
    s.inSettingPage = flag(json, u"inSettingPage"_s, false);
    s.inBackground = flag(json, u"inBackground"_s, false);
    s.firstLine = line(json, u"firstLine"_s);
    s.secondLine = line(json, u"secondLine"_s);
    // True when missing: a message that says nothing about lines leaves those on screen alone.
    s.useLastLyric = flag(json, u"useLastLyric"_s, true);
    const QJsonValue settings = json.value(u"playerSettings"_s);
    if (settings.isObject())
        s.playerSettings = playerSettingsFromMessage(settings.toObject());
    return s;
}

QByteArray desktopLyricMessageLine(const DesktopLyricState &state) { return state.toJson().toText() + '\n'; }

bool DesktopLyricReducer::applyLine(const QByteArray &line)
{
    // Tested before parsing, so an oversized line costs no JSON work. A line of exactly 65536
    // bytes is still read; one byte more is dropped.
    if (line.size() > kDesktopLyricMaxLine)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    apply(doc.object());
    return true;
}

void DesktopLyricReducer::apply(const QJsonObject &message)
{
    DesktopLyricState next = desktopLyricStateFromJson(message);
    // With "A" and "B" on screen, a message holding only first line "C" gives "C" and "B" when
    // useLastLyric is true, but "C" and no second line when it is false.
    if (next.useLastLyric) {
        if (!next.firstLine)
            next.firstLine = m_state.firstLine;
        if (!next.secondLine)
            next.secondLine = m_state.secondLine;
    }
    // Kept apart from m_state, which is replaced as a whole below and has no settings after a
    // message without them.
    if (next.playerSettings)
        m_settings = next.playerSettings;
    m_state = std::move(next);
}

QString desktopLyricStatusText(const DesktopLyricState &state, bool chinese)
{
    // While paused the status text hides the first line, but the reducer still holds it for when
    // playing goes on.
    if (!state.isPlaying) {
        if (state.inBackground)
            return chinese ? u"音乐已暂停，即将隐藏桌面歌词"_s : u"Music is paused, desktop lyrics will be hidden soon"_s;
        return chinese ? u"将在歌曲播放时显示歌词"_s : u"Lyrics will be displayed when the song is playing"_s;
    }
    return state.firstLine.value_or(QString());
}

double desktopLyricTop(const PlayerSettings &settings, double screenHeight)
{
    // An offset beyond the bottom edge is replaced by room for about two lines: offset 1000 and
    // text size 20 on a height of 800 give 800 - 40 - 4 = 756.
    if (screenHeight < settings.desktopLyricOffset)
        return screenHeight - 2 * settings.desktopLyricTextSize - 4;
    return settings.desktopLyricOffset;
}

DesktopLyricFrame desktopLyricFrame(const DesktopLyricReducer &window, QSizeF screen, bool chinese)
{
    DesktopLyricFrame f;
    const std::optional<PlayerSettings> &settings = window.settings();
    if (!settings || !settings->enableDesktopLyric)
        return f;
    f.visible = true;
    f.top = desktopLyricTop(*settings, screen.height());
    f.textSize = settings->desktopLyricTextSize;
    f.lineHeight = f.textSize + 14;
    // The number is read as 0xAARRGGBB, but its alpha is overwritten by the opacity setting on the
    // next line, clamped to the 0 to 1 that QColor accepts.
    f.colour = QColor::fromRgba(QRgb(quint32(settings->desktopLyricTextColor)));
    f.colour.setAlphaF(float(std::clamp(settings->desktopLyricOpacity, 0.0, 1.0)));
    const DesktopLyricState &state = window.state();
    f.first = desktopLyricStatusText(state, chinese);
    // A translation kept through a pause must not appear under the status text.
    if (state.isPlaying && state.secondLine)
        f.second = state.secondLine;
    return f;
}

} // namespace lumora
