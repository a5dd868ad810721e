#pragma once

#include "core/library/Song.h"

#include <optional>

namespace lumora::test {

// A song row for the lyric tests: its title from the id, the lyric as given.
inline Song lyricSongRow(const QString &id, std::optional<QString> lyric = {})
{
    Song s;
    s.id = id;
    s.title = QStringLiteral("Title ") + id;
    s.artist = QStringLiteral("Artist");
    s.album = QStringLiteral("Album");
    s.albumId = QStringLiteral("al");
    s.artistId = QStringLiteral("ar");
    s.lyric = std::move(lyric);
    return s;
}

} // namespace lumora::test
