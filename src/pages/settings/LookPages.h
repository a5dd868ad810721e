#pragma once

#include "core/Enums.h"
#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"

#include <QObject>

#include <memory>
#include <optional>

namespace lumora {

class Debouncer;
class DesktopLyricChannel;

struct ColourChoice {
    QString label;
    std::optional<quint32> argb; // none: the default / the theme colour
};
QList<ColourChoice> primaryColourChoices();
QList<ColourChoice> lyricColourChoices();
struct SizeChoice {
    QString label;
    double size;
};
QList<SizeChoice> lyricSizeChoices();
QString themeTypeLabel(ThemeType type);
QString controllerStyleLabel(ControllerStyle style);
QString homeSuggestionLabel(HomeSuggestionType type);
QString coverStyleLabel(AlbumCoverStyle style);
// The font-size tile's label: the first choice equal to the size, else the first.
QString lyricSizeLabel(double size);
inline constexpr quint32 kDefaultPrimaryColour = 0xFF013C6B;

// "/settings/theme".
class ThemeSettingsPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The theme notifier re-reads the settings and applies the theme.
        std::function<void()> applyTheme;
        // The theme's primary colour in use (for the Default entries).
        std::function<quint32()> currentPrimaryColour;
    };
    ThemeSettingsPage(SettingsDeps deps, Hooks hooks, QObject *parent = nullptr);
    SettingsPageModel model();
    OptionChoice themeTypeDialog();
    OptionChoice primaryColourDialog();
    OptionChoice controllerStyleDialog();
    OptionChoice homeSuggestionDialog();
    OptionChoice coverStyleDialog();
    void stepOffset(int delta);

Q_SIGNALS:
    void changed();

private:
    void saved(bool postEvent);
    SettingsDeps m_deps;
    Hooks m_hooks;
};

// "/settings/theme/lyric": the lyric view's style with a live preview.
class LyricStyleSettingsPage : public QObject {
    Q_OBJECT
public:
    LyricStyleSettingsPage(SettingsDeps deps, std::function<quint32()> currentPrimaryColour, QObject *parent = nullptr);
    SettingsPageModel model();
    OptionChoice lyricColourDialog();
    OptionChoice fontSizeDialog();
    // The preview's colour of the current line.
    quint32 currentLineColour() const;

Q_SIGNALS:
    void changed();

private:
    SettingsDeps m_deps;
    std::function<quint32()> m_primary;
};

// The palette of the desktop lyric: two rows of nine.
QList<quint32> desktopLyricPalette();

// "/settings/lyrics": the lyric switches and the live desktop-lyric style.
class LyricsSettingsPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> isPlaying;
        std::function<bool()> inBackground;
        std::function<int()> windowHeight;
    };
    LyricsSettingsPage(SettingsDeps deps, DesktopLyricChannel &channel, Hooks hooks, QObject *parent = nullptr);
    ~LyricsSettingsPage() override;
    SettingsPageModel model();
    void setDesktopLyricEnabled(bool on);
    void setOffset(double value);
    void setOpacity(double value);
    void setTextSize(double value);
    void pickColour(quint32 argb);
    void resetConfiguration();
    void sendDesktopLyricStyle();
    double offsetMaximum() const;

Q_SIGNALS:
    void changed();

private:
    void slid();
    SettingsDeps m_deps;
    DesktopLyricChannel &m_channel;
    Hooks m_hooks;
    std::unique_ptr<Debouncer> m_save;
};

// "/settings/replay_gain".
class ReplayGainSettingsPage : public QObject {
    Q_OBJECT
public:
    explicit ReplayGainSettingsPage(SettingsDeps deps, QObject *parent = nullptr);
    SettingsPageModel model();
    void setEnabled(bool on);
    void setPreferAlbumGain(bool on);
    void slidePreamp(double value);
    void endPreampDrag();
    void resetPreamp();

Q_SIGNALS:
    void changed();

private:
    void savedAndPosted();
    SettingsDeps m_deps;
};

// "/settings/gesture".
SettingsPageModel gesturePageModel(const SettingsDeps &deps, std::function<void()> rebuild);

} // namespace lumora
