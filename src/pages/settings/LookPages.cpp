/*
 * Builds the settings pages for the theme, the lyric style, the desktop lyric, replay gain and
 * gestures. A model() call turns the stored settings into tiles, and a tile's callback changes the
 * store, saves the group and emits changed() or calls the rebuild function; some changes are also
 * posted on the bus or applied through a hook. Callbacks of option dialogs guard the page with a
 * QPointer, as the dialog can outlive it. Sliders change many times in one drag, so the
 * desktop-lyric page delays their save and the replay-gain page saves when the drag ends.
 */
#include "pages/settings/LookPages.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/NoticeState.h"
#include "core/Debouncer.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/settings/DesktopLyricChannel.h"
#include "playback/PlayTracker.h"

#include <QPointer>

#include <algorithm>

namespace lumora {

namespace {


} // namespace

// An empty argb means no fixed colour and is stored as an absent setting; the others are opaque
// 0xAARRGGBB values. The dialog finds the current entry by comparing these numbers with the stored
// one, so a changed number leaves whoever had chosen it without a marked entry.
QList<ColourChoice> primaryColourChoices()
{
    return {
        {pickText("默认", "Default"), std::nullopt},     {pickText("红色", "Red"), 0xFFF44336},
        {pickText("粉色", "Pink"), 0xFFE91E63},          {pickText("紫色", "Purple"), 0xFF9C27B0},
        {pickText("靛蓝色", "Indigo"), 0xFF3F51B5},      {pickText("蓝色", "Blue"), 0xFF2196F3},
        {pickText("青色", "Cyan"), 0xFF00BCD4},          {pickText("蓝绿色", "Teal"), 0xFF009688},
        {pickText("绿色", "Green"), 0xFF4CAF50},         {pickText("黄绿色", "Lime"), 0xFFCDDC39},
        {pickText("黄色", "Yellow"), 0xFFFFEB3B},        {pickText("橙色", "Orange"), 0xFFFF9800},
    };
}

// The empty entry here means that the lyric follows the theme's primary colour. The store keeps
// the colour and not the position, so entries can be added or moved without upsetting a saved
// choice.
QList<ColourChoice> lyricColourChoices()
{
    return {
        {pickText("主题色", "Primary Color"), std::nullopt}, {pickText("白色", "White"), 0xFFFFFFFF},
        {pickText("红色", "Red"), 0xFFF44336},               {pickText("粉色", "Pink"), 0xFFE91E63},
        {pickText("紫色", "Purple"), 0xFF9C27B0},            {pickText("深紫色", "Deep purple"), 0xFF673AB7},
        {pickText("靛蓝色", "Indigo"), 0xFF3F51B5},          {pickText("蓝色", "Blue"), 0xFF2196F3},
        {pickText("浅蓝色", "Light blue"), 0xFF03A9F4},      {pickText("青色", "Cyan"), 0xFF00BCD4},
        {pickText("蓝绿色", "Teal"), 0xFF009688},            {pickText("绿色", "Green"), 0xFF4CAF50},
        {pickText("浅绿色", "Light green"), 0xFF8BC34A},     {pickText("黄色", "Yellow"), 0xFFFFEB3B},
        {pickText("琥珀色", "Amber"), 0xFFFFC107},           {pickText("橙色", "Orange"), 0xFFFF9800},
        {pickText("深橙色", "Deep orange"), 0xFFFF5722},     {pickText("棕色", "Brown"), 0xFF795548},
    };
}

QList<SizeChoice> lyricSizeChoices()
{
    return {{pickText("默认", "Default"), 16.0}, {pickText("小", "Small"), 14.0}, {pickText("中", "Medium"), 18.0},
            {pickText("大", "Large"), 20.0},     {pickText("极大", "Extremely Large"), 24.0}};
}

// Exact comparison of doubles works here because the dialog stores one of the listed values: 18
// gives Medium. A size outside the list, such as 15, gets the first label.
QString lyricSizeLabel(double size)
{
    const auto choices = lyricSizeChoices();
    for (const SizeChoice &c : choices)
        if (c.size == size)
            return c.label;
    return choices.first().label;
}

QString themeTypeLabel(ThemeType type)
{
    switch (type) {
    case ThemeType::defaultTheme:
        return pickText("默认主题", "Default Theme");
    case ThemeType::lightTheme:
        return pickText("浅色主题", "Light Theme");
    case ThemeType::darkTheme:
        return pickText("深色主题", "Dark Theme");
    case ThemeType::systemTheme:
        return pickText("跟随系统", "Follow System");
    }
    return {};
}

QString controllerStyleLabel(ControllerStyle style)
{
    // This label and the two after it test for one value and give the second name to anything
    // else, so a value added to the enum needs a branch of its own.
    return style == ControllerStyle::color ? pickText("纯色", "Color") : pickText("毛玻璃", "Blur");
}

QString homeSuggestionLabel(HomeSuggestionType type)
{
    return type == HomeSuggestionType::song ? pickText("歌曲", "Song") : pickText("专辑", "Album");
}

QString coverStyleLabel(AlbumCoverStyle style)
{
    return style == AlbumCoverStyle::circle ? pickText("圆形", "Circle") : pickText("方形", "Square");
}

// --- theme ---

ThemeSettingsPage::ThemeSettingsPage(SettingsDeps deps, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_hooks(std::move(hooks))
{
}

// The common end of a theme change; the new value must be in the store before the call. With post
// set, the bus also gets SettingsChangedEvent, for changes that code away from this page has to
// follow; the home page settings leave it out.
void ThemeSettingsPage::saved(bool post)
{
    m_deps.settings.saveThemeSettings();
    Q_EMIT changed();
    if (post)
        postEvent(m_deps.bus, SettingsChangedEvent{});
}

SettingsPageModel ThemeSettingsPage::model()
{
    const ThemeSettings &t = m_deps.settings.themeSettings();
    SettingsPageModel m;
    m.title = pickText("主题", "Theme");
    SettingsSection global;
    global.title = pickText("全局", "Global");
    // The dialog is built at the tap and not with the model, so its check mark shows the value
    // stored at that moment.
    global.tiles.append(SettingsTile::navigation(QStringLiteral("themeType"), pickText("类型", "Theme Type"), themeTypeLabel(t.themeType),
                            [this] { m_deps.options(themeTypeDialog()); }));
    SettingsTile primary = SettingsTile::navigation(QStringLiteral("primaryColor"), pickText("主题色", "Primary Color"), QString(),
                               [this] { m_deps.options(primaryColourDialog()); });
    // Takes the stored colour, else the one the hook reports, else the built-in default. The
    // setting is a 64-bit number whose low 32 bits are the colour, hence the cast.
    primary.trailingColour = t.primaryColor ? quint32(*t.primaryColor)
                                            : (m_hooks.currentPrimaryColour ? m_hooks.currentPrimaryColour()
                                                                            : kDefaultPrimaryColour);
    global.tiles.append(primary);
    m.sections.append(global);

    SettingsSection bar;
    bar.title = pickText("控制栏", "Control Bar");
    bar.tiles.append(SettingsTile::navigation(QStringLiteral("controllerStyle"), pickText("类型", "Type"), controllerStyleLabel(t.controllerStyle),
                         [this] { m_deps.options(controllerStyleDialog()); }));
    SettingsTile offset;
    offset.kind = SettingsTile::Kind::stepper;
    offset.key = QStringLiteral("offset");
    offset.title = pickText("高度偏移", "Offset");
    offset.number = t.musicControllerOffset;
    // A step is left unset where it would leave the range: at 0 there is no decrease, at 50 no
    // increase. The limits must match the clamp in stepOffset().
    if (t.musicControllerOffset > 0)
        offset.onDecrease = [this] { stepOffset(-10); };
    if (t.musicControllerOffset < 50)
        offset.onIncrease = [this] { stepOffset(10); };
    bar.tiles.append(offset);
    m.sections.append(bar);

    SettingsSection home;
    home.title = pickText("首页", "Home Page");
    home.tiles.append(SettingsTile::toggle(QStringLiteral("showHomeSuggestion"), pickText("推荐页作为首屏", "Prefer Recommendations"),
                                 t.showHomeSuggestion, [this](bool on) {
                                     m_deps.settings.themeSettings().showHomeSuggestion = on;
                                     saved(false);
                                 }));
    home.tiles.append(SettingsTile::navigation(QStringLiteral("homeSuggestionType"),
                          pickText("最近播放与最常播放", "Recently and Frequently Played"),
                          homeSuggestionLabel(t.homeSuggestionType), [this] { m_deps.options(homeSuggestionDialog()); }));
    m.sections.append(home);

    SettingsSection playing;
    playing.title = pickText("播放页", "Now Playing Page");
    playing.tiles.append(SettingsTile::navigation(QStringLiteral("coverStyle"), pickText("封面", "Cover Style"), coverStyleLabel(t.albumCoverStyle),
                             [this] { m_deps.options(coverStyleDialog()); }));
    SettingsDeps deps = m_deps;
    playing.tiles.append(SettingsTile::navigation(QStringLiteral("lyricStyle"), pickText("歌词", "Lyrics Style"), QString(),
                             [deps] { deps.push(QStringLiteral("/settings/theme/lyric")); }));
    m.sections.append(playing);

    SettingsSection power;
    SettingsTile save = SettingsTile::toggle(QStringLiteral("powerSave"), pickText("省电模式", "Battery Save Mode"), t.powerSaveMode,
                                   [this](bool on) {
                                       m_deps.settings.themeSettings().powerSaveMode = on;
                                       saved(true);
                                   });
    save.description = pickText("省电模式下将禁用封面等组件的循环动画以降低 CPU 占用。",
                                "In power saving mode, the looping animations of components such as covers will be "
                                "disabled to reduce CPU usage.");
    power.tiles.append(save);
    m.sections.append(power);
    return m;
}

OptionChoice ThemeSettingsPage::themeTypeDialog()
{
    // The choice may arrive after the page is gone; the pointer is then null and the callback
    // returns without saving.
    QPointer<ThemeSettingsPage> self(this);
    return enumChoice<ThemeType>(
        pickText("主题", "Theme"), m_deps.settings.themeSettings().themeType, &themeTypeLabel,
        [self](ThemeType type) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改主题为：") + themeTypeLabel(type));
            self->m_deps.settings.themeSettings().themeType = type;
            self->m_deps.settings.saveThemeSettings();
            // applyTheme gets no argument, so the new type has to be in the store before the hook
            // runs. This path uses the hook in place of SettingsChangedEvent.
            if (self->m_hooks.applyTheme)
                self->m_hooks.applyTheme();
            Q_EMIT self->changed();
        },
        m_deps);
}

OptionChoice ThemeSettingsPage::primaryColourDialog()
{
    OptionChoice c;
    c.title = pickText("主题色", "Primary Color");
    const std::optional<qint64> stored = m_deps.settings.themeSettings().primaryColor;
    const auto choices = primaryColourChoices();
    for (int i = 0; i < choices.size(); ++i) {
        // With nothing stored the empty entry is current, otherwise the one with the equal number.
        // A stored 4280391411 is 0xFF2196F3 and marks Blue; a colour that is not listed marks
        // none. Both sides are compared as 64-bit numbers, because the setting is one.
        const bool current = stored ? choices[i].argb && qint64(*choices[i].argb) == *stored : !choices[i].argb;
        // Default shows the colour the theme uses now.
        const quint32 shown = choices[i].argb ? *choices[i].argb
                                              : (m_hooks.currentPrimaryColour ? m_hooks.currentPrimaryColour()
                                                                              : kDefaultPrimaryColour);
        c.items.append(OptionItem{choices[i].label, 0, current ? checkGlyph() : char16_t(0), i, QColor::fromRgba(shown)});
    }
    QPointer<ThemeSettingsPage> self(this);
    // The callback keeps its own copy of the choices, so the index refers to the list the dialog
    // showed. An index outside it is ignored before the dialog is closed.
    c.onChosen = [self, choices](int index) {
        if (!self || index < 0 || index >= choices.size())
            return;
        self->m_deps.closeDialog();
        logInfo(QStringLiteral("修改主题色为：") + choices[index].label);
        const auto argb = choices[index].argb;
        // Default is stored as absent and not as the colour shown for it, so it keeps following
        // the theme instead of freezing the colour of the moment.
        self->m_deps.settings.themeSettings().primaryColor = argb ? std::optional<qint64>(*argb) : std::nullopt;
        self->m_deps.settings.saveThemeSettings();
        if (self->m_hooks.applyTheme)
            self->m_hooks.applyTheme();
        Q_EMIT self->changed();
    };
    return c;
}

OptionChoice ThemeSettingsPage::controllerStyleDialog()
{
    QPointer<ThemeSettingsPage> self(this);
    return enumChoice<ControllerStyle>(
        pickText("控制栏", "Control Bar"), m_deps.settings.themeSettings().controllerStyle, &controllerStyleLabel,
        [self](ControllerStyle style) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改控制栏样式：") + controllerStyleLabel(style));
            self->m_deps.settings.themeSettings().controllerStyle = style;
            self->saved(true);
        },
        m_deps);
}

