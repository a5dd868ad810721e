#include "server/sync/SongFolders.h"

#include "core/library/SortKeys.h"

namespace lumora {

namespace {

// Folder names sort with their numbers padded to this many digits.
constexpr int kFolderDigitPad = 5;

// The directory part by POSIX rules: without the last component, "." when
// there is none, "/" for a file at the root. Repeated separators collapse.
QStringList directoryLevels(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    QStringList levels;
    if (absolute)
        levels << QStringLiteral("/");
    levels << parts;
    if (levels.isEmpty())
        levels << QStringLiteral(".");
    return levels;
}

QString joinLevel(const QString &parent, const QString &level)
{
    if (parent.isEmpty())
        return level;
    if (parent.endsWith(QLatin1Char('/')))
        return parent + level;
    return parent + QLatin1Char('/') + level;
}

} // namespace

QList<MusicFolder> foldersOfSongPath(const QString &path)
{
    QList<MusicFolder> folders;
    if (path.isEmpty())
        return folders;
    QString previous;
    for (const QString &level : directoryLevels(path)) {
        MusicFolder folder;
        folder.id = joinLevel(previous, level);
        folder.folderName = level;
        folder.folderPath = folder.id;
        if (!previous.isEmpty())
            folder.parentId = previous;
        folder.folderNameAlpha = folderNameSortKey(level, kFolderDigitPad);
        previous = folder.id;
        folders << folder;
    }
    return folders;
}

} // namespace lumora
