#pragma once

#include "core/library/MusicFolder.h"

#include <QList>
#include <QString>

namespace lumora {

// The folder levels of a song's server path, top first: "music/A/x.mp3"
// gives "music" (no parent) and "music/A" (parent "music"); a file at the
// top gives ".". Backslashes count as separators. Empty for an empty path.
// The last folder's id is the song's folder id.
QList<MusicFolder> foldersOfSongPath(const QString &path);

} // namespace lumora
