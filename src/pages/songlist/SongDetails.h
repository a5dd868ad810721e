#pragma once

#include "core/Enums.h"
#include "core/Texts.h"
#include "core/library/Song.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumora {

// One row of the song details: its label, value and what a tap does.
struct SongDetailRow {
    enum class Tap { none, copyTitle, album, albumArtist, lyrics };
    QString label;
    QString value;
    Tap tap = Tap::none;
    char16_t icon = 0;
};

struct SongDetailSection {
    QString title;
    QList<SongDetailRow> rows;
};

// "01:15" for 75 seconds: whole minutes and the rest, two digits each.
QString formatDurationMinutes(int seconds);
// The shortest decimal that reads back the same, with ".0" for whole numbers.
QString shortestDecimal(double value);
// The sections the details page shows for a song (none: every value empty).
QList<SongDetailSection> songDetailSections(const std::optional<Song> &song, ServerKind kind);
// Whether the custom song-detail link applies.
bool hasCustomDetail(const std::optional<Song> &song, const QString &songDetailUrl);
// The custom link: the path with the "from,to" replacement, as "target=detail&path=...".
QString customDetailLink(const QString &songDetailUrl, const QString &pathRegex, const QString &path);

} // namespace lumora
