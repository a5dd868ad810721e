/*
 * Moves songs between database rows, JSON and the Song struct. toRow() writes values in the order
 * of columnNames(), and toJson() builds on that row. Reading goes the other way: fromRow() and
 * readStatement() turn column names into positions in a ReadCache, then both hand over to read(),
 * which fills the members by position. Sort keys are not taken from stored columns; they are
 * derived again while reading.
 */
#include "core/library/Song.h"

#include "core/library/DateTimeText.h"
#include "core/library/RowReader.h"
#include "core/library/SortKeys.h"
#include "core/library/TextInterner.h"

#include <QJsonValue>

namespace lumora {

namespace {

// Keeps an absent number apart from a stored 0: a song without a track stays nullopt, while track
// 0 gives 0.
std::optional<int> optInt(const std::optional<qint64> &v)
{
    if (!v)
        return std::nullopt;
    return int(*v);
}

using L = QLatin1StringView;

} // namespace

const QStringList &Song::columnNames()
{
    // Built once on the first call and then shared by reference. The order is a contract with
    // toRow(), which supplies its values by position.
    static const QStringList names = [] {
        QStringList n;
        for (const char *c :
             {"_id",          "title",          "album",          "artist",        "album_artist",
              "disc_number",  "disc_subtitle",  "track",          "year",          "cover_art_id",
              "size",         "content_type",   "suffix",         "starred",       "duration",
              "bit_rate",     "path",           "play_count",     "create_time",   "album_id",
              "artist_id",    "album_artist_id", "type",          "last_play_time", "lyric",
              "rating",       "title_alpha",    "artist_alpha",   "album_alpha",   "sync_id",
              "album_peak",   "track_peak",     "album_gain",     "track_gain",    "folder_id",
              "media_source_id"})
            n.append(QString::fromLatin1(c));
        return n;
    }();
    return names;
}

Row Song::toRow() const
{
    // Value n must belong to name n of columnNames(); title_alpha, for example, is the 27th in
    // both. A new column has to go into both lists at the same place, or the values after it shift
    // to wrong names.
    QVariantList v;
    v.reserve(36);
    // Plain int members are widened to qint64, the type that size already has.
    v << id << title << album << artist << optionalRowValue(albumArtist) << optionalRowValue(discNumber) << optionalRowValue(discSubtitle) << optionalRowValue(track)
      << optionalRowValue(year) << optionalRowValue(coverArtId) << QVariant(size) << optionalRowValue(contentType) << optionalRowValue(suffix)
      << dateTimeToRowValue(starred) << QVariant(qint64(duration)) << QVariant(qint64(bitRate)) << optionalRowValue(path)
      << QVariant(qint64(playCount)) << dateTimeToRowValue(createTime) << albumId << artistId << optionalRowValue(albumArtistId)
      << type << dateTimeToRowValue(lastPlayTime) << optionalRowValue(lyric) << QVariant(qint64(rating)) << titleAlpha
      << artistAlpha << albumAlpha << optionalRowValue(syncId) << albumPeak << trackPeak << albumGain << trackGain
      << optionalRowValue(folderId) << optionalRowValue(mediaSourceId);
    return Row(columnNames(), v);
}

OrderedJson Song::toJson() const
{
    const Row row = toRow();
    OrderedJson json;
    for (int i = 0; i < row.size(); ++i) {
        const QVariant &v = row.valueAt(i);
        // A null value becomes an explicit JSON null, so the key of a column appears even when the
        // song has no value for it.
        json.add(row.columnAt(i), v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(v));
    }
    auto nullable = [](const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    // These two keys are written even without localInfo, then as null, so the set of keys does not
    // depend on local data.
    json.add(QStringLiteral("cached_file_path"),
             localInfo ? nullable(localInfo->cachedFilePath) : QJsonValue(QJsonValue::Null));
    json.add(QStringLiteral("recommend_date"), localInfo ? nullable(localInfo->recommendDate) : QJsonValue(QJsonValue::Null));
    return json;
}

namespace {

// Indexed by ReadCache::Field, so names and enum values must stay in the same order. A name left
// out would shift the following fields to wrong columns without a compile error. title_alpha,
// artist_alpha and album_alpha are missing on purpose, because read() derives them.
const char *const kFieldColumns[Song::ReadCache::FieldCount] = {
    "_id", "title", "album", "artist", "album_artist", "disc_number", "disc_subtitle", "track", "year",
    "cover_art_id", "size", "content_type", "suffix", "starred", "duration", "bit_rate", "path", "play_count",
    "create_time", "album_id", "artist_id", "album_artist_id", "type", "last_play_time", "lyric", "rating",
    "sync_id", "album_peak", "track_peak", "album_gain", "track_gain", "folder_id", "media_source_id", "remove_id"};

// The order in which LocalSongInfo::fromReader() receives the positions. The length 6 is repeated
// in ReadCache::local and in the loop of resolve().
const char *const kLocalColumns[6] = {"cached_file_path", "recommend_date", "last_queue_order",
                                      "lyric_offset", "saved_lyrics", "last_play_progress"};

} // namespace

// One reader is enough for both groups of columns: the song and local_song readers look at the
// same joined row and differ only in the table name used for warnings. A column that is not in the
// row gets a negative position and later reads as absent.
void Song::ReadCache::resolve(const RowReader &reader)
{
    for (int f = 0; f < FieldCount; ++f)
        at[f] = reader.indexOf(L(kFieldColumns[f]));
    for (int i = 0; i < 6; ++i)
        local[i] = reader.indexOf(L(kLocalColumns[i]));
    resolved = true;
}

Song Song::fromRow(const Row &row)
{
    const RowReader song(row, L("song"));
    // A fresh cache for each row, since two rows need not have the same columns. No interner is
    // passed, so texts are not shared on this path.
    ReadCache columns;
    columns.resolve(song);
    Song s;
    read(s, song, RowReader(row, L("local_song")), columns, nullptr);
    return s;
}

Song Song::fromStatement(const Statement &statement, ReadCache &cache)
{
    Song s;
    readStatement(s, statement, cache);
    return s;
}

// The positions are looked up on the first row and reused for the following ones. A cache
// therefore belongs to one statement: with another column order its positions would point at wrong
// values. The caller sets cache.interner; null means no sharing.
void Song::readStatement(Song &into, const Statement &statement, ReadCache &cache)
{
    const RowReader song(statement, L("song"));
    if (!cache.resolved)
        cache.resolve(song);
    read(into, song, RowReader(statement, L("local_song")), cache, cache.interner);
}

// Expects a default-constructed song. removeId and localInfo are assigned only when the row has
// them, so values left from an earlier song would survive.
void Song::read(Song &s, const RowReader &r, const RowReader &local, const ReadCache &c, TextInterner *interner)
{
    using F = ReadCache;
    // The name is needed only for the warning about a bad value; the read itself goes by position.
    auto name = [](int f) { return L(kFieldColumns[f]); };
    auto integer = [&](int f) { return r.integerAt(c.at[f], name(f)); };
    auto real = [&](int f) { return r.realAt(c.at[f], name(f)).value_or(0.0); };
    auto date = [&](int f) { return r.dateTimeAt(c.at[f], name(f)); };
    s.id = r.textAt(c.at[F::Id]).value_or(QString());
    s.title = r.textAt(c.at[F::Title]).value_or(QString());
    // The name sort key is fetched together with the text, so a shared album or artist name need
    // not be converted again for each song.
    s.album = r.sharedTextAt(c.at[F::Album], interner, &s.albumAlpha).value_or(QString());
    s.artist = r.sharedTextAt(c.at[F::Artist], interner, &s.artistAlpha).value_or(QString());
    s.albumArtist = r.sharedTextAt(c.at[F::AlbumArtist], interner);
    s.discNumber = optInt(integer(F::DiscNumber));
    s.discSubtitle = r.textAt(c.at[F::DiscSubtitle]);
    s.track = optInt(integer(F::Track));
    s.year = optInt(integer(F::Year));
    s.coverArtId = r.textAt(c.at[F::CoverArtId]);
    s.size = integer(F::Size).value_or(0);
    s.contentType = r.sharedTextAt(c.at[F::ContentType], interner);
    s.suffix = r.sharedTextAt(c.at[F::Suffix], interner);
    s.starred = date(F::Starred);
    s.duration = int(integer(F::Duration).value_or(0));
    s.bitRate = int(integer(F::BitRate).value_or(0));
    s.path = r.textAt(c.at[F::Path]);
    s.playCount = int(integer(F::PlayCount).value_or(0));
    s.createTime = date(F::CreateTime);
    s.albumId = r.textAt(c.at[F::AlbumId]).value_or(QString());
    s.artistId = r.textAt(c.at[F::ArtistId]).value_or(QString());
    s.albumArtistId = r.textAt(c.at[F::AlbumArtistId]);
    s.type = r.sharedTextAt(c.at[F::Type], interner).value_or(QString());
    s.lastPlayTime = date(F::LastPlayTime);
    s.lyric = r.textAt(c.at[F::Lyric]);
    s.rating = int(integer(F::Rating).value_or(0));
    s.syncId = r.sharedTextAt(c.at[F::SyncId], interner);
    s.albumPeak = real(F::AlbumPeak);
    s.trackPeak = real(F::TrackPeak);
    s.albumGain = real(F::AlbumGain);
    s.trackGain = real(F::TrackGain);
    s.folderId = r.sharedTextAt(c.at[F::FolderId], interner);
    s.mediaSourceId = r.textAt(c.at[F::MediaSourceId]);
    // Only a select joined with the playlist relation has this column; other reads leave removeId
    // empty.
    if (c.at[F::RemoveId] >= 0)
        s.removeId = r.textAt(c.at[F::RemoveId]);

    // Has to follow the reading of s.id, which is passed on here. Info without known columns or
    // without content is dropped, so localInfo being set means there is local data.
    LocalSongInfo info = LocalSongInfo::fromReader(local, s.id, c.local);
    if (info.knownColumns != 0 && !info.isBlank())
        s.localInfo = std::move(info);

    // The artist and album keys came with their texts.
    s.titleAlpha = songTitleSortKey(s.title);
}

// For songs whose texts were set by hand; call it again after changing title, artist or album.
// Only the title pads its digits: "Track 7" becomes "track 0000000007", while an album "Track 7"
// becomes "track 7".
void Song::fillSortLetters()
{
    titleAlpha = songTitleSortKey(title);
    artistAlpha = nameSortKey(artist);
    albumAlpha = nameSortKey(album);
}

} // namespace lumora
