/*
 * Wraps the settings store, the server registry and LyricSources in callables that the lyric
 * classes and the player can hold. The store and the registry are captured by reference and must
 * outlive the callables; LyricSources is held through a QPointer and may go first. Settings are
 * read at each call, so a change applies without rebuilding anything.
 */
#include "lyrics/LyricWiring.h"

#include "core/settings/SettingsStore.h"
#include "lyrics/Lrc.h"
#include "server/ServerApiRegistry.h"

#include <QPointer>

namespace lumora {

LyricLinePoster::OptionsSource lyricLineOptionsFrom(SettingsStore &settings)
{
    return [&settings] {
        return LyricLineOptions{settings.gestureSettings().preferTranslationLyricBar,
                                settings.customContentSettings().lyricEndingTips};
    };
}

LyricSources::ServerLyricFetch serverLyricFetch(ServerApiRegistry &registry)
{
    // The backend is looked up for each query, so a switch of server takes effect with the next
    // one.
    return [&registry](LyricQuery query) { return registry.serverApiFor().getLyrics(std::move(query)); };
}

namespace {
// A free coroutine with parameters by value: they live in its own frame, whereas captures of a
// coroutine lambda would vanish with the lambda.
QCoro::Task<QStringList> lyricTextsFor(QPointer<LyricSources> sources, Song song)
{
    if (!sources)
        co_return QStringList();
    // Every argument spelled out: default arguments are temporaries, which
    // GCC 12 mishandles inside a co_await expression.
    const std::optional<QString> title, artist;
    const std::optional<ApiSource> source;
    const LyricSearchAnswer answer = co_await sources->fetchSongLyrics(std::move(song), title, artist, source, 1);
    QStringList texts;
    // Blank lyrics are passed on too; only the source label is dropped.
    for (const LyricResult &r : answer.results)
        texts << r.lyric;
    co_return texts;
}
} // namespace

std::function<QCoro::Task<QStringList>(Song)> playerLyricFetch(LyricSources &sources)
{
    QPointer<LyricSources> guarded(&sources);
    return [guarded](Song song) { return lyricTextsFor(guarded, std::move(song)); };
}

std::function<std::pair<QString, QString>(const QString &)> playerLyricSplit(SettingsStore &settings)
{
    return [&settings](const QString &text) {
        return splitLrcTranslation(text, settings.themeSettings().ignoreEmptyLine).toPair();
    };
}

std::function<CustomApiSettings()> customApiSettingsFrom(SettingsStore &settings)
{
    return [&settings] { return settings.customApiSettings(); };
}

std::function<bool()> ignoreEmptyLineFrom(SettingsStore &settings)
{
    return [&settings] { return settings.themeSettings().ignoreEmptyLine; };
}

} // namespace lumora
