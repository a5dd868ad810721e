/*
 * Measures, limits and clears the caches on disk, and lists the songs that can be played from it.
 * The cache jobs let FolderWalk list the files and then delete them one by one against a canonical
 * root. measure() is the shared core: it stores and announces the usage and rearms the timer, and
 * enforceAudioCacheLimit() reuses its file list. A co_await lets other code run, so a QPointer
 * tells a resumed job whether the manager still exists, and the proxy's active files are asked for
 * after the walk, not before.
 */
#include "playback/storage/StorageManager.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "playback/storage/FolderWalk.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace lumora {

namespace {
// 1073741824 bytes. The 64-bit type keeps limit * gigabyte from overflowing, as 2 G already would
// in a 32-bit int.
constexpr qint64 gigabyte = qint64(1) << 30;
const QLatin1String orvCaches("orv_caches");

// Whether `path` lies below `folder`, compared as text on whole path parts
// (so a sibling "songs2" is not part of "songs").
bool isBelow(const QString &path, const QString &folder)
{
    const QString f = QDir::cleanPath(folder);
    const QString p = QDir::cleanPath(path);
    return p.size() > f.size() && p.startsWith(f) && p.at(f.size()) == QLatin1Char('/');
}

// The song id of an audio cache file: its name up to the first point.
QString songIdOfCacheFile(const QString &fileName)
{
    // "123.mp3", "123.mp3.part" and "123.mp3.mime" all give "123", which ties the companions to
    // one song.
    return fileName.section(QLatin1Char('.'), 0, 0);
}

QString suffixAfterLastPoint(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1);
}
} // namespace

StorageManager::StorageManager(AppPaths paths, Clock &clock, LocalLibraryQueries &queries, Services services,
                               QObject *parent)
    : QObject(parent), m_paths(std::move(paths)), m_clock(clock), m_queries(queries),
      m_services(std::move(services))
{
}

std::function<int()> StorageManager::limitFromSettings(SettingsStore &settings)
{
    // Reads the setting on each call, so a changed limit applies from the next clean-up without
    // rebuilding the manager.
    return [&settings] { return settings.transformSettings().downloadLimit; };
}

QString StorageManager::cacheFolder(const QString &name) const
{
    return QDir(QDir(m_paths.cacheRoot).filePath(orvCaches)).filePath(name);
}

QString StorageManager::metadataFolder() const
{
    return cacheFolder(QStringLiteral("assets"));
}

int StorageManager::limitGigabytes() const
{
    const int limit = m_services.cacheLimitGigabytes();
    if (limit < 1) {
        // A zero or negative limit would empty the cache on every play.
        logWarning(QStringLiteral("音频缓存上限无效: %1 G，按 %2 G 处理").arg(limit).arg(defaultLimitGigabytes));
        return defaultLimitGigabytes;
    }
    return limit;
}

QSet<QString> StorageManager::sparedCacheFiles() const
{
    QSet<QString> spared;
    const QStringList active = m_services.activeCacheFiles();
    for (const QString &path : active) {
        // Cleaned absolute paths, because the clean-ups look files up in the same form; another
        // spelling of the same path would not match and the file would be deleted.
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        spared << clean << clean + QStringLiteral(".part") << clean + QStringLiteral(".mime");
    }
    return spared;
}

void StorageManager::scheduleRemeasure()
{
    // A timer, not a pending sleep: it goes with the manager, where a sleep
    // would stay suspended after the app has ended.
    m_remeasureTimer = m_clock.startTimer(std::chrono::duration_cast<std::chrono::milliseconds>(remeasureInterval),
                                          [this] {
                                              m_remeasureTimer.reset();
                                              computeStorageUsage();
                                          });
}

QCoro::Task<StorageUsage> StorageManager::computeStorageUsage()
{
    // Null means that no caller wants the list of audio files.
    const StorageUsage usage = co_await measure(nullptr);
    co_return usage;
}

