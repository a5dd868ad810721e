/*
 * Converts an album to and from a database row and derives its sort keys. columnNames and toRow
 * are matched by position, while fromRow looks its columns up by name, so only writing depends on
 * the order. The sort keys are computed again on reading and not taken from the row. Code that
 * changes title or artist has to call fillSortKeys before toRow, or the old keys are written.
 */
#include "core/library/Album.h"

#include "core/library/DateTimeText.h"
#include "core/library/RowReader.h"
#include "core/library/SortKeys.h"

namespace lumora {

namespace {

using L = QLatin1StringView;

QString plain(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("null");
}

} // namespace

// Built on the first call and shared by later ones. A column added or moved here needs the same
// change at the same position in toRow.
const QStringList &Album::columnNames()
{
    static const QStringList names{
        QStringLiteral("_id"),          QStringLiteral("title"),
        QStringLiteral("artist"),       QStringLiteral("year"),
        QStringLiteral("cover_art_id"), QStringLiteral("duration"),
        QStringLiteral("create_time"),  QStringLiteral("artist_id"),
        QStringLiteral("song_count"),   QStringLiteral("cached_cover_art_path"),
        QStringLiteral("cached_cover_art_md5"), QStringLiteral("title_alpha"),
        QStringLiteral("artist_alpha"), QStringLiteral("sync_id"),
        QStringLiteral("album_artist"), QStringLiteral("album_artist_id")};
    return names;
}

Row Album::toRow() const
{
    // An invalid createTime is written as a null value, not as empty text.
    return Row(columnNames(),
               QVariantList{id, title, artist, optionalRowValue(year), coverArtId, qint64(duration),
                            createTime.isValid() ? QVariant(dateTimeToRowText(createTime)) : QVariant(), artistId,
                            qint64(songCount), optionalRowValue(cachedCoverArtPath), optionalRowValue(cachedCoverArtMd5), titleAlpha,
                            artistAlpha, optionalRowValue(syncId), optionalRowValue(albumArtist), optionalRowValue(albumArtistId)});
}

Album Album::fromRow(const Row &row, const QDateTime &now)
{
    const RowReader r(row, L("album"));
    Album a;
    a.id = r.textOr(L("_id"));
    a.title = r.textOr(L("title"));
    a.artist = r.textOr(L("artist"));
    a.albumArtist = r.text(L("album_artist"));
    // Only a year a date can carry; anything else is unknown.
    if (const auto year = r.integer(L("year")); year && *year > 0 && *year <= 9999)
        a.year = int(*year);
    a.coverArtId = r.textOr(L("cover_art_id"));
    a.duration = int(r.integerOr(L("duration"), 0));
    // Three sources in turn: the row's own time, a valid now, then the clock. Handing the same now
    // to many rows gives those without a readable time one common value.
    a.createTime = r.dateTime(L("create_time")).value_or(now.isValid() ? now : QDateTime::currentDateTime());
    a.artistId = r.textOr(L("artist_id"));
    a.albumArtistId = r.text(L("album_artist_id"));
    a.songCount = int(r.integerOr(L("song_count"), 0));
    a.cachedCoverArtPath = r.text(L("cached_cover_art_path"));
    a.cachedCoverArtMd5 = r.text(L("cached_cover_art_md5"));
    a.syncId = r.text(L("sync_id"));
    // Has to come after title and artist are read, since both keys are made from them.
    a.fillSortKeys();
    return a;
}

void Album::fillSortKeys()
{
    titleAlpha = nameSortKey(title);
    artistAlpha = nameSortKey(artist);
}

// Leaves out the album artist and its id, the cover's md5, the sort keys and syncId, so albums
// that differ only in those print alike.
QString Album::toString() const
{
    const QString created = createTime.isValid()
                                ? createTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                : QStringLiteral("null");
    return QStringLiteral("Album{id: ") + id + QStringLiteral(", title: ") + title + QStringLiteral(", artist: ")
           + artist + QStringLiteral(", year: ") + (year ? QString::number(*year) : QStringLiteral("null")) + QStringLiteral(", coverArtId: ")
           + coverArtId + QStringLiteral(", duration: ") + QString::number(duration)
           + QStringLiteral(", createdTime: ") + created + QStringLiteral(", artistId: ") + artistId
           + QStringLiteral(", songCount: ") + QString::number(songCount) + QStringLiteral(", cachedCoverArtPath: ")
           + plain(cachedCoverArtPath) + QStringLiteral("}");
}

} // namespace lumora