OptionChoice ThemeSettingsPage::homeSuggestionDialog()
{
    QPointer<ThemeSettingsPage> self(this);
    return enumChoice<HomeSuggestionType>(
        pickText("展示类型", "Display Type"), m_deps.settings.themeSettings().homeSuggestionType, &homeSuggestionLabel,
        [self](HomeSuggestionType type) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改推荐类型为：") + homeSuggestionLabel(type));
            self->m_deps.settings.themeSettings().homeSuggestionType = type;
            self->saved(false);
        },
        m_deps);
}

OptionChoice ThemeSettingsPage::coverStyleDialog()
{
    QPointer<ThemeSettingsPage> self(this);
    return enumChoice<AlbumCoverStyle>(
        pickText("封面", "Cover Style"), m_deps.settings.themeSettings().albumCoverStyle, &coverStyleLabel,
        [self](AlbumCoverStyle style) {
            if (!self)
                return;
            logInfo(QStringLiteral("修改封面样式：") + coverStyleLabel(style));
            self->m_deps.settings.themeSettings().albumCoverStyle = style;
            self->saved(true);
        },
        m_deps);
}

void ThemeSettingsPage::stepOffset(int delta)
{
    int &offset = m_deps.settings.themeSettings().musicControllerOffset;
    // 45 + 10 is cut to 50. A further step gives 50 again and returns, which spares a write and an
    // event that would change nothing.
    const int next = std::clamp(offset + delta, 0, 50);
    if (next == offset)
        return;
    offset = next;
    saved(true);
}

