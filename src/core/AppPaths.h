#pragma once

#include <QString>

namespace lumora {

// The app's folders, computed once at start and handed to whoever needs them.
struct AppPaths {
    QString supportDir;      // application data folder (database, music folder, logs)
    QString cacheRoot;       // per-user cache location; holds "orv_caches"
    QString logFolder;       // supportDir/orv_caches/logs
    QString musicFolder;     // supportDir/songs
    QString audioCacheFolder; // cacheRoot/orv_caches/songs

    // From QStandardPaths (AppDataLocation, CacheLocation).
    static AppPaths standard();
    // Everything below one folder (tests, benchmarks).
    static AppPaths under(const QString &root);
};

} // namespace lumora
