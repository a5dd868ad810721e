#pragma once

#include "app/ShellSettings.h"

namespace lumora {

class SettingsStore;

// The shell's view of the real settings store: the theme group, the held
// server configuration and the window frame group (written whole on save).
class SettingsStoreShellSettings : public ShellSettings {
public:
    explicit SettingsStoreShellSettings(SettingsStore &store) : m_store(store) {}

    std::optional<quint32> primaryColor() const override;
    ThemeType themeType() const override;
    bool showHomeSuggestion() const override;
    double musicControllerOffset() const override;
    std::optional<QString> mainHost() const override;
    ServerKind serverKind() const override;
    QString favoriteSongListId() const override;
    WindowFrame windowFrame() const override;
    void saveWindowFrame(const WindowFrame &frame) override;

private:
    SettingsStore &m_store;
};

} // namespace lumora
