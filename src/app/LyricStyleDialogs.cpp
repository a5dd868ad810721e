/*
 * Fills the lyric style dialogs from the preset lists and applies what is chosen in them. A show
 * function builds one row for each preset, and the chosen row's index comes back to the matching
 * choose function, which looks it up in the same list. Rows and presets must therefore keep the
 * same order. A change is stored and saved before the page rebuilds and before other listeners
 * hear of it.
 */
#include "app/LyricStyleDialogs.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/LyricStyle.h"

#include <QLabel>
#include <QPushButton>

namespace lumora {

QList<OptionItem> lyricFontSizeOptions(SettingsStore &settings)
{
    const double size = settings.themeSettings().playingLyricTextSize;
    QList<OptionItem> items;
    // The sizes are compared exactly, which works for a value stored from this list. A stored size
    // that matches no preset leaves every row unchecked.
    for (const LyricFontSizePreset &p : lyricFontSizePresets())
        items << OptionItem{pickText(p.zh, p.en), 0, p.size == size ? icon::check : char16_t(0), p.size};
    return items;
}

QList<OptionItem> lyricColourOptions(SettingsStore &settings)
{
    const std::optional<qint64> colour = settings.themeSettings().playingLyricColor;
    QList<OptionItem> items;
    for (const LyricColourEntry &e : lyricColourPalette()) {
        // Two empty optionals are equal, so the entry without a colour of its own is checked while
        // no colour is set.
        const bool checked = e.argb == colour;
        items << OptionItem{pickText(e.zh, e.en), 0, checked ? icon::check : char16_t(0),
                            e.argb ? QVariant(*e.argb) : QVariant()};
    }
    return items;
}

void chooseLyricFontSize(const LyricStyleActions &actions, int index)
{
    const auto &presets = lyricFontSizePresets();
    // An index out of range returns before the dialog is closed, so nothing changes.
    if (index < 0 || index >= presets.size())
        return;
    actions.dialogs.close();
    const LyricFontSizePreset &p = presets[index];
    const QString label = pickText(p.zh, p.en);
    logInfo(QStringLiteral("修改歌词字体大小：") + label);
    actions.settings.themeSettings().playingLyricTextSize = p.size;
    actions.settings.saveThemeSettings();
    if (actions.rebuild)
        actions.rebuild();
    // Posted last, so that listeners such as MainShell read the new size.
    postEvent(actions.bus, SettingsChangedEvent{});
}

void chooseLyricColour(const LyricStyleActions &actions, int index)
{
    const auto &palette = lyricColourPalette();
    if (index < 0 || index >= palette.size())
        return;
    actions.dialogs.close();
    const LyricColourEntry &e = palette[index];
    logInfo(QStringLiteral("修改播放歌词颜色：") + pickText(e.zh, e.en));
    // The entry without a colour stores an empty value here, which clears an earlier choice.
    actions.settings.themeSettings().playingLyricColor = e.argb;
    actions.settings.saveThemeSettings();
    if (actions.rebuild)
        actions.rebuild();
    postEvent(actions.bus, SettingsChangedEvent{});
}

// Posts no SettingsChangedEvent, unlike the two choices: only the rebuild hook and the toast
// follow the switch.
void onIgnoreEmptyLineChanged(const LyricStyleActions &actions, bool value)
{
    actions.settings.themeSettings().ignoreEmptyLine = value;
    actions.settings.saveThemeSettings();
    if (actions.rebuild)
        actions.rebuild();
    actions.notices.showSuccess(pickText("操作成功", "Operation successful"));
}

void showLyricFontSizeDialog(const LyricStyleActions &actions)
{
    // The callback runs after this function has returned, so it holds a copy of the actions. The
    // copy still refers to the same host, store, bus and notices, which must outlive the dialog.
    auto *dialog = new OptionListDialog(pickText("歌词字体大小", "Font size"), lyricFontSizeOptions(actions.settings),
                                        [actions](int i) { chooseLyricFontSize(actions, i); });
    actions.dialogs.show(dialog);
}

void showLyricColourDialog(const LyricStyleActions &actions)
{
    auto *dialog = new OptionListDialog(pickText("当前歌词颜色", "Current lyric color"),
                                        lyricColourOptions(actions.settings),
                                        [actions](int i) { chooseLyricColour(actions, i); });
    // Each row leads with a 24 x 24 swatch of its colour.
    const QColor primary = actions.primaryColour ? actions.primaryColour() : QColor::fromRgba(0xFF90CAF9);
    // The rows are found by object name, optionRow0 onwards, and the first label in each is taken
    // as its lead. A row without one is skipped and keeps its look.
    const auto &palette = lyricColourPalette();
    for (int i = 0; i < palette.size(); ++i) {
        auto *row = dialog->findChild<QPushButton *>(QStringLiteral("optionRow%1").arg(i));
        QLabel *lead = row ? row->findChild<QLabel *>() : nullptr;
        if (!lead)
            continue;
        // The palette's number is reduced to its low 32 bits and read as AARRGGBB, so 0xFF90CAF9
        // is opaque with red 0x90. An entry without a colour shows the primary colour.
        const QColor c = palette[i].argb ? QColor::fromRgba(QRgb(quint32(*palette[i].argb))) : primary;
        lead->setFixedSize(24, 24);
        // HexArgb keeps the alpha, in the #AARRGGBB form Qt style sheets accept.
        lead->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: 1px solid rgba(128,128,128,90);")
                                .arg(c.name(QColor::HexArgb)));
    }
    actions.dialogs.show(dialog);
}

} // namespace lumora
