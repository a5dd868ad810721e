/*
 * Prepares the folders first, then tidies what they hold: the audio cache limit runs before the
 * path repair, so files it may remove are already gone when the repair looks for them. A folder
 * that cannot be made ends the run with an error text, while a failed repair is only logged.
 */
#include "core/AppFolders.h"

#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/LocalSongInfo.h"

#include <QDir>
#include <QFileInfo>

namespace lumora {

namespace {

// One folder level, its parent must exist.
QString makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return {};
    if (!QDir().mkdir(path))
        return QStringLiteral("Creation failed: ") + path;
    return {};
}

} // namespace

int repairCachedFilePaths(LocalLibraryQueries &queries)
{
    Database &db = queries.database();
    if (!db.isOpen())
        return 0;
    Statement select = db.prepare(QStringLiteral("select * from local_song where cached_file_path is not null"));
    QList<LocalSongInfo> gone;
    while (select.next()) {
        LocalSongInfo info = LocalSongInfo::fromRow(select.row());
        // Songs whose file still exists keep their path and are not rewritten.
        if (!info.cachedFilePath || QFileInfo::exists(*info.cachedFilePath))
            continue;
        info.cachedFilePath.reset();
        gone << info;
    }
    // A read that broke off gives up the repair; rows gathered so far are not saved.
    if (select.failed()) {
        logError(QStringLiteral("读取本地音乐路径失败：") + select.error());
        return 0;
    }
    if (gone.isEmpty())
        return 0;
    // Saved after the loop, so no row changes while the select is still being read.
    if (!queries.saveLocalSongInfos(gone)) {
        logError(QStringLiteral("修正本地音乐路径失败"));
        return 0;
    }
    logInfo(QStringLiteral("修正本地音乐路径: %1 条").arg(gone.size()));
    return int(gone.size());
}

QCoro::Task<QString> prepareAppFolders(const AppPaths &paths, LocalLibraryQueries *queries,
                                       std::function<QCoro::Task<>()> enforceAudioCacheLimit)
{
    logDetail(QStringLiteral("缓存文件保存路径: ") + paths.cacheRoot);
    if (!QDir().mkpath(paths.musicFolder))
        co_return QStringLiteral("Creation failed: ") + paths.musicFolder;
    logDetail(QStringLiteral("音乐文件保存路径: ") + paths.musicFolder);

    // The per-user cache folder may not exist yet on a new account.
    if (!QDir().mkpath(paths.cacheRoot))
        co_return QStringLiteral("Creation failed: ") + paths.cacheRoot;
    const QString orvCaches = QDir(paths.cacheRoot).filePath(QStringLiteral("orv_caches"));
    // makeFolder creates one level only, so orv_caches has to come before the songs folder inside
    // it.
    QString error = makeFolder(orvCaches);
    if (error.isEmpty())
        error = makeFolder(paths.audioCacheFolder);
    if (!error.isEmpty())
        co_return error;

    if (enforceAudioCacheLimit)
        co_await enforceAudioCacheLimit();

    // queries is used after the await, so it must stay valid until the task ends.
    if (queries)
        repairCachedFilePaths(*queries);
    co_return QString();
}

} // namespace lumora
