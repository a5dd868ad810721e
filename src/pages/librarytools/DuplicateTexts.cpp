/*
 * Holds the text logic of the duplicate pages apart from their widgets: the delete command for a
 * path, the range where a group's commands differ, and short labels. The functions keep no state.
 * The commands go through deleteCommandFor first and are then compared as a list.
 */
#include "pages/librarytools/DuplicateTexts.h"

#include "core/Texts.h"

#include <algorithm>

namespace lumora {

std::optional<QString> deleteCommandFor(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    QString quoted = path;
    // Inside single quotes a shell takes no escapes, so a quote must close the string, add an
    // escaped quote and open it again: a'b ends up as 'a'\''b'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QStringLiteral("rm -f -- '") + quoted + QLatin1Char('\'');
}

QList<HighlightSpan> commandDifferences(const QList<QString> &commands)
{
    QList<HighlightSpan> spans;
    if (commands.isEmpty())
        return spans;
    // The shortest length bounds both scans below, so the indexes stay inside every command. One
    // empty command makes it 0.
    qsizetype m = commands.first().size();
    for (const QString &c : commands)
        m = std::min(m, c.size());
    qsizetype p = 0;
    while (p < m && std::all_of(commands.begin(), commands.end(),
                                [&](const QString &c) { return c[p] == commands.first()[p]; }))
        ++p;
    qsizetype q = 0;
    const QString &first = commands.first();
    while (q < m && std::all_of(commands.begin(), commands.end(), [&](const QString &c) {
               return c[c.size() - 1 - q] == first[first.size() - 1 - q];
           }))
        ++q;
    // For "a1c" and "a22c" the shared start p and shared end q are both 1, which gives [1, 2) and
    // [1, 3). Equal commands make end 0, so the span is empty.
    for (const QString &c : commands) {
        const qsizetype n = c.size();
        const qsizetype end = n - q;
        spans.append(p < end ? HighlightSpan{p, end} : HighlightSpan{p, p});
    }
    return spans;
}

QString duplicateBadgeText(qsizetype songCount)
{
    return songCount >= 10 ? QStringLiteral("9+") : QString::number(songCount);
}

QString keepReasonText(DuplicateReason reason, int playlistCount)
{
    switch (reason) {
    case DuplicateReason::maxBitrate: return pickText("比特率较高", "Higher bitrate");
    case DuplicateReason::earliestReleaseDate: return pickText("发行时间较早", "Earlier release date");
    case DuplicateReason::loved: return pickText("已收藏", "Starred");
    case DuplicateReason::inPlaylist:
        return pickText("已加入", "Added to ") + QString::number(playlistCount) + pickText("个歌单", " playlists");
    case DuplicateReason::sameAlbumName: return pickText("与专辑名相同", "Same as album name");
    }
    return {};
}

QString titleAndAlbum(const QString &title, const QString &album)
{
    if (!title.isEmpty() && !album.isEmpty())
        return title + QStringLiteral(" - ") + album;
    return title.isEmpty() ? album : title;
}

} // namespace lumora
