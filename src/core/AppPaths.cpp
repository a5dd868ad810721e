/*
 * Derives the folders from two roots by joining text only; nothing is created or checked here.
 */
#include "core/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace lumora {

namespace {
AppPaths fill(const QString &support, const QString &cache)
{
    AppPaths p;
    p.supportDir = support;
    p.cacheRoot = cache;
    // Logs use the orv_caches name below the support folder, not the cache root, so emptying the
    // cache location leaves them.
    p.logFolder = QDir(support).filePath(QStringLiteral("orv_caches/logs"));
    p.musicFolder = QDir(support).filePath(QStringLiteral("songs"));
    p.audioCacheFolder = QDir(cache).filePath(QStringLiteral("orv_caches/songs"));
    return p;
}
} // namespace

AppPaths AppPaths::standard()
{
    // The per-user cache folder, not the shared temporary directory.
    return fill(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

AppPaths AppPaths::under(const QString &root)
{
    // With root /tmp/t, music is /tmp/t/data/songs and cached audio /tmp/t/cache/orv_caches/songs.
    return fill(QDir(root).filePath(QStringLiteral("data")), QDir(root).filePath(QStringLiteral("cache")));
}

} // namespace lumora
