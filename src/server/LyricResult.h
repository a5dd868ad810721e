#pragma once

#include <QString>

namespace lumora {

// One lyric found for a song.
struct LyricResult {
    QString title;
    QString artist;
    QString id;    // "" when the server gave none
    QString lyric; // LRC or plain text

    bool operator==(const LyricResult &) const = default;
};

} // namespace lumora
