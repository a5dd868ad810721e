/*
 * Creates, renames, deletes and fills playlists on the server and brings the local library into
 * line. The methods that ask the user hand over to a second method that does the work and can also
 * be called alone. Server changes share a pattern: refuse when offline, send the request, show a
 * notice, update the local rows, then post a change event. Choosing the favourites playlist
 * differs, as it writes a local setting and sends no update to the server.
 */
#include "pages/songlist/PlaylistActions.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/TextInputDialog.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/Favourites.h"
#include "pages/songlist/SongListController.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"

namespace lumora {

QString songNamesForConfirm(const QString &firstTitle, int count)
{
    if (count > 3)
        return firstTitle + pickText("等 ", " and ") + QString::number(count) + pickText(" 首歌曲", " more songs");
    return firstTitle;
}

// False means that a server was there at this moment, so a caller may use currentApi() straight
// after it without a null test. That holds until the next suspension. A missing online check
// counts as online.
bool PlaylistActions::refuseOffline() const
{
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    if (online && m_services.currentApi && m_services.currentApi())
        return false;
    m_services.notices.showInfo(offlineRefusalText());
    return true;
}

// A failure is logged and not passed on: the change on the server has been made by then, and the
// caller still reports success.
QCoro::Task<> PlaylistActions::resync()
{
    if (m_services.syncPlaylists) {
        const QString syncId = randomAlphanumeric(6);
        const Status synced = co_await m_services.syncPlaylists(syncId);
        if (!synced)
            logError(QStringLiteral("同步歌单失败：") + synced.failure().message);
    }
}

QCoro::Task<bool> PlaylistActions::editPlaylistName(std::optional<QString> playlistId, QString currentName)
{
    // Checked before the dialog so that no name is typed in vain. savePlaylistName checks again,
    // because the connection can go while the dialog is open.
    if (refuseOffline())
        co_return false;
    const QString title = playlistId ? pickText("重命名歌单", "Rename Playlist") : pickText("创建歌单", "Create Playlist");
    std::optional<QString> name;
    // A hook, when set, takes the place of the text dialog. Either way nullopt means cancelled,
    // and nothing is sent or shown.
    if (m_services.askName) {
        name = co_await m_services.askName(title, currentName);
    } else {
        TextInputRequest request;
        request.title = title;
        request.hint = pickText("请输入歌单名", "Please enter playlist name");
        request.initialText = currentName;
        name = co_await askForText(m_services.dialogs, request);
    }
    if (!name)
        co_return false;
    const bool saved = co_await savePlaylistName(playlistId, *name);
    co_return saved;
}

QCoro::Task<bool> PlaylistActions::savePlaylistName(std::optional<QString> playlistId, QString name)
{
    if (refuseOffline())
        co_return false;
    ServerApi *api = m_services.currentApi();
    bool ok = false;
    if (!playlistId) {
        const Result<QString> created = co_await api->createPlaylist(name);
        // A reply without an id counts as failed although the call succeeded. The user then sees
        // the error notice, but no log line is written.
        ok = created.ok() && !created.value().isEmpty();
        if (!created)
            logError(QStringLiteral("创建歌单失败：") + created.failure().message);
    } else {
        PlaylistUpdate update = PlaylistUpdate::rename(name);
        const Status renamed = co_await api->updatePlaylist(*playlistId, update);
        ok = renamed.ok();
        if (!renamed)
            logError(QStringLiteral("重命名歌单失败：") + renamed.failure().message);
    }
    if (!ok) {
        m_services.notices.showError(pickText("操作失败", "Operation failed"));
        co_return false;
    }
    m_services.notices.showSuccess(pickText("操作成功", "Operation successful"));
    // Awaited before the event goes out, so the local rows had their chance to change by then.
    co_await resync();
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    co_return true;
}

QCoro::Task<bool> PlaylistActions::confirmAndDeletePlaylist(QString playlistId, QString name)
{
    const QString message = pickText("确定要删除歌单 ", "Are you sure you want to delete the playlist ") + name +
                            pickText(" 吗？", "?");
    // The question comes first; the connection is tested in deletePlaylist, after the answer.
    if (!co_await confirmWith(m_services, message))
        co_return false;
    const bool deleted = co_await deletePlaylist(playlistId);
    co_return deleted;
}

QCoro::Task<bool> PlaylistActions::deletePlaylist(QString playlistId)
{
    if (refuseOffline())
        co_return false;
    ServerApi *api = m_services.currentApi();
    const Status deleted = co_await api->deletePlaylist(playlistId);
    if (!deleted) {
        logError(QStringLiteral("删除歌单失败：") + deleted.failure().message);
        m_services.notices.showError(pickText("删除失败", "Delete failed"));
        co_return false;
    }
    m_services.notices.showSuccess(pickText("删除成功", "Delete Success"));
    // Reached only once the server has deleted the playlist, so a failed request leaves the local
    // copy whole. The song relations go before the list row, so none is left pointing at a list
    // that is gone. No synchronisation is needed for this.
    m_services.library.deleteSongListRelations(playlistId);
    m_services.library.deleteSongListById(playlistId);
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    co_return true;
}

QCoro::Task<bool> PlaylistActions::addSongsToPlaylist(QStringList songIds, QString playlistId)
{
    if (refuseOffline())
        co_return false;
    // Leaves out songs that the local rows already show in the playlist: from a, b and c with b
    // present, a and c are sent. The test knows no more than those rows do.
    QStringList kept;
    for (const QString &id : songIds)
        if (!m_services.library.isSongInPlaylist(playlistId, id))
            kept.append(id);
    m_services.notices.showLoading();
    ServerApi *api = m_services.currentApi();
    PlaylistUpdate update = PlaylistUpdate::add(kept);
    const Status added = co_await api->updatePlaylist(playlistId, update);
    if (!added) {
        logError(QStringLiteral("添加到歌单失败：") + added.failure().message);
        m_services.notices.showError(pickText("添加失败", "Add failed"));
        co_return false;
    }
    m_services.notices.showSuccess(pickText("添加成功", "Added successfully"));
    // Closed on success only; after a failure the open dialog stays, so the user can try again.
    m_services.dialogs.close();
    // Fetches the new rows for this playlist, which the filter above relies on next time. A
    // failure here is logged, and the addition still counts as done.
    if (m_services.syncPlaylistSongs) {
        const Status synced = co_await m_services.syncPlaylistSongs(playlistId);
        if (!synced)
            logError(QStringLiteral("同步歌单歌曲失败：") + synced.failure().message);
    }
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    co_return true;
}

QCoro::Task<bool> PlaylistActions::removeSongsFromPlaylist(const SongListController &list, QStringList songIds)
{
    if (refuseOffline())
        co_return false;
    // The test for a blank id also protects the dereference below.
    if (songIds.isEmpty() || isNullOrBlank(list.listId()))
        co_return false;
    // The id and the title are copied out before the first suspension, so the controller is not
    // needed once the question is on screen.
    const QString playlistId = *list.listId();
    const std::optional<Song> first = list.firstVisibleOf(songIds);
    const QString names = songNamesForConfirm(first ? first->title : QString(), int(songIds.size()));
    const QString message = pickText("确定要从歌单中移除 ", "Are you sure you want to remove ") + names +
                            pickText("吗？", " from the playlist?");
    if (!co_await confirmWith(m_services, message))
        co_return false;
    const bool removed = co_await removeConfirmedFromPlaylist(playlistId, songIds);
    co_return removed;
}

QCoro::Task<bool> PlaylistActions::removeConfirmedFromPlaylist(QString playlistId, QStringList songIds)
{
    if (refuseOffline())
        co_return false;
    m_services.notices.showLoading();
    // Comes before the lookup because the removal is built from the removeId of the local rows,
    // and old rows could name the wrong entries. If it fails, the rows at hand are used.
    if (m_services.syncPlaylistSongs) {
        const Status synced = co_await m_services.syncPlaylistSongs(playlistId);
        if (!synced)
            logError(QStringLiteral("同步歌单歌曲失败：") + synced.failure().message);
    }
    // Turns song ids into the entry ids the server is given. Songs without a row drop out.
    const QList<SongListRelation> rows = m_services.library.findPlaylistSongIds(playlistId, songIds);
    QStringList entries;
    for (const SongListRelation &r : rows)
        entries.append(r.removeId);
    ServerApi *api = m_services.currentApi();
    bool ok = false;
    // With no rows nothing is sent, and ok stays false, so the user gets the error notice.
    if (entries.isEmpty()) {
        logError(QStringLiteral("从歌单移除失败：歌单中没有这些歌曲"));
    } else if (api->kind() == ServerKind::audioStation) {
        // Lives in the coroutine frame, so it outlasts the task awaited on the next line.
        Favourites favourites(m_services);
        ok = co_await favourites.removeFromFavoritePlaylist(playlistId, entries);
    } else {
        PlaylistUpdate update = PlaylistUpdate::remove(entries);
        const Status removed = co_await api->updatePlaylist(playlistId, update);
        ok = removed.ok();
        if (!removed)
            logError(QStringLiteral("从歌单移除失败：") + removed.failure().message);
    }
    // Local rows go only after the server has agreed.
    if (ok) {
        m_services.library.deletePlaylistRelations(playlistId, songIds);
        m_services.notices.showSuccess(pickText("移除成功", "Removed successfully"));
    } else {
        m_services.notices.showError(pickText("移除失败", "Remove failed"));
    }
    // Posted after a failure too, since the synchronisation above may have changed the local rows.
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    co_return ok;
}

QCoro::Task<> PlaylistActions::assignFavoritePlaylist(QString playlistId)
{
    // Set and saved before the synchronisation, so the choice stands even if that fails; its
    // result is dropped. The event is posted last.
    m_services.settings.serverConfig().favoriteSongListId = playlistId;
    m_services.settings.saveServerConfig();
    m_services.notices.showSuccess(pickText("操作成功", "Operation succeeded"));
    if (m_services.syncPlaylistSongs)
        (void)co_await m_services.syncPlaylistSongs(playlistId);
    postEvent(m_services.bus, SettingsChangedEvent{});
}

} // namespace lumora
