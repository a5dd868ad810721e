#pragma once

#include "core/library/Song.h"

#include <QString>

namespace lumora {

// How a download's file is named. Nothing a server sends can place a file
// outside the download folder: separators and the other characters a file
// name may not hold become "_", a leading point too, and the name fits 255 bytes.
namespace DownloadFileNames {

// The task title of a song: the server's file name without its extension when
// its path has one after the first character, else "artist - title".
QString taskTitle(const Song &song);
// The suffix to save under: the song's own for an untranscoded download, else
// the transcoding format; letters and digits only (otherwise "mp3").
QString taskSuffix(const Song &song, bool origin, const QString &transcodeFormat);
// A title as a file name stem.
QString safeStem(const QString &title);
// The first "<stem>.<suffix>", "<stem> (2).<suffix>", ... in `folder` at which
// no file exists; the stem is cut (at a character boundary) so the whole name
// stays within 255 bytes.
QString uniqueDownloadPath(const QString &folder, const QString &title, const QString &suffix);

} // namespace DownloadFileNames

} // namespace lumora
