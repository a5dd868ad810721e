/*
 * Converts playlists to and from rows of song_list. toRow() pairs its values with columnNames() by
 * position, while fromRow() looks columns up by name and fills gaps with defaults. The songs
 * member takes no part in either direction.
 */
#include "core/library/SongList.h"

#include "core/library/DateTimeText.h"
#include "core/library/RowReader.h"

namespace lumora {

SongList::SongList(QDateTime createTime_, QString id_, QString name_, QString owner_, QDateTime updateTime_,
                   int songCount_, int duration_, bool isPublic_, std::optional<QString> syncId_)
    : id(std::move(id_)), name(std::move(name_)), songCount(songCount_), duration(duration_), isPublic(isPublic_),
      owner(std::move(owner_)), createTime(std::move(createTime_)), updateTime(std::move(updateTime_)),
      syncId(std::move(syncId_))
{
}

const QStringList &SongList::columnNames()
{
    // toRow() lists its values in this order; change both together.
    static const QStringList names{QStringLiteral("_id"),         QStringLiteral("name"),
                                   QStringLiteral("songCount"),   QStringLiteral("duration"),
                                   QStringLiteral("public"),      QStringLiteral("owner"),
                                   QStringLiteral("create_time"), QStringLiteral("update_time"),
                                   QStringLiteral("sync_id")};
    return names;
}

Row SongList::toRow() const
{
    // An invalid date is stored as null, which fromRow() later replaces by its fallback time, so
    // it does not come back as invalid.
    auto date = [](const QDateTime &d) { return d.isValid() ? QVariant(dateTimeToRowText(d)) : QVariant(); };
    return Row(columnNames(), QVariantList{id, name, qint64(songCount), qint64(duration), qint64(isPublic ? 1 : 0),
                                           owner, date(createTime), date(updateTime),
                                           syncId ? QVariant(*syncId) : QVariant()});
}

SongList SongList::fromRow(const Row &row, const QDateTime &now)
{
    using L = QLatin1StringView;
    const RowReader r(row, L("song_list"));
    // Taken once, so a row lacking both dates gets the same instant for creation and update.
    const QDateTime fallback = now.isValid() ? now : QDateTime::currentDateTime();
    SongList l;
    l.id = r.textOr(L("_id"));
    l.name = r.textOr(L("name"));
    l.songCount = int(r.integerOr(L("songCount"), 0));
    l.duration = int(r.integerOr(L("duration"), 0));
    // Compares the optional itself: an absent value, 0 or 2 all give false, although a
    // default-constructed list is public.
    l.isPublic = r.integer(L("public")) == 1;
    l.owner = r.textOr(L("owner"));
    l.createTime = r.dateTime(L("create_time")).value_or(fallback);
    l.updateTime = r.dateTime(L("update_time")).value_or(fallback);
    l.syncId = r.text(L("sync_id"));
    return l;
}

} // namespace lumora
