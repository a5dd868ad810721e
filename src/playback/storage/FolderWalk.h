#pragma once

#include <QCoroTask>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace lumora {

// Listing and deleting below one folder for the storage housekeeping.
// Symbolic links are never followed, listed or deleted: Lumora writes none,
// so a link in a cache folder is someone else's and may point anywhere.
class FolderWalk {
public:
    // The files below `folder` (all descendants when `recursive`, else the
    // direct entries). Hands the event loop back between chunks of entries so
    // a large tree does not freeze the window. Empty when the folder is
    // missing or is itself a link.
    static QCoro::Task<QList<QFileInfo>> listFiles(QString folder, bool recursive = true);

    // The folder's canonical path when it exists as a real folder (not a
    // link); empty otherwise.
    static QString canonicalFolder(const QString &folder);

    // True when `path` lies strictly inside `canonicalRoot` once resolved.
    static bool isInside(const QString &canonicalRoot, const QString &path);

    // Deletes one regular file that lies inside `canonicalRoot`. A file that is
    // already gone counts as deleted. Gives an empty text, or why it failed.
    static QString deleteFileInside(const QString &canonicalRoot, const QFileInfo &file);

    // The file's status-change time in ms since the epoch (0 when it is gone),
    // without building a local QDateTime: sorting a large cache by age stays cheap.
    static qint64 changeTimeMs(const QFileInfo &file);

    // Hands the event loop back once (between chunks of a long job).
    static QCoro::Task<> yieldToEventLoop();

    // Entries handled between two returns to the event loop.
    static constexpr int chunkSize = 256;
};

} // namespace lumora
