/*
 * Passes the shell's reads straight to the settings store, with no copy held here, so a changed
 * setting shows at the next call. Saving the window frame is the one write.
 */
#include "app/SettingsStoreShellSettings.h"

#include "core/settings/SettingsStore.h"

namespace lumora {

// An unset colour stays unset; a set one is converted to the unsigned 32-bit form the interface
// uses.
std::optional<quint32> SettingsStoreShellSettings::primaryColor() const
{
    const auto c = m_store.themeSettings().primaryColor;
    return c ? std::optional<quint32>(quint32(*c)) : std::nullopt;
}

ThemeType SettingsStoreShellSettings::themeType() const { return m_store.themeSettings().themeType; }
bool SettingsStoreShellSettings::showHomeSuggestion() const { return m_store.themeSettings().showHomeSuggestion; }
double SettingsStoreShellSettings::musicControllerOffset() const { return m_store.themeSettings().musicControllerOffset; }
std::optional<QString> SettingsStoreShellSettings::mainHost() const { return m_store.serverConfig().mainHost; }
ServerKind SettingsStoreShellSettings::serverKind() const { return m_store.serverConfig().apiType; }

// Callers cannot tell an unset id from an empty one: both read as an empty string.
QString SettingsStoreShellSettings::favoriteSongListId() const
{
    return m_store.serverConfig().favoriteSongListId.value_or(QString());
}

WindowFrame SettingsStoreShellSettings::windowFrame() const
{
    const WindowFrameSettings &w = m_store.windowFrameSettings();
    // Filled by position: width and height come before x and y.
    return WindowFrame{w.width, w.height, w.x, w.y};
}

void SettingsStoreShellSettings::saveWindowFrame(const WindowFrame &frame)
{
    // Must be a reference: the save call below takes no argument and relies on the store's own
    // group having been changed.
    WindowFrameSettings &w = m_store.windowFrameSettings();
    w.width = frame.width;
    w.height = frame.height;
    w.x = frame.x;
    w.y = frame.y;
    m_store.saveWindowFrameSettings();
}

} // namespace lumora
