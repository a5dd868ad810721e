/*
 * Turns library song records into queue entries and works out, from a StreamContext, where an
 * entry's audio lies on disk and which address it streams from. fromSong copies the record's
 * values, so a later change to the record reaches the queue through a new conversion. cachePath
 * and streamUrl both ask chooseStreamQuality, which keeps the fallback file name in step with the
 * quality that is requested.
 */
#include "playback/PlayableTrack.h"
#include "server/ServerHelpers.h"

namespace lumora {

// Covers the whole struct, so a field added to PlayableTrack has to be added here too. QImage
// compares pixel contents, which can be costly for equal covers that do not share their data.
bool PlayableTrack::operator==(const PlayableTrack &o) const
{
    return id == o.id && title == o.title && artist == o.artist && artistId == o.artistId && album == o.album
           && albumId == o.albumId && coverImage == o.coverImage && coverReference == o.coverReference
           && coverAddress == o.coverAddress && coverPalette == o.coverPalette
           && durationSeconds == o.durationSeconds && suffix == o.suffix && year == o.year && starred == o.starred
           && lyricText == o.lyricText && parsedLyrics == o.parsedLyrics && lyricOffset == o.lyricOffset
           && size == o.size && path == o.path && cachedFilePath == o.cachedFilePath && albumGain == o.albumGain
           && trackGain == o.trackGain;
}

} // namespace lumora

#include "core/library/Song.h"
#include "playback/StreamContext.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lumora {

PlayableTrack PlayableTrack::fromSong(const Song &song)
{
    PlayableTrack t;
    t.id = song.id;
    t.title = song.title;
    t.artist = song.artist;
    t.artistId = song.artistId;
    t.album = song.album;
    t.albumId = song.albumId;
    t.durationSeconds = song.duration;
    // A missing or empty suffix becomes mp3, because cachePath builds file names from it.
    t.suffix = song.suffix && !song.suffix->isEmpty() ? *song.suffix : QStringLiteral("mp3");
    t.year = song.year;
    t.starred = song.starred.has_value();
    // Lyrics saved locally win over the record's own text; a null or blank saved text falls back
    // to song.lyric.
    const std::optional<QString> saved = song.localInfo ? song.localInfo->savedLyrics : std::nullopt;
    t.lyricText = !isNullOrBlank(saved) ? saved : song.lyric;
    t.size = song.size;
    t.path = song.path.value_or(QString());
    if (song.localInfo)
        t.cachedFilePath = song.localInfo->cachedFilePath;
    t.albumGain = song.albumGain;
    t.trackGain = song.trackGain;
    return t;
}

QString safeFileComponent(const QString &text)
{
    // QUrl leaves dots and tildes alone unless told otherwise, hence the third argument: "a/b.c"
    // becomes "a%2Fb%2Ec". The result is plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), ".~"));
}

AudioQuality chooseStreamQuality(const PlayableTrack &, const QString &suffix, const StreamContext &context)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("m4a"))
        return AudioQuality::origin;
    // Only mobile is singled out, so NetworkKind::none takes the Wi-Fi setting as well.
    const AudioQuality configured =
        context.network == NetworkKind::mobile ? context.mobileQuality : context.wifiQuality;
    // Suffix "DSF" with the original quality configured gives standard; another configured quality
    // is kept as it is.
    if (configured == AudioQuality::origin && (s == QLatin1String("ape") || s == QLatin1String("dsf")))
        return AudioQuality::standard;
    return configured;
}

QString PlayableTrack::cachePath(const StreamContext &context) const
{
    // A downloaded file, only when the stored relative path stays inside the music folder.
    if (cachedFilePath && !cachedFilePath->isEmpty() && !context.musicFolder.isEmpty()) {
        const QString root = QDir::cleanPath(context.musicFolder);
        // cleanPath resolves ".." before the prefix test, and the slash added there keeps
        // /music2/x from passing as a child of /music.
        const QString candidate = QDir::cleanPath(QDir(root).filePath(*cachedFilePath));
        if (candidate.startsWith(root + QLatin1Char('/')) && QFileInfo(candidate).isFile())
            return candidate;
    }
    const QDir dir(context.audioCacheFolder);
    const QString name = safeFileComponent(id);
    const QString a = dir.filePath(name + QLatin1Char('.') + safeFileComponent(suffix));
    if (QFileInfo::exists(a))
        return a;
    const QString f = context.transcodeFormat.isEmpty() ? QStringLiteral("mp3") : context.transcodeFormat;
    if (suffix == f)
        return a;
    const QString b = dir.filePath(name + QLatin1Char('.') + safeFileComponent(f));
    if (QFileInfo::exists(b))
        return b;
    // With suffix flac, format mp3 and neither file present, the original quality gives the .flac
    // name and another quality the .mp3 name.
    return chooseStreamQuality(*this, suffix, context) == AudioQuality::origin ? a : b;
}

QString PlayableTrack::streamUrl(const StreamContext &context) const
{
    if (!context.streamUrlFor)
        return {};
    return context.streamUrlFor(id, chooseStreamQuality(*this, suffix, context));
}

MediaItem PlayableTrack::toMediaItem() const
{
    MediaItem item;
    item.id = id;
    item.title = title;
    item.album = album;
    item.artist = artist;
    item.duration = std::chrono::seconds(durationSeconds);
    // Only the cover file in our own image cache: the cover address holds the
    // server login in its query.
    if (coverReference && QFileInfo(*coverReference).isFile())
        item.artUri = QUrl::fromLocalFile(QFileInfo(*coverReference).absoluteFilePath()).toString();
    item.playable = true;
    item.extras.insert(QStringLiteral("starred"), starred);
    return item;
}

} // namespace lumora
