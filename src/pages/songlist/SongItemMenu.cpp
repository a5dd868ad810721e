/*
 * Builds the action menu of a single song and turns a tap back into an action. entries() decides
 * from the song, the list flags and the server kind which lines appear and in what order. show()
 * draws them in a dialog and, on a choice, calls entries() again with the same arguments to read
 * the action at the tapped index. Both calls must give the same order, so entries() may depend on
 * nothing but its arguments.
 */
#include "pages/songlist/SongItemMenu.h"

#include "app/DialogHost.h"
#include "app/OptionListDialog.h"
#include "pages/songlist/SongListGlyphs.h"
#include "server/ServerHelpers.h"

namespace lumora {

QList<SongMenuEntry> SongItemMenu::entries(const Song &song, const SongRowListFlags &flags, ServerKind kind,
                                           const std::optional<QString> &favoriteSongListId)
{
    QList<SongMenuEntry> out;
    // With audioStation the favourite entry needs a favourite list id, and a blank one drops it;
    // other kinds ignore the id.
    const bool canStar = kind != ServerKind::audioStation || !isNullOrBlank(favoriteSongListId);
    if (canStar) {
        if (!song.starred)
            out.append({{"喜欢", "Add to Favorites"}, glyph::favorite, SongAction::star});
        else
            out.append({{"不喜欢了", "Remove from Favorites"}, glyph::heartBroken, SongAction::unStar});
    }
    out.append({{"下一首播放", "Play Next"}, glyph::playlistAdd, SongAction::nextPlay});
    const bool cached = song.localInfo && !isNullOrBlank(song.localInfo->cachedFilePath);
    if (!cached)
        out.append({{"下载", "Download"}, glyph::download, SongAction::download});
    // An uncached song on jellyfin or emby gets both Download and Delete; a cached one gets Delete
    // without Download on every kind.
    if (cached || kind == ServerKind::jellyfin || kind == ServerKind::emby)
        out.append({{"删除", "Delete"}, glyph::deleteIcon, SongAction::remove});
    out.append({{"添加到歌单", "Add to Playlist"}, glyph::playlistAdd, SongAction::addSongList});
    if (flags.isPlaylist)
        out.append({{"从歌单中移除", "Remove from Playlist"}, glyph::playlistRemove, SongAction::removeFromSongList});
    if (!flags.isArtistSongs)
        out.append({{"歌手", "Artist"}, glyph::person, SongAction::artist});
    if (!flags.isAlbum)
        out.append({{"专辑", "Album"}, glyph::album, SongAction::album});
    out.append({{"歌曲信息", "Song Info"}, glyph::info, SongAction::songInfo});
    return out;
}

QString SongItemMenu::title(const Song &song)
{
    return pickText("歌曲", "Song") + QStringLiteral("：") + song.title;
}

QCoro::Task<> SongItemMenu::show(DialogHost &dialogs, Song song, SongRowListFlags flags, ServerKind kind,
                                 std::optional<QString> favoriteSongListId, std::function<void(SongAction)> onAction)
{
    QList<OptionItem> items;
    for (const SongMenuEntry &e : entries(song, flags, kind, favoriteSongListId))
        items.append(OptionItem{pickText(e.label), e.icon, 0, int(e.action)});
    // Captures copies, so the later lookup works on the same values the menu was drawn from.
    auto choose = [song, flags, kind, favoriteSongListId, onAction](int index) {
        const QList<SongMenuEntry> fresh = entries(song, flags, kind, favoriteSongListId);
        if (index >= 0 && index < fresh.size() && onAction)
            onAction(fresh[index].action);
    };
    auto *dialog = new OptionListDialog(title(song), items, choose);
    (void)co_await dialogs.show(dialog);
}

} // namespace lumora
