/*
 * Converts playlist entries to and from rows of song_list_relation, writing by position and
 * reading by name.
 */
#include "core/library/SongListRelation.h"

#include "core/library/RowReader.h"

namespace lumora {

const QStringList &SongListRelation::columnNames()
{
    // The value list in toRow() follows this order and must change with it.
    static const QStringList names{QStringLiteral("song_list_id"), QStringLiteral("song_list_name"),
                                   QStringLiteral("song_id"),      QStringLiteral("song_title"),
                                   QStringLiteral("list_index"),   QStringLiteral("remove_id")};
    return names;
}

Row SongListRelation::toRow() const
{
    return Row(columnNames(), QVariantList{songListId, songListName, songId, songTitle, qint64(listIndex), removeId});
}

SongListRelation SongListRelation::fromRow(const Row &row)
{
    using L = QLatin1StringView;
    const RowReader r(row, L("song_list_relation"));
    SongListRelation s;
    s.songListId = r.textOr(L("song_list_id"));
    s.songListName = r.textOr(L("song_list_name"));
    s.songId = r.textOr(L("song_id"));
    s.songTitle = r.textOr(L("song_title"));
    // An absent or unreadable index becomes 0, which cannot be told from a real first position.
    // Absent texts likewise become empty strings.
    s.listIndex = int(r.integerOr(L("list_index"), 0));
    s.removeId = r.textOr(L("remove_id"));
    return s;
}

} // namespace lumora