// --- lyric style ---

LyricStyleSettingsPage::LyricStyleSettingsPage(SettingsDeps deps, std::function<quint32()> currentPrimaryColour,
                                               QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_primary(std::move(currentPrimaryColour))
{
}

// Stored colour first, then the theme's colour from the callback, then the constant when no
// callback was given. Because it is worked out at each call, an unset lyric colour follows a theme
// change at the next model().
quint32 LyricStyleSettingsPage::currentLineColour() const
{
    const std::optional<qint64> c = m_deps.settings.themeSettings().playingLyricColor;
    if (c)
        return quint32(*c);
    return m_primary ? m_primary() : kDefaultPrimaryColour;
}

SettingsPageModel LyricStyleSettingsPage::model()
{
    const ThemeSettings &t = m_deps.settings.themeSettings();
    SettingsPageModel m;
    m.title = pickText("歌词样式", "Lyrics style");
    SettingsSection s;
    s.tiles.append(SettingsTile::toggle(QStringLiteral("ignoreEmptyLine"), pickText("忽略空行", "Ignore empty line"), t.ignoreEmptyLine,
                              [this](bool on) {
                                  m_deps.settings.themeSettings().ignoreEmptyLine = on;
                                  m_deps.settings.saveThemeSettings();
                                  Q_EMIT changed();
                                  m_deps.notices.showSuccess(pickText("操作成功", "Operation successful"));
                              }));
    SettingsTile colour = SettingsTile::navigation(QStringLiteral("lyricColour"), pickText("当前歌词颜色", "Current lyric color"), QString(),
                              [this] { m_deps.options(lyricColourDialog()); });
    colour.trailingColour = currentLineColour();
    s.tiles.append(colour);
    s.tiles.append(SettingsTile::navigation(QStringLiteral("fontSize"), pickText("歌词字体大小", "Font size"), lyricSizeLabel(t.playingLyricTextSize),
                       [this] { m_deps.options(fontSizeDialog()); }));
    m.sections.append(s);
    return m;
}

OptionChoice LyricStyleSettingsPage::lyricColourDialog()
{
    OptionChoice c;
    c.title = pickText("当前歌词颜色", "Current lyric color");
    const std::optional<qint64> stored = m_deps.settings.themeSettings().playingLyricColor;
    const auto choices = lyricColourChoices();
    for (int i = 0; i < choices.size(); ++i) {
        const bool current = stored ? choices[i].argb && qint64(*choices[i].argb) == *stored : !choices[i].argb;
        // "Primary Color" shows the theme's colour of the moment.
        const quint32 shown = choices[i].argb ? *choices[i].argb : (m_primary ? m_primary() : kDefaultPrimaryColour);
        c.items.append(OptionItem{choices[i].label, 0, current ? checkGlyph() : char16_t(0), i, QColor::fromRgba(shown)});
    }
    QPointer<LyricStyleSettingsPage> self(this);
    c.onChosen = [self, choices](int index) {
        if (!self || index < 0 || index >= choices.size())
            return;
        self->m_deps.closeDialog();
        logInfo(QStringLiteral("修改播放歌词颜色：") + choices[index].label);
        const auto argb = choices[index].argb;
        self->m_deps.settings.themeSettings().playingLyricColor = argb ? std::optional<qint64>(*argb) : std::nullopt;
        self->m_deps.settings.saveThemeSettings();
        Q_EMIT self->changed();
        // Posted last, so that a handler reading the store finds the new colour already saved.
        postEvent(self->m_deps.bus, SettingsChangedEvent{});
    };
    return c;
}

OptionChoice LyricStyleSettingsPage::fontSizeDialog()
{
    OptionChoice c;
    c.title = pickText("歌词字体大小", "Font size");
    const double stored = m_deps.settings.themeSettings().playingLyricTextSize;
    const auto choices = lyricSizeChoices();
    for (int i = 0; i < choices.size(); ++i)
        c.items.append(OptionItem{choices[i].label, 0, choices[i].size == stored ? checkGlyph() : char16_t(0), i});
    QPointer<LyricStyleSettingsPage> self(this);
    c.onChosen = [self, choices](int index) {
        if (!self || index < 0 || index >= choices.size())
            return;
        self->m_deps.closeDialog();
        logInfo(QStringLiteral("修改歌词字体大小：") + choices[index].label);
        self->m_deps.settings.themeSettings().playingLyricTextSize = choices[index].size;
        self->m_deps.settings.saveThemeSettings();
        Q_EMIT self->changed();
        postEvent(self->m_deps.bus, SettingsChangedEvent{});
    };
    return c;
}

// --- lyrics ---

QList<quint32> desktopLyricPalette()
{
    // Opaque 0xAARRGGBB values in the order of the swatches. White, the first, is also what
    // resetConfiguration() restores, so a reset lands on a colour the user can see in the row.
    return {0xFFFFFFFF, 0xFF000000, 0xFF3897F1, 0xFF70C04F, 0xFFFDCB5C, 0xFFFC8D33, 0xFFED4A57, 0xFFD1086A, 0xFFA208BA,
            0xFFED0014, 0xFFEC858E, 0xFFFFD3D4, 0xFFFEDBB3, 0xFFFFC482, 0xFFD29046, 0xFF99643A, 0xFF432324, 0xFF1C4928};
}

LyricsSettingsPage::LyricsSettingsPage(SettingsDeps deps, DesktopLyricChannel &channel, Hooks hooks, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_channel(channel), m_hooks(std::move(hooks))
{
    SettingsStore *settings = &m_deps.settings;
    // Slider changes are saved by this debouncer with a delay of one second, which spares a write
    // for each movement. Its callback needs just the store, so it captures that and not the page.
    m_save = std::make_unique<Debouncer>(m_deps.clock, std::chrono::seconds(1), [settings] { settings->savePlayerSettings(); });
    // A window that is already enabled is brought up so that edits can be seen on it. The result
    // is ignored, as the settings can be edited without a window.
    if (m_deps.settings.playerSettings().enableDesktopLyric)
        m_channel.showDesktopLyric();
    m_channel.setInSettingPage(true);
}

LyricsSettingsPage::~LyricsSettingsPage()
{
    // A pending slider save is written now rather than lost.
    if (m_save->pending()) {
        m_save->cancel();
        m_deps.settings.savePlayerSettings();
    }
    // The flag must drop first: a close that is not forced leaves the window open while the page
    // counts as open.
    m_channel.setInSettingPage(false);
    m_channel.closeDesktopLyric();
}

double LyricsSettingsPage::offsetMaximum() const
{
    // The range ends 100 below the window height, but never below the stored offset, so the
    // slider's value cannot lie past its end. A height of 900 gives 800, or 850 if that offset is
    // stored. Without the hook a height of 800 is assumed, which gives 700 for smaller offsets.
    const double height = m_hooks.windowHeight ? m_hooks.windowHeight() : 800;
    return std::max(height - 100, m_deps.settings.playerSettings().desktopLyricOffset);
}

void LyricsSettingsPage::sendDesktopLyricStyle()
{
    // A full state is sent each time, so callers need not track what the window already has. It
    // copies the settings as they stand, so it has to be called after a change is stored. An unset
    // hook counts as false.
    DesktopLyricState state;
    state.isPlaying = m_hooks.isPlaying && m_hooks.isPlaying();
    state.inSettingPage = m_channel.inSettingPage();
    state.inBackground = m_hooks.inBackground && m_hooks.inBackground();
    state.useLastLyric = true;
    state.playerSettings = m_deps.settings.playerSettings();
    m_channel.sendToDesktopLyric(state);
}

void LyricsSettingsPage::setDesktopLyricEnabled(bool on)
{
    PlayerSettings &p = m_deps.settings.playerSettings();
    p.enableDesktopLyric = on;
    m_deps.settings.savePlayerSettings();
    // The window is shown before the style is sent, because a state is delivered only while it is
    // shown. Closing has to be forced, since this page is open and an ordinary close would leave
    // the window there. The setting is saved first, whatever the channel answers.
    if (on) {
        m_channel.showDesktopLyric();
        sendDesktopLyricStyle();
    } else {
        m_channel.closeDesktopLyric(true);
    }
    Q_EMIT changed();
}

// The sliders call this after storing their value. The page and the window follow each movement at
// once, while the write waits for the debouncer; the destructor covers a page closed before that.
void LyricsSettingsPage::slid()
{
    Q_EMIT changed();
    sendDesktopLyricStyle();
    m_save->trigger();
}

void LyricsSettingsPage::setOffset(double value)
{
    // The upper limit depends on the window, so it is set on the slider through offsetMaximum()
    // and not clamped here.
    m_deps.settings.playerSettings().desktopLyricOffset = value;
    slid();
}

void LyricsSettingsPage::setOpacity(double value)
{
    m_deps.settings.playerSettings().desktopLyricOpacity = std::clamp(value, 0.0, 1.0);
    slid();
}

void LyricsSettingsPage::setTextSize(double value)
{
    // The same limits as on the slider in model(), so change both together; 60 would be stored as
    // 50.
    m_deps.settings.playerSettings().desktopLyricTextSize = std::clamp(value, 10.0, 50.0);
    slid();
}

// A colour comes from a single tap, so it is saved at once without the debouncer. A slider value
// still waiting is in the same settings group and goes out with it.
void LyricsSettingsPage::pickColour(quint32 argb)
{
    m_deps.settings.playerSettings().desktopLyricTextColor = qint64(argb);
    Q_EMIT changed();
    sendDesktopLyricStyle();
    m_deps.settings.savePlayerSettings();
}

// Resets how the lyric looks but leaves enableDesktopLyric alone, so the window stays as it is and
// gets the new style.
void LyricsSettingsPage::resetConfiguration()
{
    PlayerSettings &p = m_deps.settings.playerSettings();
    p.showTranslationInDesktopLyric = false;
    p.desktopLyricOffset = 20;
    p.desktopLyricOpacity = 1;
    p.desktopLyricTextSize = 14;
    p.desktopLyricTextColor = 0xFFFFFFFFLL;
    Q_EMIT changed();
    sendDesktopLyricStyle();
    m_save->cancel();
    m_deps.settings.savePlayerSettings();
}

SettingsPageModel LyricsSettingsPage::model()
{
    const PlayerSettings &p = m_deps.settings.playerSettings();
    SettingsPageModel m;
    m.title = pickText("歌词设置", "Lyric Settings");
    SettingsSection first;
    first.tiles.append(SettingsTile::toggle(QStringLiteral("lockLyric"), pickText("歌词通知", "Lyrics Notify"), p.enableLockLyric,
                                  [this](bool on) {
                                      m_deps.settings.playerSettings().enableLockLyric = on;
                                      Q_EMIT changed();
                                      m_deps.settings.savePlayerSettings();
                                  }));
    // Nothing else turns the desktop lyric on, so the page offers it.
    first.tiles.append(SettingsTile::toggle(QStringLiteral("desktopLyric"), pickText("桌面歌词", "Desktop Lyric"),
                                  p.enableDesktopLyric, [this](bool on) { setDesktopLyricEnabled(on); }));
    m.sections.append(first);
    // While the desktop lyric is off its settings are left out of the model. Switching it on emits
    // changed(), and the next model() includes them.
    if (!p.enableDesktopLyric)
        return m;

    SettingsSection desk;
    desk.title = pickText("桌面歌词", "Desktop Lyric");
    desk.actionText = pickText("重置配置", "Reset Configuration");
    desk.onAction = [this] { resetConfiguration(); };
    desk.tiles.append(SettingsTile::toggle(QStringLiteral("showTranslation"), pickText("显示翻译", "Show Translation"),
                                 p.showTranslationInDesktopLyric, [this](bool on) {
                                     m_deps.settings.playerSettings().showTranslationInDesktopLyric = on;
                                     Q_EMIT changed();
                                     m_deps.settings.savePlayerSettings();
                                     sendDesktopLyricStyle();
                                 }));
    // Captures desk by reference, which holds because it is called only inside this function. The
    // slide callbacks are kept in the tiles and run later, so those capture this.
    auto slider = [&](const QString &key, const QString &title, double value, double min, double max, double step,
                      int decimals, std::function<void(double)> slide) {
        SettingsTile t;
        t.kind = SettingsTile::Kind::slider;
        t.key = key;
        t.title = title;
        t.value = value;
        t.minimum = min;
        t.maximum = max;
        t.step = step;
        t.decimals = decimals;
        t.onSlide = std::move(slide);
        desk.tiles.append(t);
    };
    slider(QStringLiteral("offset"), pickText("高度", "Height"), p.desktopLyricOffset, 0, offsetMaximum(), 0.01, 2,
           [this](double v) { setOffset(v); });
    slider(QStringLiteral("opacity"), pickText("透明度", "Opacity"), p.desktopLyricOpacity, 0, 1, 0.01, 2,
           [this](double v) { setOpacity(v); });
    slider(QStringLiteral("textSize"), pickText("字号", "Font Size"), p.desktopLyricTextSize, 10, 50, 1, 0,
           [this](double v) { setTextSize(v); });
    SettingsTile colours;
    colours.kind = SettingsTile::Kind::colours;
    colours.key = QStringLiteral("colour");
    colours.title = pickText("颜色", "Color");
    colours.colours = desktopLyricPalette();
    colours.currentColour = quint32(p.desktopLyricTextColor);
    colours.onColour = [this](quint32 c) { pickColour(c); };
    desk.tiles.append(colours);
    m.sections.append(desk);
    return m;
}

// --- replay gain ---

ReplayGainSettingsPage::ReplayGainSettingsPage(SettingsDeps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps))
{
}

// The value must be in the store already. VolumeChangedEvent is posted instead of
// SettingsChangedEvent, as these settings alter loudness and not looks.
void ReplayGainSettingsPage::savedAndPosted()
{
    m_deps.settings.saveReplayGainSettings();
    Q_EMIT changed();
    postEvent(m_deps.bus, VolumeChangedEvent{});
}

void ReplayGainSettingsPage::setEnabled(bool on)
{
    m_deps.settings.replayGainSettings().enable = on;
    savedAndPosted();
}

void ReplayGainSettingsPage::setPreferAlbumGain(bool on)
{
    m_deps.settings.replayGainSettings().preferAlbumGain = on;
    savedAndPosted();
}

// Called for each movement of the slider: it updates the store in memory and the page, but does
// not save or post, so endPreampDrag() has to follow. Rounding keeps one decimal: 3.14 becomes
// 31.4, then 31, then 3.1. The clamp then limits the result, so 17 is stored as 15.
void ReplayGainSettingsPage::slidePreamp(double value)
{
    m_deps.settings.replayGainSettings().preAmplification = std::clamp(std::round(value * 10) / 10, -15.0, 15.0);
    Q_EMIT changed();
}

// The last slidePreamp() has already set the value and told the page, so what remains is one write
// and one event for the whole drag.
void ReplayGainSettingsPage::endPreampDrag()
{
    m_deps.settings.saveReplayGainSettings();
    postEvent(m_deps.bus, VolumeChangedEvent{});
}

void ReplayGainSettingsPage::resetPreamp()
{
    m_deps.settings.replayGainSettings().preAmplification = 0;
    savedAndPosted();
}

SettingsPageModel ReplayGainSettingsPage::model()
{
    const ReplayGainSettings &r = m_deps.settings.replayGainSettings();
    SettingsPageModel m;
    m.title = pickText("回放增益", "Replay Gain");
    SettingsSection first;
    SettingsTile enable = SettingsTile::toggle(QStringLiteral("enable"), pickText("启用回放增益", "Enable Replay Gain"), r.enable,
                                     [this](bool on) { setEnabled(on); });
    enable.description = pickText("启用回放增益，可以让音量更加平衡。\n回放增益标签可通过 foobar2000 等软件添加。",
                                  "Enabling replay gain can make the volume more balanced. Replay gain tags can be "
                                  "added through software like foobar2000.");
    first.tiles.append(enable);
    m.sections.append(first);
    // With replay gain off the model ends here; the other values stay in the store and show again
    // when it is enabled.
    if (!r.enable)
        return m;
    SettingsSection prefer;
    prefer.title = pickText("偏好设置", "Prefer Settings");
    prefer.tiles.append(SettingsTile::toggle(QStringLiteral("preferAlbum"), pickText("优先应用专辑回放增益", "Prefer Album Replay Gain"),
                                   r.preferAlbumGain, [this](bool on) { setPreferAlbumGain(on); }));
    // Both toggles show the one preferAlbumGain flag, this one inverted, so exactly one of them is
    // on. Switching this one off passes true and thereby switches the album one on.
    SettingsTile track = SettingsTile::toggle(QStringLiteral("preferTrack"), pickText("优先应用音轨回放增益", "Prefer Track Replay Gain"),
                                    !r.preferAlbumGain, [this](bool on) { setPreferAlbumGain(!on); });
    track.description = pickText(
        "专辑回放增益可以更好地还原创作者想要表达的情感。\nfoobar2000 等软件扫描专辑回放增益时是将专辑内所有音轨合并为一个音频文件分析的，因此若您的曲库中专辑数据不全，则分析结果可能并不准确。",
        "Album replay gain can better restore the emotions that the creator wants to express.\nWhen software like "
        "foobar2000 scans for album replay gain, it analyzes by merging all tracks in the album into one audio file. "
        "Therefore, if the album data in your music library is incomplete, the analysis results may not be accurate.");
    prefer.tiles.append(track);
    m.sections.append(prefer);
    SettingsSection preamp;
    preamp.title = pickText("前置放大器", "Preamplifier");
    preamp.actionText = pickText("重置", "Reset");
    preamp.onAction = [this] { resetPreamp(); };
    SettingsTile value;
    value.kind = SettingsTile::Kind::slider;
    value.key = QStringLiteral("preamp");
    value.title = pickText("预设值", "Value");
    value.value = r.preAmplification;
    // Limits and step repeat the clamp and the rounding in slidePreamp(); if they differ, the
    // slider can show a value that is not the one stored.
    value.minimum = -15;
    value.maximum = 15;
    value.step = 0.1;
    value.decimals = 1;
    value.suffix = QStringLiteral(" dB");
    value.onSlide = [this](double v) { slidePreamp(v); };
    value.onSlideEnd = [this] { endPreampDrag(); };
    value.description = pickText("回放增益会使安静的音乐音量变大，流行音乐的音量变小，您可通过前置放大器微调音量大小。",
                                 "Replay gain will increase the volume of quiet music and decrease the volume of pop "
                                 "music. You can fine-tune the volume through the preamplifier.");
    preamp.tiles.append(value);
    m.sections.append(preamp);
    return m;
}

// --- gestures ---

SettingsPageModel gesturePageModel(const SettingsDeps &deps, std::function<void()> rebuild)
{
    // There is no page object here: the callbacks own copies of deps and rebuild and can run after
    // this function has returned.
    const GestureSettings &g = deps.settings.gestureSettings();
    SettingsPageModel m;
    m.title = pickText("增强手势", "Enhanced Gestures");
    SettingsSection s;
    s.title = pickText("控制栏", "Control Bar");
    // Turns a pointer to one bool member into the callback of its toggle, so the tiles share one
    // order of steps: store, rebuild, save, post. Given &GestureSettings::doubleTapBarLyric, the
    // callback writes that member alone.
    auto flag = [deps, rebuild](bool GestureSettings::*field) {
        return [deps, rebuild, field](bool on) {
            deps.settings.gestureSettings().*field = on;
            // rebuild stands in for the changed() signal of the other pages and may be empty; it
            // comes after the store is set, so a model built in it shows the new value.
            if (rebuild)
                rebuild();
            deps.settings.saveGestureSettings();
            postEvent(deps.bus, SettingsChangedEvent{});
        };
    };
    s.tiles.append(SettingsTile::toggle(QStringLiteral("cover"), pickText("双击封面收藏歌曲", "Double Tap Cover to Favorite Song"),
                              g.doubleTapBarCover, flag(&GestureSettings::doubleTapBarCover)));
    s.tiles.append(SettingsTile::toggle(QStringLiteral("lyric"),
                              pickText("双击歌词切换翻译/下一句", "Double Tap Lyric to Toggle Translation/Next Line"),
                              g.doubleTapBarLyric, flag(&GestureSettings::doubleTapBarLyric)));
    s.tiles.append(SettingsTile::toggle(QStringLiteral("list"),
                              pickText("双击列表图标跳转播放列表", "Double Tap List Icon to Jump to Playing List"),
                              g.doubleTapNowPlayingList, flag(&GestureSettings::doubleTapNowPlayingList)));
    m.sections.append(s);
    return m;
}

} // namespace lumora
