/*
 * Deletes songs' files from disk, clears their cached paths in the library and, when asked,
 * deletes the songs on the server. File removal goes through removeFile, which acts only inside
 * the allowed folders. Local work comes first, so every later exit still announces a library
 * change. Paths that could not be removed collect in m_kept and turn the final result into a
 * failure.
 */
#include "pages/songlist/LocalSongDeletion.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"
#include "playback/storage/FolderWalk.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace lumora {

// Only a single song is named by its title; any other number, zero included, gives the counted
// form.
QString deleteSongsQuestion(const QList<Song> &songs)
{
    if (songs.size() == 1)
        return pickText("确定要删除本地文件: ", "Are you sure you want to delete the local file: ") +
               songs.first().title + pickText("？", "?");
    return pickText("确定要删除 ", "Are you sure you want to delete ") + QString::number(songs.size()) +
           pickText(" 个本地文件？", " local files?");
}

QStringList LocalSongDeletion::allowedRoots() const
{
    QStringList roots{m_services.paths.musicFolder, m_services.paths.audioCacheFolder};
    const std::optional<QString> chosen = m_services.settings.transformSettings().lastDownloadPath;
    if (!isNullOrBlank(chosen))
        roots.append(*chosen);
    return roots;
}

// With a relative path "a/b.mp3" the result is that file below the music folder. Cleaning also
// folds "..", so the result may lie outside that folder; removeFile judges it afterwards.
QString LocalSongDeletion::resolveCachedPath(const QString &cachedFilePath) const
{
    if (QDir::isAbsolutePath(cachedFilePath))
        return QDir::cleanPath(cachedFilePath);
    return QDir::cleanPath(QDir(m_services.paths.musicFolder).filePath(cachedFilePath));
}

bool LocalSongDeletion::removeFile(const QString &path)
{
    const QFileInfo file(path);
    // A file that is already gone counts as removed. exists() follows links and is false for a
    // broken one, so the link test keeps such a link from being taken for a missing file.
    if (!file.exists() && !file.isSymLink())
        return true;
    for (const QString &root : allowedRoots()) {
        const QString canonicalRoot = FolderWalk::canonicalFolder(root);
        // A root without a canonical path is skipped. The first root that contains the file
        // decides: if deletion fails there, the others are not tried.
        if (canonicalRoot.isEmpty() || !FolderWalk::isInside(canonicalRoot, path))
            continue;
        const QString problem = FolderWalk::deleteFileInside(canonicalRoot, file);
        if (problem.isEmpty())
            return true;
        logError(QStringLiteral("删除本地文件失败：") + problem);
        return false;
    }
    logError(QStringLiteral("拒绝删除音乐文件夹以外的文件：") + path);
    return false;
}

QCoro::Task<bool> LocalSongDeletion::deleteLocalSongs(QList<Song> songs, bool alsoFromServer)
{
    m_kept.clear();
    m_services.dialogs.close();
    m_services.notices.showLoading();
    QStringList ids;
    for (const Song &song : songs) {
        ids.append(song.id);
        if (!song.localFilePath.isEmpty() && !removeFile(song.localFilePath))
            m_kept.append(song.localFilePath);
    }
    QList<LocalSongInfo> rows = m_services.library.loadLocalSongInfos(ids);
    const std::optional<PlayableTrack> playing =
        m_services.player ? m_services.player->currentTrack() : std::optional<PlayableTrack>();
    bool playingAffected = false;
    for (LocalSongInfo &row : rows) {
        if (!isNullOrBlank(row.cachedFilePath)) {
            const QString path = resolveCachedPath(*row.cachedFilePath);
            // A song's local file and its cached file can be the same path, which is then listed
            // once.
            if (!removeFile(path) && !m_kept.contains(path))
                m_kept.append(path);
        }
        row.cachedFilePath.reset();
        row.knownColumns = LocalSongInfo::CachedFilePath;
        if (playing && playing->id == row.id)
            playingAffected = true;
    }
    m_services.library.saveLocalSongInfos(rows);
    // Runs after the rows are saved, so a lookup in the library no longer finds the old cached
    // path for this track.
    if (playingAffected && m_services.player)
        m_services.player->playCurrentItem();

    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    if (alsoFromServer) {
        // Local files are already deleted here, so this exit and the next one post the event too.
        if (!api || !serverCanDelete(api->kind())) {
            logError(QStringLiteral("当前服务器不支持删除歌曲"));
            m_services.notices.showError(pickText("删除失败", "Delete failed"));
            postEvent(m_services.bus, LibraryDataChangedEvent{});
            co_return false;
        }
        const Status deleted = co_await api->deleteSongs(ids);
        if (!deleted) {
            logError(QStringLiteral("从服务器删除歌曲失败：") + deleted.failure().message);
            m_services.notices.showError(pickText("删除失败", "Delete failed"));
            postEvent(m_services.bus, LibraryDataChangedEvent{});
            co_return false;
        }
        // The library forgets the songs only after the server has deleted them; a refusal leaves
        // them listed.
        m_services.library.deleteSongsByIds(ids);
        m_services.library.deleteSongListRelationsBySongIds(ids);
    }
    postEvent(m_services.bus, LibraryDataChangedEvent{});
    // Kept files do not hold back the server step, so false can also mean that the server deleted
    // the songs but a local file stayed.
    if (!m_kept.isEmpty()) {
        m_services.notices.showError(pickText("删除失败", "Delete failed"));
        co_return false;
    }
    m_services.notices.showSuccess(pickText("删除成功", "Delete Success"));
    co_return true;
}

} // namespace lumora
