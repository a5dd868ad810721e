#pragma once

#include "core/settings/DesktopLyricState.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QSizeF>

#include <optional>

namespace lumora {

// The longest message line the window reads; longer lines are dropped whole.
constexpr qsizetype kDesktopLyricMaxLine = 64 * 1024;

// Reads a message as the window receives it: every key falls back to its own
// default when missing or of the wrong type, so one odd key never loses the
// rest. The number keys of the settings are read from their text (an integer,
// a fraction or a numeric text); the colour is a 32-bit unsigned value.
DesktopLyricState desktopLyricStateFromJson(const QJsonObject &json);
PlayerSettings playerSettingsFromMessage(const QJsonObject &json);

// One message on the overlay's input: compact JSON and a line end.
QByteArray desktopLyricMessageLine(const DesktopLyricState &state);

// The window's state: the last message applied over the one before it.
class DesktopLyricReducer {
public:
    // False (and nothing changes) unless the line is a JSON object.
    bool applyLine(const QByteArray &line);
    void apply(const QJsonObject &message);

    const DesktopLyricState &state() const { return m_state; }
    const std::optional<PlayerSettings> &settings() const { return m_settings; }

private:
    DesktopLyricState m_state = initialState();

    static DesktopLyricState initialState()
    {
        DesktopLyricState state;
        state.useLastLyric = true;
        return state;
    }
    std::optional<PlayerSettings> m_settings;
};

// "音乐已暂停，即将隐藏桌面歌词" and the other status texts, or the first line while playing.
QString desktopLyricStatusText(const DesktopLyricState &state, bool chinese);
// The first line's distance from the top edge on a screen this high.
double desktopLyricTop(const PlayerSettings &settings, double screenHeight);

// What the window draws: nothing without settings or with the option off.
struct DesktopLyricFrame {
    bool visible = false;
    double top = 0;
    double textSize = 14;
    QColor colour;
    QString first;
    std::optional<QString> second;
    double lineHeight = 28; // text size + 14
};
DesktopLyricFrame desktopLyricFrame(const DesktopLyricReducer &window, QSizeF screen, bool chinese);

} // namespace lumora
