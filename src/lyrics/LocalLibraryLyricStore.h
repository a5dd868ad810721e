#pragma once

#include "lyrics/LyricSongStore.h"

namespace lumora {

class LocalLibraryQueries;

// The lyric logic's view of the local library store.
class LocalLibraryLyricStore : public LyricSongStore {
public:
    explicit LocalLibraryLyricStore(LocalLibraryQueries &queries) : m_queries(queries) {}

    QCoro::Task<Result<std::optional<Song>>> loadSongById(QString songId) override;
    QCoro::Task<Status> saveLocalSongInfo(LocalSongInfo info) override;
    QCoro::Task<Status> saveLyricOffset(QString songId, qint64 offsetMs) override;

private:
    LocalLibraryQueries &m_queries;
};

} // namespace lumora
