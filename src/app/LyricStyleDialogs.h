#pragma once

#include <QColor>
#include <QList>

#include <functional>

namespace lumora {

class DialogHost;
class EventBus;
class NoticeState;
class SettingsStore;
struct OptionItem;

// What the lyric-style rows change and tell: the theme settings, the page's
// own rebuild and the app bus.
struct LyricStyleActions {
    DialogHost &dialogs;
    SettingsStore &settings;
    EventBus &bus;
    NoticeState &notices;
    std::function<void()> rebuild;
    std::function<QColor()> primaryColour;
};

// The rows of the two choice dialogs as they stand now (label, check mark).
QList<OptionItem> lyricFontSizeOptions(SettingsStore &settings);
QList<OptionItem> lyricColourOptions(SettingsStore &settings);

// "歌词字体大小" / "Font size" and "当前歌词颜色" / "Current lyric color".
void showLyricFontSizeDialog(const LyricStyleActions &actions);
void showLyricColourDialog(const LyricStyleActions &actions);
// A row of the dialogs chosen: close, log, store, save, rebuild, post SettingsChangedEvent.
void chooseLyricFontSize(const LyricStyleActions &actions, int index);
void chooseLyricColour(const LyricStyleActions &actions, int index);
// The "忽略空行" / "Ignore empty line" switch: store, save, rebuild, success toast.
void onIgnoreEmptyLineChanged(const LyricStyleActions &actions, bool value);

} // namespace lumora
