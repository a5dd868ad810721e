/*
 * Builds the tile list as plain data: a glyph, a label in the chosen language and a callback. The
 * callback is handed the AppContext at the tap, so no tile holds one itself.
 */
#include "pages/home/LibraryTiles.h"

#include "app/AppContext.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/Router.h"
#include "core/Texts.h"

namespace lumora {

QList<LibraryTile> libraryTiles()
{
    // Keeps the type pointer, which points to a string literal, and picks the page title at the
    // tap, while the tile's label is picked when the list is built.
    auto songs = [](const char *type, const TextPair &title) {
        return [type, title](AppContext &c) {
            c.router.go(songsLocation(PageInfo{QString::fromLatin1(type), pickText(title), {}, {}}));
        };
    };
    return {
        {icon::musicNote, pickText("全部音乐", "Songs"), songs("all_music", {"全部音乐", "Songs"})},
        {icon::favorite, pickText("我喜欢的", "Favorites"), [](AppContext &c) { openFavoriteSongs(c); }},
        {icon::downloadDone, pickText("本地音乐", "Local"), songs("local_music", {"本地音乐", "Local"})},
        {icon::album, pickText("专辑", "Albums"), [](AppContext &c) { c.router.go(QStringLiteral("/albums")); }},
        {icon::mic, pickText("歌手", "Artists"), [](AppContext &c) { c.router.go(QStringLiteral("/artists")); }},
        {icon::folder, pickText("文件夹", "Folders"), [](AppContext &c) { openRootFolder(c); }},
    };
}

int libraryTileColumns(int innerWidth)
{
    // Integer division: 350 gives 3 columns, 99 gives 0 and is raised to 1.
    return std::max(1, innerWidth / 100);
}

} // namespace lumora
