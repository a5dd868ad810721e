#pragma once

#include "app/WindowFrame.h"
#include "core/Enums.h"

#include <QString>

#include <optional>

namespace lumora {

// What the shell reads and writes of the settings groups: the theme fields,
// the server configuration's address and kind, and the window frame. The
// composition root adapts the settings store to it; tests use the in-memory
// form below.
class ShellSettings {
public:
    virtual ~ShellSettings() = default;

    // ThemeSettings
    virtual std::optional<quint32> primaryColor() const = 0;
    virtual ThemeType themeType() const = 0;
    virtual bool showHomeSuggestion() const = 0;
    virtual double musicControllerOffset() const = 0;

    // ServerConfig
    virtual std::optional<QString> mainHost() const = 0;
    virtual ServerKind serverKind() const = 0;
    virtual QString favoriteSongListId() const = 0;

    // WindowFrameSettings: the saved frame, and the whole group written back.
    virtual WindowFrame windowFrame() const = 0;
    virtual void saveWindowFrame(const WindowFrame &frame) = 0;
};

class MemoryShellSettings : public ShellSettings {
public:
    std::optional<quint32> primaryColorValue;
    ThemeType themeTypeValue = ThemeType::defaultTheme;
    bool showHomeSuggestionValue = false;
    double musicControllerOffsetValue = 0;
    std::optional<QString> mainHostValue;
    ServerKind serverKindValue = ServerKind::subsonic;
    QString favoriteSongListIdValue;
    WindowFrame frame;
    int frameSaves = 0;

    std::optional<quint32> primaryColor() const override { return primaryColorValue; }
    ThemeType themeType() const override { return themeTypeValue; }
    bool showHomeSuggestion() const override { return showHomeSuggestionValue; }
    double musicControllerOffset() const override { return musicControllerOffsetValue; }
    std::optional<QString> mainHost() const override { return mainHostValue; }
    ServerKind serverKind() const override { return serverKindValue; }
    QString favoriteSongListId() const override { return favoriteSongListIdValue; }
    WindowFrame windowFrame() const override { return frame; }
    void saveWindowFrame(const WindowFrame &f) override
    {
        frame = f;
        ++frameSaves;
    }
};

} // namespace lumora
