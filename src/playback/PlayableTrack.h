#pragma once

#include "core/Enums.h"
#include "playback/controls/MediaItem.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>
#include <utility>

namespace lumora {

struct Song;
struct StreamContext;

// One item of the play queue, built from a song record; never saved as such.
struct PlayableTrack {
    QString id;
    QString title;
    QString artist;
    QString artistId;
    QString album;
    QString albumId;
    QImage coverImage;                     // null until the controller sets it
    std::optional<QString> coverReference; // the cover file the image came from
    std::optional<QString> coverAddress;
    std::optional<QList<QRgb>> coverPalette;
    qint64 durationSeconds = 0;
    QString suffix = QStringLiteral("mp3");
    std::optional<int> year; // none when unknown
    bool starred = false;
    std::optional<QString> lyricText;
    std::optional<std::pair<QString, QString>> parsedLyrics; // main text, translation text
    qint64 lyricOffset = 0;                                  // milliseconds
    qint64 size = 0;                                         // bytes
    QString path;
    std::optional<QString> cachedFilePath; // relative to the music folder
    double albumGain = 0;
    double trackGain = 0;

    // From a song record and its local info; the cover fields and the parsed
    // lyrics stay empty.
    static PlayableTrack fromSong(const Song &song);

    // The file that caches (or holds the download of) this track; first match:
    // the downloaded file when it exists, the cached file under the song's own
    // suffix when it exists, that name when the suffix is the transcoding
    // format, the cached file under the transcoding format when it exists,
    // else the name for the quality it will stream at.
    QString cachePath(const StreamContext &context) const;
    // The server's stream address at chooseStreamQuality(suffix).
    QString streamUrl(const StreamContext &context) const;
    // The desktop media controls' item; its art is the cover file in our own
    // cache, never the cover address (that carries the server login).
    MediaItem toMediaItem() const;

    bool operator==(const PlayableTrack &other) const;
    bool operator!=(const PlayableTrack &other) const { return !(*this == other); }
};

// m4a always streams untranscoded; ape and dsf are transcoded even when the
// configured quality is the original.
AudioQuality chooseStreamQuality(const PlayableTrack &track, const QString &suffix, const StreamContext &context);

// A song id or suffix as a file-name part: letters, digits, "-" and "_" stay,
// everything else (".", "/", "\\", ":" ...) is percent-encoded, so no name
// from the server can leave the cache folder and the id can still be read back.
QString safeFileComponent(const QString &text);

} // namespace lumora
