#include "lyrics/LocalLibraryLyricStore.h"

#include "core/db/LocalLibraryQueries.h"

namespace lumora {

QCoro::Task<Result<std::optional<Song>>> LocalLibraryLyricStore::loadSongById(QString songId)
{
    co_return m_queries.loadSongById(songId);
}

QCoro::Task<Status> LocalLibraryLyricStore::saveLocalSongInfo(LocalSongInfo info)
{
    if (!m_queries.saveLocalSongInfo(info))
        co_return Failure::io(QStringLiteral("local_song write failed for ") + info.id);
    co_return Status();
}

QCoro::Task<Status> LocalLibraryLyricStore::saveLyricOffset(QString songId, qint64 offsetMs)
{
    // A record that knows only its offset: the write creates the row when
    // missing and leaves the song's other local columns as they are.
    LocalSongInfo info(songId);
    info.knownColumns = LocalSongInfo::LyricOffset;
    info.lyricOffset = offsetMs;
    if (!m_queries.saveLocalSongInfo(info))
        co_return Failure::io(QStringLiteral("local_song write failed for ") + songId);
    co_return Status();
}

} // namespace lumora
