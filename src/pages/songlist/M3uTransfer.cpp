/*
 * Imports an M3U file into a server playlist and exports songs to such a file. An import picks a
 * file, parses it, finds or creates the target playlist, matches the entries against the local
 * library and sends the found ids to the server, then synchronises and posts a change event. An
 * export runs without suspending, from the save dialog to writeM3u. Outcomes reach the user as
 * notices, and the returned bool tells the caller whether it worked.
 */
#include "pages/songlist/M3uTransfer.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/NoticeState.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/songlist/Favourites.h"
#include "pages/songlist/M3u.h"
#include "server/ServerApi.h"

#include <QDir>
#include <QFileDialog>

namespace lumora {

M3uTransfer::M3uTransfer(SongServices services, Dialogs dialogs)
    : m_services(std::move(services)), m_dialogs(std::move(dialogs))
{
}

M3uTransfer::Dialogs platformM3uDialogs()
{
    M3uTransfer::Dialogs d;
    const QString filter = QStringLiteral("M3U (*.m3u *.m3u8)");
    // The filter is captured by value because the function object outlives this function. Qt
    // reports a cancelled dialog as an empty path, which becomes nullopt here.
    d.pickOpenFile = [filter]() -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(nullptr, pickText("导入歌单", "Import Playlist"), QString(), filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    d.pickSaveFile = [filter](QString suggested) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(nullptr, pickText("导出歌单", "Export Playlist"),
                                                          QDir::home().filePath(suggested), filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    return d;
}

QStringList M3uTransfer::matchEntries(const LocalLibraryQueries &library, const M3uPlaylist &playlist)
{
    QStringList ids;
    // An entry adds at most one id, the first hit, and an entry without a hit is dropped. Three
    // entries with one unknown give two ids, so positions in the two lists need not agree.
    for (const M3uEntry &e : playlist.entries) {
        const QList<Song> found = library.findSongsByPathOrTitle(e.path.value_or(QString()), e.title, e.artist);
        if (found.isEmpty())
            logDebug(QStringLiteral("未找到歌曲：") + e.title);
        else
            ids.append(found.first().id);
    }
    logDebug(QStringLiteral("共匹配到%1首歌曲").arg(ids.size()));
    return ids;
}

QCoro::Task<bool> M3uTransfer::importPlaylistFromM3u(std::optional<QString> playlistId)
{
    // Without an online check the service counts as online. This test comes before the dialog, so
    // nobody picks a file for an import that cannot start.
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    if (!online || !m_services.currentApi || !m_services.currentApi()) {
        m_services.notices.showInfo(offlineRefusalText());
        co_return false;
    }
    const std::optional<QString> path = m_dialogs.pickOpenFile ? m_dialogs.pickOpenFile() : std::nullopt;
    if (!path) {
        m_services.notices.showInfo(pickText("未选择文件", "No file selected"));
        co_return false;
    }
    const bool imported = co_await importFile(playlistId, *path);
    co_return imported;
}

// Can be called without the dialog step, so it tests for a server itself. The parameters are taken
// by value because they must live on across the suspensions.
QCoro::Task<bool> M3uTransfer::importFile(std::optional<QString> playlistId, QString filePath)
{
    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    if (!api) {
        m_services.notices.showInfo(offlineRefusalText());
        co_return false;
    }
    m_services.notices.showLoading(pickText("加载中...", "Loading..."));
    // Parsing comes before anything is created, so an unreadable or empty file leaves no new
    // playlist on the server.
    const Result<M3uPlaylist> parsed = parseM3u(filePath);
    if (!parsed) {
        logError(QStringLiteral("读取歌单文件失败：") + filePath + QStringLiteral("：") + parsed.failure().message);
        m_services.notices.showError(pickText("导入失败", "Import Failed"));
        co_return false;
    }
    if (parsed->entries.isEmpty()) {
        logError(QStringLiteral("歌单文件中没有歌曲：") + filePath);
        m_services.notices.showInfo(pickText("未找到歌曲", "No song found"));
        co_return false;
    }
    // An empty id counts as no id: both lead to a new playlist.
    QString target = playlistId.value_or(QString());
    if (target.isEmpty()) {
        const QString name = parsed->name && !parsed->name->isEmpty() ? *parsed->name : pickText("新建歌单", "New Playlist");
        const Result<QString> created = co_await api->createPlaylist(name);
        // An empty id is a failure too, since there would be nothing to add the songs to.
        if (!created || created.value().isEmpty()) {
            logError(QStringLiteral("导入歌单失败：无法创建歌单"));
            m_services.notices.showError(pickText("导入失败", "Import Failed"));
            co_return false;
        }
        target = created.value();
    }
    const QStringList ids = matchEntries(m_services.library, parsed.value());
    PlaylistUpdate update = PlaylistUpdate::add(ids);
    const Status added = co_await api->updatePlaylist(target, update);
    // Runs before the result of the update is looked at: a playlist created above exists on the
    // server even when adding its songs failed. The result of the synchronisation itself is
    // dropped.
    if (m_services.syncPlaylists) {
        const QString syncId = randomAlphanumeric(6);
        (void)co_await m_services.syncPlaylists(syncId);
    }
    if (!added) {
        logError(QStringLiteral("导入歌单失败：") + added.failure().message);
        m_services.notices.showError(pickText("导入失败", "Import Failed"));
        co_return false;
    }
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    m_services.notices.showSuccess(pickText("导入成功", "Import Success"));
    co_return true;
}

bool M3uTransfer::exportPlaylistToM3u(const QString &name, const QList<Song> &songs)
{
    const std::optional<QString> path =
        m_dialogs.pickSaveFile ? m_dialogs.pickSaveFile(suggestedM3uFileName(name)) : std::nullopt;
    // Cancelling an export is silent, while a cancelled import shows a notice.
    if (!path)
        return false;
    const Status written = writeM3u(name, *path, songs);
    if (written)
        m_services.notices.showSuccess(pickText("导出成功", "Export Success"));
    else
        m_services.notices.showError(pickText("导出失败", "Export Failed"));
    return written.ok();
}

} // namespace lumora
