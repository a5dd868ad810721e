#pragma once

#include "server/LyricResult.h"

#include <QList>

namespace lumora {

// Which source answered a lyric search.
enum class ApiSource { custom, none, server };

// What fetchSongLyrics answers: the source and its lyrics (maybe none).
struct LyricSearchAnswer {
    ApiSource source = ApiSource::none;
    QList<LyricResult> results;
};

} // namespace lumora
