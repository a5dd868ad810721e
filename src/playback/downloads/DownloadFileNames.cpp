/*
 * Builds the title, suffix and final path of a downloaded file. taskTitle and taskSuffix derive
 * names from a song; uniqueDownloadPath cleans both again, fits them into the length limit and
 * counts up until the name is free.
 */
#include "playback/downloads/DownloadFileNames.h"

#include "playback/controls/MediaItem.h"

#include <QDir>
#include <QFileInfo>

namespace lumora::DownloadFileNames {

namespace {
// Counted in UTF-8 bytes, not characters, as common Linux file systems do.
constexpr qsizetype maxNameBytes = 255;

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

// Only 1 to 16 ASCII letters or digits pass, so a suffix cannot bring in a dot or a path
// separator.
bool isPlainSuffix(const QString &suffix)
{
    if (suffix.isEmpty() || suffix.size() > 16)
        return false;
    for (QChar c : suffix)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            return false;
    return true;
}

// The longest start of `text` whose UTF-8 form fits `bytes`, never splitting
// a surrogate pair.
QString cutToBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const qsizetype size = text.mid(i, len).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        i += len;
    }
    return text.left(i);
}
} // namespace

// Takes the file name from the song's path, so "a/b/Song.flac" gives "Song". A blank path, one
// without a folder part or an empty stem falls back to artist and title.
QString taskTitle(const Song &song)
{
    const QString path = song.path.value_or(QString());
    if (!path.trimmed().isEmpty()) {
        qsizetype sep = path.lastIndexOf(QLatin1Char('/'));
        if (sep < 0)
            sep = path.lastIndexOf(QLatin1Char('\\'));
        if (sep > 0) {
            const QString name = path.mid(sep + 1);
            const QString stem = name.section(QLatin1Char('.'), 0, 0);
            if (!stem.isEmpty())
                return stem;
        }
    }
    return joinTitleArtist(song.artist, song.title);
}

// The song's own suffix counts only for an original download; otherwise the transcode format is
// used, and mp3 when that is not plain.
QString taskSuffix(const Song &song, bool origin, const QString &transcodeFormat)
{
    if (origin && song.suffix && isPlainSuffix(*song.suffix))
        return *song.suffix;
    return isPlainSuffix(transcodeFormat) ? transcodeFormat : QStringLiteral("mp3");
}

// Replaces each forbidden character by one underscore: "a/b: c?" becomes "a_b_ c_".
QString safeStem(const QString &title)
{
    QString stem;
    stem.reserve(title.size());
    for (QChar c : title)
        stem.append(isForbidden(c) ? QLatin1Char('_') : c);
    if (stem.startsWith(QLatin1Char('.')))
        stem[0] = QLatin1Char('_'); // no hidden file, no "." or ".."
    if (stem.trimmed().isEmpty())
        stem = QStringLiteral("_");
    return stem;
}

QString uniqueDownloadPath(const QString &folder, const QString &title, const QString &suffix)
{
    const QString safeSuffix = isPlainSuffix(suffix) ? suffix : QStringLiteral("mp3");
    const QString stem = safeStem(title);
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString counter = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString tail = counter + QLatin1Char('.') + safeSuffix;
        // The tail is kept whole and the stem gives way: " (2).mp3" takes 8 bytes and leaves 247,
        // room for 82 characters of three bytes each.
        const QString name = cutToBytes(stem, maxNameBytes - tail.toUtf8().size()) + tail;
        const QString path = dir.filePath(name);
        // exists follows links and is false for a dangling one, so links are tested separately and
        // their names count as taken.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

} // namespace lumora::DownloadFileNames
