/*
 * Holds the fixed list of paths the app knows, each with a title in two languages, and answers
 * questions about a path. Router uses findRoute() to log unknown paths and isBelowRoot() to decide
 * on redirects and on the home page underneath. RouterView uses pageKeyFor() to tell which
 * locations share a widget.
 */
#include "app/RouteTable.h"

namespace lumora {

const QList<RouteEntry> &routeTable()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const QList<RouteEntry> table = {
        {"/", {"首页", "Home"}},
        {"/now_playing", {"正在播放", "Now Playing"}},
        {"/login", {"登录", "Login"}},
        {"/downloads", {"下载", "Downloads"}},
        {"/search", {"搜索", "Search"}},
        {"/songs", {"歌曲", "Songs"}},
        {"/albums", {"专辑", "Albums"}},
        {"/artists", {"歌手", "Artists"}},
        {"/settings/theme", {"主题", "Theme"}},
        {"/settings/storage", {"存储空间", "Storage"}},
        {"/settings/feedback", {"反馈", "Feedback"}},
        {"/settings/about", {"关于", "About"}},
        {"/settings/gesture", {"手势", "Gestures"}},
        {"/settings/custom_api", {"自定义 API", "Custom API"}},
        {"/settings/custom_content", {"自定义内容", "Custom Content"}},
        {"/settings/audio_quality", {"音质", "Audio Quality"}},
        {"/settings/theme/lyric", {"歌词样式", "Lyric Style"}},
        {"/settings/transform/auto_download", {"自动下载", "Auto Download"}},
        {"/settings/lyrics", {"歌词", "Lyrics"}},
        {"/settings/helps", {"帮助", "Help"}},
        {"/settings/helps/shortcuts", {"快捷键", "Shortcuts"}},
        {"/settings/host", {"服务器线路", "Server Lines"}},
        {"/settings/replay_gain", {"回放增益", "Replay Gain"}},
        {"/settings/long_audio", {"长音频", "Long Audio"}},
        {"/song_info", {"歌曲详情", "Song Details"}},
        {"/lyrics_info", {"歌词详情", "Lyric Details"}},
        {"/artist_info", {"歌手详情", "Artist"}},
        {"/http_info", {"请求详情", "Last Request"}},
        {"/duplicate_detection", {"重复歌曲", "Duplicate Songs"}},
        {"/duplicate_detail", {"重复歌曲详情", "Duplicate Details"}},
        {"/unorganized_detail", {"未整理歌曲", "Unorganized Songs"}},
    };
    return table;
}

// Compares the whole path, so "/songs/" does not find "/songs". The first match wins: a later
// entry with the same path would not be found.
std::optional<RouteEntry> findRoute(const QString &path)
{
    for (const RouteEntry &e : routeTable())
        if (path == QLatin1String(e.path))
            return e;
    return std::nullopt;
}

// "/" itself and unknown paths count as below the root too, which is why Router::go() tests for
// "/" separately.
bool isBelowRoot(const QString &path)
{
    return path != QLatin1String("/now_playing") && path != QLatin1String("/login");
}

// Two "/search" locations that differ in their query both get the key "/search" and share one
// widget in RouterView.
QString pageKeyFor(const QString &path, const QString &locationText)
{
    // Each artist is a page of its own too: a similar artist opens over the first.
    return path == QLatin1String("/songs") || path == QLatin1String("/artist_info") ? locationText : path;
}

} // namespace lumora
