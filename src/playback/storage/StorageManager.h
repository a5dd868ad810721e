#pragma once

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Enums.h"
#include "core/Result.h"
#include "core/Required.h"
#include "playback/storage/LocalMusicList.h"
#include "playback/storage/StorageUsage.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class LocalLibraryQueries;
class SettingsStore;

// The layout of Lumora's caches and their housekeeping: measuring the space
// under the cache root (again every 300 seconds), keeping the audio cache
// under its limit, trimming it while caching is off, and the clean-ups of the
// storage page and the login flow.
//
// Folders: cache root + "orv_caches" + "songs" (the proxy's audio cache:
// "<id>.<suffix>" with ".part" and ".mime" companions), + "assets" (cover
// images), and the music folder (downloads). Nothing here follows a symbolic
// link or deletes outside the folder being cleaned.
class StorageManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds remeasureInterval{300};
    static constexpr int defaultLimitGigabytes = 2;

    struct Services {
        // The audio cache limit in gigabytes (transform setting "downloadLimit").
        Required<int()> cacheLimitGigabytes;
        // Files the download worker has written for its unfinished tasks;
        // clearDownloadTasks deletes these and nothing else.
        Required<QStringList()> unfinishedDownloadFiles;
        // Cache paths the audio proxy is still writing: the limit and the
        // trim spare them with their ".part" and ".mime" files.
        Required<QStringList()> activeCacheFiles;
    };

    StorageManager(AppPaths paths, Clock &clock, LocalLibraryQueries &queries, Services services,
                   QObject *parent = nullptr);

    // The limit read from the transform settings (the store must outlive the manager).
    static std::function<int()> limitFromSettings(SettingsStore &settings);

    const AppPaths &paths() const { return m_paths; }
    QString metadataFolder() const;
    // cache root + "orv_caches" + name.
    QString cacheFolder(const QString &name) const;

    // The last measurement (all 0 before the first).
    StorageUsage currentUsage() const { return m_usage; }
    bool remeasurePending() const { return m_remeasureTimer != nullptr; }

    // Measures the cache root, replaces the current usage, logs it and
    // schedules the next measurement in 300 seconds (replacing a pending one).
    QCoro::Task<StorageUsage> computeStorageUsage();
    // At start-up and before a list is played: at or over the limit, deletes
    // the oldest audio cache files until a third of the limit is freed.
    QCoro::Task<> enforceAudioCacheLimit();
    // While caching is off: keeps only the files of the five songs cached last.
    QCoro::Task<> trimStreamingCache();
    // Deletes every file below cache root + "orv_caches" + each name, except
    // `keep`. Stops at the first file it cannot delete and gives its cause.
    QCoro::Task<Status> deleteCachedFilesOfSongs(QStringList folderNames, std::optional<QString> keep = std::nullopt);
    // Deletes the audio cache, the image cache and, in the music folder, the
    // songs Lumora downloaded (those a local_song row points to; other files
    // there are the user's); gives the number of files deleted.
    QCoro::Task<int> clearCachedAudio();
    // Deletes every download-task row (and the files written for unfinished
    // tasks); gives the number of rows.
    QCoro::Task<int> clearDownloadTasks();
    // Downloaded songs whose file exists plus the songs found in the audio cache.
    QCoro::Task<LocalMusicList> loadLocalMusic(SortType sortType);

Q_SIGNALS:
    void usageChanged(const lumora::StorageUsage &usage);

private:
    int limitGigabytes() const;
    // The measurement; with `audioFiles`, also hands back the audio cache's
    // files from the same walk.
    QCoro::Task<StorageUsage> measure(QList<QFileInfo> *audioFiles);
    // The files of the proxy's running downloads, as clean paths.
    QSet<QString> sparedCacheFiles() const;
    void scheduleRemeasure();

    AppPaths m_paths;
    Clock &m_clock;
    LocalLibraryQueries &m_queries;
    Services m_services;
    StorageUsage m_usage;
    std::unique_ptr<ClockTimer> m_remeasureTimer;
};

} // namespace lumora
