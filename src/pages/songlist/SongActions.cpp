/*
 * Carries out the commands of song menus and of multi-select buttons. runSongAction takes one row
 * and sends it to the favourites, the playlists, the player or one of the hooks, while the methods
 * for a selection collect ids or songs first and then leave select mode. A hook that is not set
 * makes its command do nothing, apart from downloads, which then show a notice. Lists are held by
 * guarded pointers where they are used again after a suspension, because a page can close
 * meanwhile.
 */
#include "pages/songlist/SongActions.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/Location.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/Artist.h"
#include "pages/songlist/SongListController.h"
#include "playback/PlayerController.h"

#include <QPointer>

namespace lumora {

PageInfo albumPageOf(const Song &song)
{
    PageInfo info;
    info.type = QStringLiteral("album");
    info.pageTitle = song.album;
    // A missing year, 0 or a negative one gives no subtitle; 1999 gives "year: 1999".
    if (song.year && *song.year > 0)
        info.pageSubTitle = pickText("年代: ", "year: ") + QString::number(*song.year);
    info.id = song.albumId;
    return info;
}

Location songInfoLocation(const QString &songId)
{
    return locationWith(QStringLiteral("/song_info"), QueryParams{{QStringLiteral("id"), songId}});
}

Location artistLocationOf(const Song &song)
{
    Artist artist;
    // The id of the album artist wins; a missing or an empty one falls back to the artist of the
    // song.
    artist.id = song.albumArtistId && !song.albumArtistId->isEmpty() ? *song.albumArtistId : song.artistId;
    artist.name = song.artist;
    return locationWith(QStringLiteral("/artist_info"), artist.toQueryParams());
}

// The services are copied into three members, so the parameter is not moved: a move into one could
// leave the others with emptied functions.
SongActions::SongActions(SongServices services, Hooks hooks)
    : m_services(services), m_hooks(std::move(hooks)), m_favourites(services), m_playlists(services)
{
}

void SongActions::playNext(Song song)
{
    PlayerController *player = m_services.player;
    if (!player)
        return;
    // The song is a copy, so filling in its local info does not reach the caller's. The info is
    // saved before the track is built from the song.
    if (!song.localInfo) {
        song.localInfo = LocalSongInfo(song.id);
        m_services.library.saveLocalSongInfo(*song.localInfo);
    }
    PlayQueue *queue = player->queue();
    int current = queue ? queue->currentIndex.value_or(0) : 0;
    if (queue) {
        const PlayableTrack *playing = queue->currentItem();
        // Taking out the playing entry would disturb playback, so the queue is left alone and
        // success is reported.
        if (playing && playing->id == song.id) {
            // The playing entry stays where it is.
            m_services.notices.showSuccess(pickText("操作成功", "Operation successful"));
            return;
        }
        // An earlier copy of the song leaves the queue; the current song plays on.
        for (int p = 0; p < queue->size(); ++p) {
            const PlayableTrack *t = queue->itemAt(p);
            if (t && t->id == song.id) {
                // Stops after the first copy; going on would also skip a row, because the later
                // ones move up by one.
                queue->removeAt(p);
                break;
            }
        }
        // Read again because removing an earlier row moves the current song. With A, B, C and C
        // playing, taking out A puts C at position 1, so A goes in at 2.
        current = queue->currentIndex.value_or(0);
    }
    player->insertIntoQueue(current + 1, PlayableTrack::fromSong(song));
    m_services.notices.showSuccess(pickText("操作成功", "Operation successful"));
}

QCoro::Task<bool> SongActions::setSongStar(SongListController &list, bool star, QString songId)
{
    QPointer<SongListController> guard(&list);
    const QStringList ids{songId};
    const bool ok = co_await m_favourites.toggleFavourite(star, ids);
    // False can also mean that the list is gone, even though the star was changed.
    if (!ok || !guard)
        co_return false;
    // The list gets the present time as its star date, or none when the star is taken away.
    const std::optional<QDateTime> when = star ? std::optional<QDateTime>(QDateTime::currentDateTime()) : std::nullopt;
    co_return list.setStarredLocally(songId, when);
}

QCoro::Task<bool> SongActions::runSongAction(SongListController &list, SongAction action, int index)
{
    // The row may have vanished since the menu opened, so the index is tested before it is used.
    if (index < 0 || index >= list.visibleCount())
        co_return false;
    // A copy, so the action keeps its song even if the rows change while it waits.
    const Song song = list.visibleAt(index);
    QPointer<SongListController> guard(&list);
    // A true result comes from the star cases alone; the others return false even when they did
    // their work.
    switch (action) {
    case SongAction::star:
    case SongAction::unStar: {
        // Returns without reaching the close at the end, so an open dialog stays.
        const bool changed = co_await setSongStar(list, action == SongAction::star, song.id);
        co_return changed;
    }
    case SongAction::addSongList:
        // Closed before the next dialog opens, and the case returns afterwards, so the close at
        // the end cannot hit a dialog opened later.
        m_services.dialogs.close();
        if (m_hooks.showAddToPlaylist) {
            const QStringList ids{song.id};
            co_await m_hooks.showAddToPlaylist(ids);
        }
        co_return false;
    case SongAction::removeFromSongList: {
        m_services.dialogs.close();
        const QStringList ids{song.id};
        co_await m_playlists.removeSongsFromPlaylist(list, ids);
        co_return false;
    }
    case SongAction::artist:
        // A special way to open the artist wins over the plain page.
        if (m_hooks.openArtist)
            m_hooks.openArtist(song);
        else if (m_hooks.push)
            m_hooks.push(artistLocationOf(song));
        break;
    case SongAction::album:
        if (m_hooks.push)
            m_hooks.push(songsLocation(albumPageOf(song)));
        break;
    case SongAction::download: {
        m_services.dialogs.close();
        const QList<Song> songs{song};
        co_await download(songs);
        co_return false;
    }
    case SongAction::remove:
        m_services.dialogs.close();
        if (m_hooks.showDeleteDialog) {
            const QList<Song> songs{song};
            co_await m_hooks.showDeleteDialog(songs);
        }
        co_return false;
    case SongAction::songInfo:
        if (m_hooks.push)
            m_hooks.push(songInfoLocation(song.id));
        break;
    case SongAction::nextPlay:
        playNext(song);
        break;
    // Commands meant for a whole list have no case here; they just close the menu.
    default:
        break;
    }
    m_services.dialogs.close();
    co_return false;
}

QCoro::Task<> SongActions::download(QList<Song> songs)
{
    if (m_hooks.showDownloadDialog) {
        co_await m_hooks.showDownloadDialog(songs);
        co_return;
    }
    logWarning(QStringLiteral("下载功能尚未接入"));
    m_services.notices.showInfo(pickText("下载功能暂不可用", "Downloads are not available yet"));
}

QCoro::Task<> SongActions::removeSongsFromFavourites(SongListController &list, QStringList songIds)
{
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    if (!online) {
        m_services.notices.showInfo(offlineRefusalText());
        co_return;
    }
    if (songIds.isEmpty())
        co_return;
    // The list is used before the question and not after it, so no guard is needed here.
    const std::optional<Song> first = list.firstVisibleOf(songIds);
    const QString names = songNamesForConfirm(first ? first->title : QString(), int(songIds.size()));
    const QString message = pickText("确定要从收藏中移除 ", "Are you sure you want to remove ") + names +
                            pickText("吗？", " from favorites?");
    if (!co_await confirmWith(m_services, message))
        co_return;
    m_services.notices.showLoading();
    // The result is reported by the notices below, and the event follows in either case.
    const bool ok = co_await m_favourites.toggleFavourite(false, songIds, false);
    if (ok)
        m_services.notices.showSuccess(pickText("移除成功", "Removed successfully"));
    else
        m_services.notices.showError(pickText("移除失败", "Remove failed"));
    postEvent(m_services.bus, LibraryDataChangedEvent{});
}

bool SongActions::refuseEmptySelection(const SongListController &list) const
{
    if (!list.selectedPositions().isEmpty())
        return false;
    m_services.notices.showInfo(pickText("请选择", "Please select"));
    return true;
}

QCoro::Task<> SongActions::removeSelectedFromFavourites(SongListController &list)
{
    if (refuseEmptySelection(list))
        co_return;
    QPointer<SongListController> guard(&list);
    // Collected before the wait, since the selection can change while the question is open.
    const QStringList ids = list.selectedSongIds();
    co_await removeSongsFromFavourites(list, ids);
    // The mode is tested first because a toggle would switch it on if something else had ended it.
    // It ends after a refusal or a failure too.
    if (guard && list.selectMode())
        list.toggleSelectMode();
}

QCoro::Task<> SongActions::addSelectedToPlaylist(SongListController &list)
{
    if (refuseEmptySelection(list))
        co_return;
    QPointer<SongListController> guard(&list);
    const QStringList ids = list.selectedSongIds();
    // The guard above is made before this wait; made afterwards, it could start from a list
    // already destroyed.
    if (m_hooks.showAddToPlaylist)
        co_await m_hooks.showAddToPlaylist(ids);
    if (guard && list.selectMode())
        list.toggleSelectMode();
}

QCoro::Task<> SongActions::deleteSelectedSongs(SongListController &list)
{
    if (refuseEmptySelection(list))
        co_return;
    QPointer<SongListController> guard(&list);
    // Whole songs instead of ids, because the delete dialog takes songs.
    const QList<Song> songs = list.selectedSongs();
    if (m_hooks.showDeleteDialog)
        co_await m_hooks.showDeleteDialog(songs);
    if (guard && list.selectMode())
        list.toggleSelectMode();
}

QCoro::Task<> SongActions::downloadSelectedSongs(SongListController &list)
{
    if (refuseEmptySelection(list))
        co_return;
    QPointer<SongListController> guard(&list);
    const QList<Song> songs = list.selectedSongs();
    // Without a download dialog this only shows the notice, and select mode still ends.
    co_await download(songs);
    if (guard && list.selectMode())
        list.toggleSelectMode();
}

QCoro::Task<> SongActions::removeSelectedFromPlaylist(SongListController &list)
{
    if (refuseEmptySelection(list))
        co_return;
    QPointer<SongListController> guard(&list);
    const QStringList ids = list.selectedSongIds();
    // The result is not used: select mode ends whether the songs were removed, the user declined
    // or the server refused.
    co_await m_playlists.removeSongsFromPlaylist(list, ids);
    if (guard && list.selectMode())
        list.toggleSelectMode();
}

} // namespace lumora