QCoro::Task<StorageUsage> StorageManager::measure(QList<QFileInfo> *audioFiles)
{
    QPointer<StorageManager> self(this);
    // Drops the pending timer first, so it cannot start a second walk while this one is suspended.
    // The next one is set only after the result is stored.
    m_remeasureTimer.reset();

    // Whole path parts: a sibling "songs2" is not part of "songs".
    const QString audio = QDir::cleanPath(m_paths.audioCacheFolder) + QLatin1Char('/');
    const QString metadata = QDir::cleanPath(metadataFolder()) + QLatin1Char('/');
    const QList<QFileInfo> files = co_await FolderWalk::listFiles(m_paths.cacheRoot);
    StorageUsage usage;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo &file = files[i];
        const QString path = QDir::cleanPath(file.filePath());
        // The first match wins, so each file is counted in exactly one of the three sums. The
        // walk's paths start with cacheRoot as configured, so the folders must be spelled the same
        // way to match.
        if (path.startsWith(audio)) {
            usage.songs += file.size();
            // The list lives in the caller's coroutine frame, which stays alive while the caller
            // awaits this one.
            if (audioFiles)
                audioFiles->append(file);
        } else if (path.startsWith(metadata)) {
            usage.metadata += file.size();
        } else {
            usage.system += file.size();
        }
        // Yields after files 256, 512 and so on. If the manager is gone on return, the partial
        // sums go back to the caller and nothing is stored or announced.
        if ((i + 1) % FolderWalk::chunkSize == 0) {
            co_await FolderWalk::yieldToEventLoop();
            if (!self)
                co_return usage;
        }
    }
    if (!self)
        co_return usage;

    // Stored before the signal, so a slot that calls currentUsage() sees the same numbers.
    m_usage = usage;
    logDetail(QStringLiteral("歌曲占用空间: ") + formatByteSize(usage.songs, 2) + QStringLiteral("，元数据占用空间: ")
              + formatByteSize(usage.metadata, 2) + QStringLiteral("，系统占用空间: ")
              + formatByteSize(usage.system, 2));
    scheduleRemeasure();
    Q_EMIT usageChanged(usage);
    co_return usage;
}

QCoro::Task<> StorageManager::enforceAudioCacheLimit()
{
    QPointer<StorageManager> self(this);
    // Read before the first suspension, while the manager surely exists. A change made during the
    // walk counts from the next run.
    const int limit = limitGigabytes();
    // One walk serves the measurement and the clean-up.
    QList<QFileInfo> files;
    co_await measure(&files);
    if (!self)
        co_return;

    const qint64 limitBytes = qint64(limit) * gigabyte;
    // Exactly at the limit already cleans: with 2 G, deletion starts at 2147483648 bytes.
    if (m_usage.songs < limitBytes)
        co_return;
    logDetail(QStringLiteral("音频缓存大小超过限制 %1 G，开始删除最早的文件").arg(limit));

    // isInside() compares resolved paths, so the root must be canonical too. A missing folder or a
    // link ends the job here.
    const QString root = FolderWalk::canonicalFolder(m_paths.audioCacheFolder);
    if (root.isEmpty())
        co_return;
    if (!isBelow(m_paths.audioCacheFolder, m_paths.cacheRoot)) {
        // An audio cache outside the cache root: the walk did not see it.
        files = co_await FolderWalk::listFiles(m_paths.audioCacheFolder);
        if (!self)
            co_return;
    }
    // Each file's change time read once: a QDateTime per comparison costs a
    // second over a large cache and holds up the window.
    QList<std::pair<qint64, qsizetype>> byAge;
    byAge.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Pairs the time with the file's index, so the sort moves small pairs instead of QFileInfo
        // objects.
        byAge.append({FolderWalk::changeTimeMs(files[i]), i});
        if ((i + 1) % FolderWalk::chunkSize == 0) {
            co_await FolderWalk::yieldToEventLoop();
            if (!self)
                co_return;
        }
    }
    // Files changed in the same millisecond stay in walk order. Files that have vanished carry
    // time 0, come first and are skipped below.
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QFileInfo> oldestFirst;
    oldestFirst.reserve(files.size());
    for (const auto &entry : std::as_const(byAge))
        oldestFirst.append(files[entry.second]);
    files = std::move(oldestFirst);

    // Frees about a third of the limit, not the whole excess.
    const double target = double(limitBytes) / 3.0;
    // Asked for only now, since the proxy may have started or finished files during the walk.
    // Nothing suspends between here and the last deletion.
    const QSet<QString> spared = sparedCacheFiles();
    qint64 freed = 0;
    for (const QFileInfo &file : std::as_const(files)) {
        if (spared.contains(QDir::cleanPath(file.absoluteFilePath())))
            continue;
        // deleteFileInside() reports success for a missing file, so without this test its old size
        // would be added to freed.
        if (!QFileInfo::exists(file.filePath()))
            continue; // gone since the listing: frees nothing
        const qint64 size = file.size();
        const QString error = FolderWalk::deleteFileInside(root, file);
        if (!error.isEmpty()) {
            logError(QStringLiteral("删除音频缓存失败：") + error);
            // Ends the loop but not the method, so the bytes freed so far are still logged.
            break;
        }
        freed += size;
        // With a 2 G limit the target is about 716 million bytes: files of 300 million each stop
        // the loop after the third, at 900 million. The last file may overshoot the target.
        if (double(freed) >= target)
            break;
    }
    logDetail(QStringLiteral("删除了 ") + formatByteSize(freed, 2) + QStringLiteral(" 的音频缓存"));
}

