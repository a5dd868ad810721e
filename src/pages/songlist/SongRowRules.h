#pragma once

#include "core/library/Song.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace lumora {

// "999", "1.0k", "1.2m": the short form of a count.
QString compactCount(qint64 n);

// The flags a list gives its rows (from its key).
struct SongRowListFlags {
    bool showStar = true;
    bool isPlaylist = false;
    bool isArtistSongs = false;
    bool isAlbum = false;
    bool isLocalMusic = false;

    // The list key is the kind before any "=".
    static SongRowListFlags ofListKey(const QString &listKey);
};

// What one row draws, worked out without a window.
struct SongRowFace {
    enum class Leading { number, checkBox, playing, discBadge };

    Leading leading = Leading::number;
    QString numberText;
    QString discText; // badge of the disc number (album lists)
    bool checked = false;
    bool unknownSize = false; // orange accents and the single "unknown duration" tag
    bool showHeart = false;
    bool showCached = false;
    QStringList tags;
    QString subtitle;
    bool available = true;
    bool tappable = true;
    bool showMore = true;

    enum class NumberColour { accent, fresh, muted };
    NumberColour numberColour = NumberColour::muted;
};

struct SongRowState {
    int position = 0;
    bool isCurrent = false;
    bool isPlaying = false;
    bool isSelected = false;
    bool selectMode = false;
    bool available = true;
};

SongRowFace songRowFace(const Song &song, const SongRowListFlags &flags, const SongRowState &state);

// "artist - album", or the one that is not blank.
QString songSubtitle(const QString &artist, const QString &album);

inline constexpr QRgb kUnknownSizeOrange = 0xFFFF9800;
inline constexpr QRgb kFreshGreen = 0xFF4CAF50;
inline constexpr QRgb kHeartRed = 0xFFF44336;
inline constexpr QRgb kUnavailableGrey = 0xFF9E9E9E;

} // namespace lumora
