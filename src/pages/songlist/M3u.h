#pragma once

#include "core/Result.h"
#include "core/library/Song.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumora {

struct M3uEntry {
    QString title;
    std::optional<QString> artist;
    std::optional<QString> path;
    bool operator==(const M3uEntry &) const = default;
};

struct M3uPlaylist {
    std::optional<QString> name;
    QList<M3uEntry> entries;
};

// Reads the forms other players write: a BOM, CRLF, "-1" or missing
// durations, plain path lists. Bytes that are not UTF-8 are a failure.
Result<M3uPlaylist> parseM3uText(const QByteArray &bytes);
Result<M3uPlaylist> parseM3u(const QString &filePath);

// "#EXTM3U", "#PLAYLIST:name", then per song its "#EXTINF" line and its
// server path. Line breaks in texts become blanks; a path that is an
// address (a stream URL carries the credentials) is left out.
QString buildM3uText(const QString &name, const QList<Song> &songs);
// Writes the text through a save file, so a failed write leaves no half file.
Status writeM3u(const QString &name, const QString &filePath, const QList<Song> &songs);
// The file name offered for a list name: no separators or control characters.
QString suggestedM3uFileName(const QString &name);

} // namespace lumora