QCoro::Task<> StorageManager::trimStreamingCache()
{
    constexpr int keepSongs = 5;
    const QString root = FolderWalk::canonicalFolder(m_paths.audioCacheFolder);
    if (root.isEmpty())
        co_return;
    const QList<QFileInfo> files = co_await FolderWalk::listFiles(m_paths.audioCacheFolder);

    // The newest change time among all files of a song, so a fresh ".part" also keeps the older
    // files with the same id.
    QHash<QString, QDateTime> latest;
    for (const QFileInfo &file : files) {
        const QString key = songIdOfCacheFile(file.fileName());
        const QDateTime changed = file.metadataChangeTime();
        auto it = latest.find(key);
        if (it == latest.end())
            latest.insert(key, changed);
        else if (changed > *it)
            *it = changed;
    }
    // This also guarantees the five keys that the iterator arithmetic below relies on.
    if (latest.size() <= keepSongs)
        co_return;

    QList<QString> keys = latest.keys();
    // Newest first; equal times fall back to the id, because the order of hash keys is not fixed.
    std::sort(keys.begin(), keys.end(), [&latest](const QString &a, const QString &b) {
        const QDateTime ta = latest.value(a), tb = latest.value(b);
        return ta != tb ? ta > tb : a < b;
    });
    const QSet<QString> keep(keys.cbegin(), keys.cbegin() + keepSongs);
    const QSet<QString> spared = sparedCacheFiles();

    for (const QFileInfo &file : files) {
        // With seven songs, the files of the two oldest go, unless the proxy is still writing
        // them.
        if (keep.contains(songIdOfCacheFile(file.fileName())) || !QFileInfo::exists(file.filePath())
            || spared.contains(QDir::cleanPath(file.absoluteFilePath())))
            continue;
        const QString error = FolderWalk::deleteFileInside(root, file);
        if (!error.isEmpty()) {
            logError(QStringLiteral("删除音频缓存失败：") + error);
            co_return;
        }
    }
}

QCoro::Task<Status> StorageManager::deleteCachedFilesOfSongs(QStringList folderNames, std::optional<QString> keep)
{
    QPointer<StorageManager> self(this);
    // An empty path means that nothing is kept. It has to stay empty here, since
    // absoluteFilePath() would turn it into the working directory.
    const QString keepPath = keep && !keep->isEmpty() ? QDir::cleanPath(QFileInfo(*keep).absoluteFilePath()) : QString();
    for (const QString &name : std::as_const(folderNames)) {
        // Only direct sub-folders of "orv_caches" can be cleaned.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
            logWarning(QStringLiteral("忽略无效的缓存目录名: ") + name);
            // A bad name is skipped and does not fail the call; the remaining folders are still
            // cleaned.
            continue;
        }
        const QString folder = cacheFolder(name);
        const QString root = FolderWalk::canonicalFolder(folder);
        // A folder that does not exist has nothing to delete, so it is no error.
        if (root.isEmpty())
            continue;
        const QList<QFileInfo> files = co_await FolderWalk::listFiles(folder);
        if (!self)
            co_return Failure::cancelled();
        // The proxy's running downloads stay with their partial files, so the
        // song that streams now is cached whole and neither side fails.
        const QSet<QString> spared = sparedCacheFiles();
        for (const QFileInfo &file : files) {
            const QString clean = QDir::cleanPath(file.absoluteFilePath());
            if ((!keepPath.isEmpty() && clean == keepPath) || spared.contains(clean))
                continue;
            const QString error = FolderWalk::deleteFileInside(root, file);
            if (!error.isEmpty()) {
                logError(QStringLiteral("删除缓存文件失败：") + error);
                // Files and folders handled before this one stay deleted; the remaining names are
                // not tried.
                co_return Failure::io(error);
            }
        }
    }
    co_return Status();
}

QCoro::Task<int> StorageManager::clearCachedAudio()
{
    QPointer<StorageManager> self(this);
    int count = 0;
    // The files Lumora downloaded into the music folder, read before the
    // caches go; anything else there stays.
    QSet<QString> downloaded;
    // The stored paths are relative to the music folder; filePath() leaves an absolute one
    // unchanged.
    const QDir music(m_paths.musicFolder);
    for (const Song &song : m_queries.queryCachedSongs())
        if (song.localInfo && song.localInfo->cachedFilePath && !song.localInfo->cachedFilePath->isEmpty())
            downloaded << QDir::cleanPath(QFileInfo(music.filePath(*song.localInfo->cachedFilePath)).absoluteFilePath());
    const QStringList folders{m_paths.audioCacheFolder, metadataFolder(), m_paths.musicFolder};
    for (const QString &folder : folders) {
        const QString root = FolderWalk::canonicalFolder(folder);
        if (root.isEmpty())
            continue;
        // The two cache folders are emptied whole; only in the music folder must a file be in the
        // downloaded set.
        const bool musicFolder = folder == m_paths.musicFolder;
        const QList<QFileInfo> files = co_await FolderWalk::listFiles(folder);
        if (!self)
            co_return count;
        for (const QFileInfo &file : files) {
            if (musicFolder && !downloaded.contains(QDir::cleanPath(file.absoluteFilePath())))
                continue;
            const QString error = FolderWalk::deleteFileInside(root, file);
            if (!error.isEmpty()) {
                logError(QStringLiteral("删除缓存文件失败：") + error);
                // Gives the count up to the failure; later folders are not touched.
                co_return count;
            }
            ++count;
        }
    }
    co_return count;
}

