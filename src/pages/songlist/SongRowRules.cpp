/*
 * Works out what one song row shows as plain values, with no widget involved. A list key is turned
 * into flags first; songRowFace then combines these with the song and the state of its row into
 * one face, taking its numbers from compactCount and its second line from songSubtitle. No state
 * is kept between calls.
 */
#include "pages/songlist/SongRowRules.h"

#include "core/Texts.h"
#include "server/ServerHelpers.h"

namespace lumora {

QString compactCount(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    if (n > 999999)
        return QString::number(double(n) / 1000000.0, 'f', 1) + QLatin1Char('m');
    return QString::number(double(n) / 1000.0, 'f', 1) + QLatin1Char('k');
}

SongRowListFlags SongRowListFlags::ofListKey(const QString &listKey)
{
    // Only the text before the first "=" decides, so "album=12" and "album" give the same flags.
    const QString kind = listKey.section(QLatin1Char('='), 0, 0);
    SongRowListFlags f;
    f.showStar = kind != QLatin1String("starred_music");
    f.isPlaylist = kind == QLatin1String("song_list");
    f.isArtistSongs = kind == QLatin1String("artist_song");
    f.isAlbum = kind == QLatin1String("album");
    f.isLocalMusic = kind == QLatin1String("local_music");
    return f;
}

QString songSubtitle(const QString &artist, const QString &album)
{
    // With one side empty, joining gives the other alone, without a dangling separator.
    if (isNullOrBlank(artist) || isNullOrBlank(album))
        return artist + album;
    return artist + QStringLiteral(" - ") + album;
}

SongRowFace songRowFace(const Song &song, const SongRowListFlags &flags, const SongRowState &state)
{
    SongRowFace face;
    face.unknownSize = song.size < 1;
    face.available = state.available;
    face.tappable = state.selectMode || state.available;
    face.showMore = !state.selectMode;
    face.checked = state.isSelected;

    // Album rows show the song's own track number, or 1 when it has none; other lists count from
    // the zero-based position, so position 0 shows "1".
    if (flags.isAlbum)
        face.numberText = compactCount(song.track.value_or(1));
    else
        face.numberText = compactCount(state.position + 1);
    // The order is the priority: a check box hides the playing mark, and that hides the disc
    // badge.
    if (state.selectMode)
        face.leading = SongRowFace::Leading::checkBox;
    else if (state.isPlaying && state.isCurrent)
        face.leading = SongRowFace::Leading::playing;
    else if (flags.isAlbum && song.discNumber.value_or(0) > 0) {
        face.leading = SongRowFace::Leading::discBadge;
        face.discText = compactCount(*song.discNumber);
    }
    // Being the current song wins over never having been played.
    face.numberColour = state.isCurrent        ? SongRowFace::NumberColour::accent
                        : song.playCount < 1   ? SongRowFace::NumberColour::fresh
                                               : SongRowFace::NumberColour::muted;

    const std::optional<LocalSongInfo> &local = song.localInfo;
    const bool cached = local && !isNullOrBlank(local->cachedFilePath);
    face.showHeart = song.starred.has_value() && flags.showStar;
    face.showCached = cached;
    if (face.unknownSize) {
        face.tags = {pickText("未知时长", "Unknown Duration")};
    } else {
        // The local file's suffix wins over the one in the song's data.
        if (!song.localFileSuffix.isEmpty())
            face.tags.append(song.localFileSuffix);
        else if (!isNullOrBlank(song.suffix))
            face.tags.append(*song.suffix);
        if (!flags.isLocalMusic)
            face.tags.append(QString::number(song.bitRate) + QLatin1Char('K'));
        if (local && !local->sizeText.isEmpty())
            face.tags.append(local->sizeText);
    }
    face.subtitle = songSubtitle(song.artist, song.album);
    return face;
}

} // namespace lumora
