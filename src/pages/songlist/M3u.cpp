/*
 * Turns M3U text into a list of entries and a list of songs back into M3U text. Reading goes from
 * parseM3u through the bytes to parseM3uText, which walks the lines and carries one flag from an
 * info line to the path line after it. Writing goes from writeM3u through buildM3uText into a save
 * file. Failures come back as Result or Status values.
 */
#include "pages/songlist/M3u.h"

#include "core/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace lumora {

namespace {

// Backslashes are turned first so that Windows paths split too: "C:\Music\Sky.mp3" gives "Sky". A
// dot at position 0 is no extension, so ".hidden" stays whole.
QString fileTitleOf(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = p.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Splits at the first " - ", so "Ann - Sky - Live" gives artist "Ann" and title "Sky - Live".
// Without the separator the artist stays unset.
M3uEntry entryOfDisplay(const QString &display)
{
    M3uEntry e;
    const int dash = display.indexOf(QStringLiteral(" - "));
    if (dash >= 0) {
        e.artist = display.left(dash).trimmed();
        e.title = display.mid(dash + 3).trimmed();
    } else {
        e.title = display.trimmed();
    }
    return e;
}

QString oneLine(QString text)
{
    // The pair goes first; otherwise one CRLF would become two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool looksLikeAddress(const QString &path)
{
    // The "://" is required, so a drive path such as "C:/Music" is not taken for an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(path).hasMatch();
}

} // namespace

Result<M3uPlaylist> parseM3uText(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString runs it, so hasError() means something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure::malformed(QStringLiteral("不是 UTF-8 文本"));
    // With the mark left in, the first line would not start with '#' and would become a song.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    M3uPlaylist out;
    bool open = false; // the last entry line still waits for its path
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("#EXTINF"))) {
            // Skips "#EXTINF:". From "#EXTINF:215,Ann - Sky" the rest is "215,Ann - Sky"; the cut
            // is at the first comma, so later commas stay in the title.
            const QString rest = line.mid(8);
            const int comma = rest.indexOf(QLatin1Char(','));
            // The duration before the comma is not kept; a bad one is ignored.
            const QString display = comma >= 0 ? rest.mid(comma + 1) : QString();
            out.entries.append(entryOfDisplay(display));
            open = true;
            continue;
        }
        if (line.startsWith(QLatin1String("#PLAYLIST:"))) {
            out.name = line.mid(10);
            logDebug(QStringLiteral("m3u文件歌单名：") + *out.name);
            continue;
        }
        // Other tags leave the flag alone, so one may stand between an info line and its path.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (open) {
            // The flag is set just after an append, so last() exists here.
            out.entries.last().path = line;
            if (out.entries.last().title.isEmpty())
                out.entries.last().title = fileTitleOf(line);
            open = false;
        } else {
            M3uEntry e;
            e.title = fileTitleOf(line);
            e.path = line;
            out.entries.append(e);
        }
    }
    logDebug(QStringLiteral("共解析到%1首歌曲").arg(out.entries.size()));
    return out;
}

Result<M3uPlaylist> parseM3u(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Failure::io(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error is checked apart.
    if (file.error() != QFile::NoError)
        return Failure::io(file.errorString());
    return parseM3uText(bytes);
}

QString buildM3uText(const QString &name, const QList<Song> &songs)
{
    QStringList lines{QStringLiteral("#EXTM3U"), QStringLiteral("#PLAYLIST:") + oneLine(name)};
    for (const Song &song : songs) {
        // Artist and title go in by one arg() call, so a "%3" inside an artist is not replaced by
        // the title.
        lines.append(QStringLiteral("#EXTINF:%1,%2 - %3")
                         .arg(song.duration)
                         .arg(oneLine(song.artist), oneLine(song.title)));
        if (song.path && !song.path->isEmpty() && !looksLikeAddress(*song.path))
            lines.append(oneLine(*song.path));
    }
    return lines.join(QLatin1Char('\n'));
}

Status writeM3u(const QString &name, const QString &filePath, const QList<Song> &songs)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("导出歌单失败：") + file.errorString());
        return Failure::io(file.errorString());
    }
    const QByteArray bytes = buildM3uText(name, songs).toUtf8();
    // A short write skips commit(), and the save file then drops its temporary data and leaves an
    // existing target as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        logError(QStringLiteral("导出歌单失败：") + file.errorString());
        return Failure::io(file.errorString());
    }
    logInfo(QStringLiteral("歌单已导出到：") + filePath);
    return {};
}

QString suggestedM3uFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            QStringLiteral(":*?\"<>|").contains(c))
            out.append(QLatin1Char(' '));
        else
            out.append(c);
    }
    // Joins the blanks put in above: "AC/DC: Live" becomes "AC DC Live". A name of dots alone ends
    // up empty and falls back to "playlist".
    out = out.simplified();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    if (out.isEmpty())
        out = QStringLiteral("playlist");
    return out + QStringLiteral(".m3u8");
}

} // namespace lumora
