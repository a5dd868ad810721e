#pragma once

#include "lyrics/LyricLinePoster.h"
#include "lyrics/LyricSources.h"

namespace lumora {

class ServerApiRegistry;
class SettingsStore;

// Small adapters from the app's services to what the lyric classes take;
// main builds the lyric objects with them.

// "preferTranslationLyricBar" and "lyricEndingTips", read at every position.
LyricLinePoster::OptionsSource lyricLineOptionsFrom(SettingsStore &settings);

// getLyrics of the backend of the current server kind.
LyricSources::ServerLyricFetch serverLyricFetch(ServerApiRegistry &registry);

// The controller's lyric hooks (PlayerController::Services): the lyric texts
// found for a song (count 1), and the split of a text with the user's
// "ignore empty line" setting.
std::function<QCoro::Task<QStringList>(Song)> playerLyricFetch(LyricSources &sources);
std::function<std::pair<QString, QString>(const QString &)> playerLyricSplit(SettingsStore &settings);

// The settings readers of LyricSources: the custom API group (with its
// authorization from the credential store) and "ignoreEmptyLine".
std::function<CustomApiSettings()> customApiSettingsFrom(SettingsStore &settings);
std::function<bool()> ignoreEmptyLineFrom(SettingsStore &settings);

} // namespace lumora
