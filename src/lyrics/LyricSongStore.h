#pragma once

#include "core/Result.h"
#include "core/library/LocalSongInfo.h"
#include "core/library/Song.h"

#include <QCoroTask>

#include <optional>

namespace lumora {

// What the lyric logic reads and writes of the local library store.
class LyricSongStore {
public:
    virtual ~LyricSongStore() = default;
    // The song row with its local_song columns; nothing when there is no row.
    virtual QCoro::Task<Result<std::optional<Song>>> loadSongById(QString songId) = 0;
    // Inserts or replaces the song's local_song row (the columns it knows).
    virtual QCoro::Task<Status> saveLocalSongInfo(LocalSongInfo info) = 0;
    // Sets "lyric_offset" of the song's local_song row, creating the row when
    // the song has none (the song id bound, never spliced).
    virtual QCoro::Task<Status> saveLyricOffset(QString songId, qint64 offsetMs) = 0;
};

} // namespace lumora
