#pragma once

#include "pages/loaders/PageLoaders.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// The shell command that deletes one file on the server, safe to paste:
// rm -f -- 'path', each ' written as '\''. Without -r a path naming a folder
// removes nothing inside it. A path with a control character (a line break
// included) could run more than one command once pasted: it gets none.
std::optional<QString> deleteCommandFor(const QString &path);

// Where the commands of one group differ: [start, end) of each command is
// highlighted; start == end when nothing is. Entries without a command count
// as empty, which highlights every other command whole.
struct HighlightSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};
QList<HighlightSpan> commandDifferences(const QList<QString> &commands);

// The group badge: the number of songs, "9+" from ten on.
QString duplicateBadgeText(qsizetype songCount);
QString keepReasonText(DuplicateReason reason, int playlistCount);
// Title and album joined by " - " when both are there, else whichever is.
QString titleAndAlbum(const QString &title, const QString &album);

} // namespace lumora