QCoro::Task<int> StorageManager::clearDownloadTasks()
{
    int rows = 0;
    // With the database closed, rows stays 0 but the partial files are still removed.
    if (m_queries.database().isOpen()) {
        Statement st = m_queries.database().prepare(QStringLiteral("DELETE FROM download_task"));
        if (!st.exec()) {
            // The tasks stay, so their partial files stay with them.
            logError(QStringLiteral("清理下载任务失败：") + st.error());
            co_return 0;
        }
        rows = st.changes();
    }
    // Only what the download worker says it wrote, and only plain files:
    // the download folder itself and anything else in it stay.
    const QStringList written = m_services.unfinishedDownloadFiles();
    for (const QString &path : written) {
        const QFileInfo info(path);
        // isFile() follows links, so links are tested separately.
        if (info.isSymLink() || !info.isFile())
            continue;
        // A failed removal is only logged; the other files are still tried, and the result counts
        // rows, not files.
        if (!QFile::remove(path))
            logError(QStringLiteral("删除未完成的下载文件失败：") + path);
    }
    co_return rows;
}

QCoro::Task<LocalMusicList> StorageManager::loadLocalMusic(SortType sortType)
{
    QPointer<StorageManager> self(this);
    LocalMusicList result;

    const QDir music(m_paths.musicFolder);
    QSet<QString> listed;
    for (Song &song : m_queries.queryCachedSongs()) {
        // Downloads are listed first, so a song that is also in the cache appears once, with its
        // downloaded file.
        if (!song.localInfo || !song.localInfo->cachedFilePath)
            continue;
        const QString relative = *song.localInfo->cachedFilePath;
        const QFileInfo file(music.filePath(relative));
        if (!file.isFile())
            continue;
        song.localInfo->sizeText = formatByteSize(file.size());
        song.localFileSuffix = suffixAfterLastPoint(relative);
        result.totalBytes += file.size();
        listed.insert(song.id);
        result.songs.append(std::move(song));
    }

    // Direct entries only, unlike the measurement, which also counts files in sub-folders.
    const QList<QFileInfo> cached = co_await FolderWalk::listFiles(m_paths.audioCacheFolder, false);
    if (!self)
        co_return result;
    // The cache's songs read in one batch: a query per file takes a second
    // over a large cache.
    QStringList candidates;
    for (const QFileInfo &file : cached) {
        const QString id = songIdOfCacheFile(file.fileName());
        if (!id.isEmpty() && !listed.contains(id))
            candidates << id;
    }
    // "12.mp3" and "12.mp3.part" both add "12"; one lookup is enough.
    candidates.removeDuplicates();
    QHash<QString, Song> known;
    for (Song &song : m_queries.querySongsByIds(candidates))
        known.insert(song.id, std::move(song));
    for (const QFileInfo &file : cached) {
        const qint64 size = file.size();
        // Empty files and type companions are no songs. They are skipped before the id is marked
        // as listed, so another file of the same song can still stand for it.
        if (size < 1 || file.filePath().endsWith(QLatin1String(".mime")))
            continue;
        const QString id = songIdOfCacheFile(file.fileName());
        if (id.isEmpty() || listed.contains(id))
            continue;
        std::optional<Song> song;
        if (auto it = known.constFind(id); it != known.constEnd())
            song = *it;
        // A cache file whose id the library does not know has no song data to show, so it is left
        // out.
        if (!song)
            continue;
        if (!song->localInfo)
            song->localInfo = LocalSongInfo(id);
        song->localInfo->sizeText = formatByteSize(size);
        song->localFilePath = file.filePath();
        QString withoutPart = file.filePath();
        // The suffix should name the audio type: "12.mp3.part" becomes "12.mp3" and gives "mp3".
        withoutPart.remove(QLatin1String(".part"));
        song->localFileSuffix = suffixAfterLastPoint(withoutPart);
        result.totalBytes += size;
        // A finished file and its partial one are the same song.
        listed.insert(id);
        result.songs.append(std::move(*song));
    }
    // Sorted once at the end, so downloads and cached songs mix in one order.
    LocalMusicList::sortSongs(result.songs, sortType);
    co_return result;
}

} // namespace lumora
