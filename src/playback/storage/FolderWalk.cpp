/*
 * Walks folders and deletes single files without following links inside them. listFiles() suspends
 * between chunks, and deleteFileInside() checks each file afresh against a root that the caller
 * got from canonicalFolder().
 */
#include "playback/storage/FolderWalk.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>

#include <chrono>

#include <sys/stat.h>

namespace lumora {

QCoro::Task<> FolderWalk::yieldToEventLoop()
{
    // Anything may run before the coroutine resumes, so callers must recheck object lifetimes
    // afterwards.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

qint64 FolderWalk::changeTimeMs(const QFileInfo &file)
{
    struct stat st {};
    // lstat reads a link itself, not its target. A failure gives 0, which sorts as the oldest.
    if (::lstat(QFile::encodeName(file.filePath()).constData(), &st) != 0)
        return 0;
    return qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
}

QString FolderWalk::canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // isDir() follows links, so isSymLink() has to rule them out first.
    if (folder.isEmpty() || info.isSymLink() || !info.isDir())
        return {};
    return info.canonicalFilePath();
}

bool FolderWalk::isInside(const QString &canonicalRoot, const QString &path)
{
    if (canonicalRoot.isEmpty())
        return false;
    const QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty()) { // gone: judge by its folder
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (parent.isEmpty())
            return false;
        resolved = QDir(parent).filePath(info.fileName());
    }
    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    // The slash in the prefix keeps "/c/songs2/a" out of "/c/songs"; the size check rejects the
    // root itself.
    return resolved.startsWith(prefix) && resolved.size() > prefix.size();
}

QCoro::Task<QList<QFileInfo>> FolderWalk::listFiles(QString folder, bool recursive)
{
    QList<QFileInfo> files;
    if (canonicalFolder(folder).isEmpty())
        co_return files;

    const QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Paths keep the caller's spelling of the folder, which lets StorageManager::measure() sort
    // them by text prefix.
    QStringList pending{folder};
    int sinceYield = 0;
    while (!pending.isEmpty()) {
        const QString dir = pending.takeLast();
        const QFileInfoList entries = QDir(dir).entryInfoList(filters, QDir::Name);
        for (const QFileInfo &entry : entries) {
            // Must come before isDir(), which is true for a link to a folder.
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (recursive)
                    pending.append(entry.filePath());
            } else if (entry.isFile()) {
                files.append(entry);
            }
            if (++sinceYield >= chunkSize) {
                sinceYield = 0;
                co_await yieldToEventLoop();
            }
        }
    }
    co_return files;
}

QString FolderWalk::deleteFileInside(const QString &canonicalRoot, const QFileInfo &file)
{
    QFileInfo now(file.filePath());
    // exists() is false for a dangling link, so it needs its own test.
    if (!now.exists() && !now.isSymLink())
        return {};
    if (now.isSymLink() || !now.isFile())
        return QStringLiteral("not a regular file: ") + file.filePath();
    if (!isInside(canonicalRoot, now.filePath()))
        return QStringLiteral("outside ") + canonicalRoot + QStringLiteral(": ") + file.filePath();
    QFile f(now.filePath());
    // A file that vanished during the removal counts as deleted.
    if (!f.remove() && QFileInfo::exists(now.filePath()))
        return f.errorString() + QStringLiteral(": ") + file.filePath();
    return {};
}

} // namespace lumora
