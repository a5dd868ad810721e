#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"
#include "pages/songlist/SongServices.h"

#include <QCoroTask>
#include <QStringList>

namespace lumora {

// Deletes the local files of songs (downloads and cached audio) and, on the
// servers that can, the songs themselves.
class LocalSongDeletion {
public:
    explicit LocalSongDeletion(SongServices services) : m_services(std::move(services)) {}

    // Only Jellyfin and Emby delete songs on the server.
    static bool serverCanDelete(ServerKind kind) { return kind == ServerKind::jellyfin || kind == ServerKind::emby; }
    // The folders whose files may be deleted: the music folder, the audio
    // cache and the download folder in use.
    QStringList allowedRoots() const;
    // Where a cached_file_path lies: inside the music folder unless absolute.
    QString resolveCachedPath(const QString &cachedFilePath) const;

    // True when every file is gone (and the server deleted, when asked).
    QCoro::Task<bool> deleteLocalSongs(QList<Song> songs, bool alsoFromServer);
    // The paths that stayed in the last run.
    const QStringList &keptFiles() const { return m_kept; }

private:
    // Deletes the file when it lies inside an allowed root; true when it is gone.
    bool removeFile(const QString &path);

    SongServices m_services;
    QStringList m_kept;
};

// "确定要删除本地文件: title？" or "确定要删除 N 个本地文件？".
QString deleteSongsQuestion(const QList<Song> &songs);

} // namespace lumora
