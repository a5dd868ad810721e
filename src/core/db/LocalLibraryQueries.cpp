/*
 * Reads and writes songs, their local_song rows and the playlist relations through one SQLite
 * handle. Song reads pass their SQL, usually built on songSelect(), to readSongs(), which turns
 * rows into records. Full reads in an order that can be sorted in memory are kept in m_songCache
 * under the database's change stamp, so later reads and searches reuse them until something is
 * written. Writes of several rows share one transaction, and long id lists are cut into chunks
 * that fit SQLite's parameter limit. On a closed database reads come back empty or zero.
 */
#include "core/db/LocalLibraryQueries.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/SongCache.h"
#include "core/db/Transaction.h"
#include "core/db/WriteBatch.h"
#include "core/library/DateTimeText.h"
#include "core/library/SortKeys.h"
#include "core/library/TextInterner.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace lumora {

namespace {

// Three gives "?,?,?" for an IN list or a VALUES clause, and zero gives an empty text. Two
// characters per mark cover the 2n-1 that are needed.
QString placeholders(qsizetype n)
{
    QString out;
    out.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            out.append(QLatin1Char(','));
        out.append(QLatin1Char('?'));
    }
    return out;
}

void logQueryFailure(const Statement &s)
{
    logError(QStringLiteral("数据库操作失败：") + s.error());
}

QVariantList toVariants(const QStringList &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.append(s);
    return out;
}

// create_time DESC as SQLite orders it: nulls last, then by the ISO text.
bool newerFirst(const Song &a, const Song &b)
{
    // Exactly one of the two has a time here, and that one goes first.
    if (a.createTime.has_value() != b.createTime.has_value())
        return a.createTime.has_value();
    // Two songs without a time count as equal; answering true both ways round would break the
    // strict ordering that std::stable_sort requires.
    if (!a.createTime)
        return false;
    return *a.createTime > *b.createTime;
}

} // namespace

// The database is held by reference and must outlive this object. An empty serverKind function and
// a null clock are both allowed: serverKind() and now() supply the defaults.
LocalLibraryQueries::LocalLibraryQueries(Database &db, std::function<ServerKind()> serverKind, const Clock *clock)
    : m_db(db), m_serverKind(std::move(serverKind)), m_clock(clock)
{
}

QDateTime LocalLibraryQueries::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTime();
}

// Asks the function afresh on each call, so a changed answer is seen at once; without a function
// the kind is subsonic.
ServerKind LocalLibraryQueries::serverKind() const
{
    return m_serverKind ? m_serverKind() : ServerKind::subsonic;
}

bool LocalLibraryQueries::isOpen() const
{
    return m_db.isOpen();
}

// The fragments name the alias s, so a query that uses one must call the song table s. The switch
// has no default, which lets a compiler warn about a sort type without a case. The random type is
// not shuffled here but reads newest first.
QString LocalLibraryQueries::songOrderBy(SortType sortType)
{
    switch (sortType) {
    case SortType::addTimeAsc: return QStringLiteral("s.create_time ASC");
    case SortType::addTimeDesc: return QStringLiteral("s.create_time DESC");
    case SortType::nameAsc: return QStringLiteral("s.title_alpha ASC");
    case SortType::nameDesc: return QStringLiteral("s.title_alpha DESC");
    case SortType::artistAsc: return QStringLiteral("s.artist_alpha ASC");
    case SortType::artistDesc: return QStringLiteral("s.artist_alpha DESC");
    case SortType::random: return QStringLiteral("s.create_time DESC");
    case SortType::albumAsc: return QStringLiteral("s.album_alpha ASC");
    case SortType::albumDesc: return QStringLiteral("s.album_alpha DESC");
    case SortType::starTimeAsc: return QStringLiteral("s.starred ASC");
    case SortType::starTimeDesc: return QStringLiteral("s.starred DESC");
    // By release year, as albums sort, an unknown year after every known
    // one either way; the add time breaks ties.
    case SortType::publishTimeAsc: return QStringLiteral("s.year IS NULL, s.year ASC, s.create_time ASC");
    // "s.year IS NULL" is 0 for a known year and 1 for none, and it sorts first: 1999, none and
    // 2005 come out as 2005, 1999, none.
    case SortType::publishTimeDesc: return QStringLiteral("s.year IS NULL, s.year DESC, s.create_time DESC");
    }
    return QStringLiteral("s.create_time DESC");
}

// These fragments carry no alias, unlike those of songOrderBy(), so the two are not
// interchangeable in a query that joins tables with equal column names.
QString LocalLibraryQueries::albumOrderBy(SortType sortType)
{
    switch (sortType) {
    case SortType::addTimeAsc: return QStringLiteral("create_time ASC");
    case SortType::addTimeDesc: return QStringLiteral("create_time DESC");
    case SortType::nameAsc: return QStringLiteral("title_alpha ASC");
    case SortType::nameDesc: return QStringLiteral("title_alpha DESC");
    case SortType::artistAsc: return QStringLiteral("artist_alpha ASC");
    case SortType::artistDesc: return QStringLiteral("artist_alpha DESC");
    // An unknown year after every known one, either way.
    case SortType::publishTimeAsc: return QStringLiteral("year IS NULL, year ASC");
    case SortType::publishTimeDesc: return QStringLiteral("year IS NULL, year DESC");
    // Sort types without a case of their own here, such as star time or random, fall back to
    // newest first.
    default: return QStringLiteral("create_time DESC");
    }
}

// Makes a "contains" pattern in which wildcards in the text stand for themselves: 50%_a becomes
// %50\%\_a%. It only works in a LIKE that carries ESCAPE '\'. An empty text gives %%, which
// matches every value that is not null.
QString LocalLibraryQueries::likePattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    escaped.append(QLatin1Char('%'));
    for (const QChar c : text) {
        // The backslash is escaped too, or one in the text would act as the escape sign for the
        // character after it.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    escaped.append(QLatin1Char('%'));
    return escaped;
}

// Gives the query text up to "FROM song s ", built once and then shared. The caller must add a
// join that names local_song b, because the selected local columns refer to that alias. A LEFT
// JOIN keeps songs without a local row, an INNER JOIN drops them.
QString LocalLibraryQueries::songSelect() const
{
    // Every song column but the stored sort keys, which a read derives again.
    static const QString select = [] {
        QString cols;
        for (const QString &c : Song::columnNames()) {
            if (c.endsWith(QLatin1String("_alpha")))
                continue;
            // NULLIF turns a blank into null so that COALESCE moves on: an own '' with 'Various'
            // on the album reads 'Various'. When both are blank, the last s.%1 gives back the
            // song's own value as stored, '' or null.
            if (c == QLatin1String("album_artist") || c == QLatin1String("album_artist_id")) {
                // Servers that send no album artist on songs name it on the
                // album: a song without its own takes the album's.
                cols += QStringLiteral("COALESCE(NULLIF(s.%1,''),NULLIF((SELECT al.%1 FROM album al "
                                       "WHERE al._id = s.album_id),''),s.%1) AS %1,")
                            .arg(c);
                continue;
            }
            cols += QStringLiteral("s.") + c + QLatin1Char(',');
        }
        return QStringLiteral("SELECT ") + cols + localSongColumns(QStringLiteral("b")) + QStringLiteral(" FROM song s ");
    }();
    return select;
}

// Tells how many ids one statement may carry beside its other parameters: with a limit of 999 and
// one other parameter, no more than 998. The floor of 1 matters on a closed database, whose limit
// is 0, because the chunk loops advance by this number and would never end on zero.
int LocalLibraryQueries::chunkSize(int otherParameters) const
{
    const int limit = m_db.variableLimit() - otherParameters;
    return std::max(1, std::min(batchSize, limit));
}

// Turns each row of a query into a Song. The ok flag is cleared at the start and set only when a
// valid statement ran to its end, so a caller can refuse to cache a list that was cut short. The
// expected count only reserves room and never limits the rows.
QList<Song> LocalLibraryQueries::readSongs(const QString &sql, const QVariantList &args, qsizetype expected,
                                           bool *ok) const
{
    QList<Song> out;
    if (ok)
        *ok = false;
    if (!isOpen())
        return out;
    if (expected > 0)
        out.reserve(expected);
    // Straight from the statement: a Row map per song would cost more than
    // the query itself on a large library.
    Statement s = m_db.prepare(sql);
    s.bindAll(args);
    TextInterner interner;
    Song::ReadCache cache;
    // The cache points at the interner, which is therefore declared first and destroyed last. Both
    // live for this one read.
    cache.interner = &interner;
    while (s.next())
        Song::readStatement(out.emplaceBack(), s, cache);
    // Rows read before a failure stay in the result; only ok tells a partial list from a whole
    // one.
    if (s.failed())
        logQueryFailure(s);
    else if (ok)
        *ok = s.isValid();
    return out;
}

// Hands over rows while the statement is still open. A failure midway is logged but not reported
// to the caller, and the rows already passed to onRow stay delivered.
void LocalLibraryQueries::forEachRow(const QString &sql, const QVariantList &args,
                                     const std::function<void(const Row &)> &onRow) const
{
    if (!isOpen())
        return;
    Statement s = m_db.prepare(sql);
    s.bindAll(args);
    while (s.next())
        onRow(s.row());
    if (s.failed())
        logQueryFailure(s);
}

// True means the statement ran, not that it matched a row: an UPDATE for an unknown id succeeds as
// well. A closed database gives false without a log line.
bool LocalLibraryQueries::run(const QString &sql, const QVariantList &args) const
{
    if (!isOpen())
        return false;
    Statement s = m_db.prepare(sql);
    s.bindAll(args);
    if (!s.exec()) {
        logQueryFailure(s);
        return false;
    }
    return true;
}

// Gives the number of rows changed. Zero stands for no match, a failed statement and a closed
// database alike, so callers cannot tell these apart.
int LocalLibraryQueries::runCount(const QString &sql, const QVariantList &args) const
{
    if (!isOpen())
        return 0;
    Statement s = m_db.prepare(sql);
    s.bindAll(args);
    if (!s.exec()) {
        logQueryFailure(s);
        return 0;
    }
    return s.changes();
}

// ---- Song reads ----

QList<Song> LocalLibraryQueries::queryAllSongs(SortType sortType) const
{
    const QString from = QStringLiteral("LEFT JOIN local_song b ON s._id = b._id");
    // Orders that cannot be sorted in memory go to SQL each time and leave the cache alone. The
    // song count only sizes the list in advance.
    if (!SongCache::sortsInMemory(sortType))
        return readSongs(songSelect() + from + QStringLiteral(" ORDER BY ") + songOrderBy(sortType), {},
                         countLocalSongs());
    // The whole library by add time or a sort key: read in table order and
    // sort the records by the keys they derived, instead of making SQLite
    // carry every row through its sorter. Stored keys are written from the
    // same derivation, so the order is the one ORDER BY would give. The
    // records stay cached until the next write, so another order (or a
    // search) needs no second read.
    if (!isOpen())
        return {};
    // The stamp is taken before the read. A write that slips in later then makes the kept songs
    // look out of date, whereas a stamp taken afterwards would pass old rows off as current.
    const Database::ChangeStamp stamp = m_db.changeStamp();
    if (std::optional<QList<Song>> cached = m_songCache.songs(sortType, stamp))
        return std::move(*cached);
    bool ok = false;
    // Table order is what the in-memory sort starts from, and it settles ties: songs with equal
    // keys stay in row id order.
    QList<Song> songs = readSongs(songSelect() + from + QStringLiteral(" ORDER BY s.rowid"), {}, countLocalSongs(), &ok);
    if (!ok) {
        // A partial read is given as it is, never kept.
        SongCache::sortTableOrder(songs, sortType);
        return songs;
    }
    // The list is moved into the cache, so the sorted answer has to be fetched back from there
    // under the same stamp.
    m_songCache.fill(std::move(songs), stamp);
    return m_songCache.songs(sortType, stamp).value_or(QList<Song>());
}

QList<Song> LocalLibraryQueries::queryFirstSongs(SortType sortType, int limit) const
{
    // SQLite takes a negative LIMIT as no limit at all, so such a value must stop here instead of
    // reading the whole library.
    if (!isOpen() || limit <= 0)
        return {};
    // Ties in table order, as the full read sorted in memory gives them.
    const QString order = SongCache::sortsInMemory(sortType) ? songOrderBy(sortType) + QStringLiteral(", s.rowid ASC")
                                                            : songOrderBy(sortType);
    // The sort reads only the order's columns; the rows are read for the chosen few.
    return readSongs(songSelect() +
                         QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.rowid IN (SELECT s.rowid FROM "
                                        "song s ORDER BY ") +
                         order + QStringLiteral(" LIMIT ?) ORDER BY ") + order,
                     {limit}, limit);
}

// Does the work of queryAllSongs() in pieces, awaiting pause() between them so that the thread can
// do other work. It goes on using this object and its database after each pause, so both must
// outlive the task.
QCoro::Task<QList<Song>> LocalLibraryQueries::queryAllSongsInSlices(SortType sortType, int slice,
                                                                    std::function<QCoro::Task<bool>()> pause) const
{
    // Without a positive slice, a pause function or an order sorted in memory there is nothing to
    // cut up, and the list is read in one go.
    if (!isOpen() || !SongCache::sortsInMemory(sortType) || slice <= 0 || !pause)
        co_return queryAllSongs(sortType);
    const QString from = QStringLiteral("LEFT JOIN local_song b ON s._id = b._id");
    // A write noticed during the first try discards its songs and starts over. If the second try
    // is disturbed too, the plain read at the end finishes without pausing, so steady writing
    // cannot hold up the caller forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Database::ChangeStamp stamp = m_db.changeStamp();
        if (std::optional<QList<Song>> cached = m_songCache.songs(sortType, stamp))
            co_return std::move(*cached);
        QList<Song> songs;
        songs.reserve(countLocalSongs());
        // Starts below the usual row ids, so that negative ones are read too.
        qint64 after = std::numeric_limits<qint64>::min();
        bool complete = true;
        while (true) {
            // The slice's last row id, from the id index alone; then its rows.
            // No statement stays open across the pause.
            std::optional<qint64> last;
            {
                // With row ids 1, 2, 5 and 9 and a slice of 2, the bounds come out as 2, then 9,
                // then null. The max() of no rows still yields one row holding null, so null marks
                // the end here, not a missing row.
                Statement bound = m_db.prepare(QStringLiteral(
                    "SELECT max(r) FROM (SELECT rowid AS r FROM song WHERE rowid > ? ORDER BY rowid LIMIT ?)"));
                bound.bind(1, after);
                bound.bind(2, qint64(slice));
                if (bound.next() && !bound.isNull(0))
                    last = bound.integer(0);
                else if (bound.failed()) {
                    logQueryFailure(bound);
                    complete = false;
                }
            }
            if (!last)
                break;
            const qint64 upTo = *last;
            bool ok = false;
            // Both bounds are needed: in that example the second round takes the ids above 2 up to
            // 9. Gaps in the ids therefore never make a slice larger than asked.
            songs += readSongs(songSelect() + from + QStringLiteral(" WHERE s.rowid > ? AND s.rowid <= ? ORDER BY s.rowid"),
                               {after, upTo}, slice, &ok);
            if (!ok) {
                complete = false;
                break;
            }
            after = upTo;
            // Other code may write to the database while this waits. An answer of false ends the
            // read: the songs so far are returned sorted, but not cached, since they are not the
            // whole library.
            if (!co_await pause()) {
                SongCache::sortTableOrder(songs, sortType);
                co_return songs;
            }
            // After a write the slices no longer describe one state of the table, so reading on
            // would be wasted.
            if (!(m_db.changeStamp() == stamp))
                break;
        }
        if (!complete) {
            // A partial read is given as it is, never kept.
            SongCache::sortTableOrder(songs, sortType);
            co_return songs;
        }
        // Both the normal end and the break after a write lead here, and the stamp tells them
        // apart. A list that went stale is dropped by going round again.
        if (m_db.changeStamp() == stamp) {
            m_songCache.fill(std::move(songs), stamp);
            co_return m_songCache.songs(sortType, stamp).value_or(QList<Song>());
        }
    }
    co_return queryAllSongs(sortType);
}

// Tells whether queryAllSongs() could answer from memory right now. The test for a filled cache
// comes before the stamp because changeStamp() runs a query of its own.
bool LocalLibraryQueries::allSongsInMemory(SortType sortType) const
{
    return isOpen() && SongCache::sortsInMemory(sortType) && m_songCache.isFilled() &&
           m_songCache.isFilledUnder(m_db.changeStamp());
}

QList<Song> LocalLibraryQueries::queryStarredSongs(SortType sortType) const
{
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.starred IS NOT NULL ORDER BY ")
                         + songOrderBy(sortType),
                     {});
}

QList<Song> LocalLibraryQueries::querySongsOfFolder(const QString &folderId, SortType sortType) const
{
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.folder_id = ? ORDER BY ")
                         + songOrderBy(sortType),
                     {folderId});
}

// Without an artist name the whole album is read; with one, only songs whose artist or album
// artist contains it, so "AB" also finds "ABBA". The test looks at the values stored on the song,
// not at the album's name that songSelect() may put in their place. Disc and track numbers order
// songs that tie on the chosen sort.
QList<Song> LocalLibraryQueries::querySongsOfAlbum(const QString &albumId, SortType sortType,
                                                   const std::optional<QString> &artistName) const
{
    QString sql = songSelect() + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.album_id = ?");
    QVariantList args{albumId};
    if (artistName) {
        sql += QStringLiteral(" AND (s.artist LIKE ? ESCAPE '\\' OR s.album_artist LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(*artistName);
        args << pattern << pattern;
    }
    sql += QStringLiteral(" ORDER BY ") + songOrderBy(sortType) + QStringLiteral(", s.disc_number, s.track");
    return readSongs(sql, args);
}

// A song counts as the artist's when either id matches, and it appears once even when both do.
QList<Song> LocalLibraryQueries::querySongsOfArtist(const QString &artistId) const
{
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id "
                                          "WHERE s.artist_id = ? OR s.album_artist_id = ? ORDER BY s.create_time DESC"),
                     {artistId, artistId});
}

// The result is ordered newest first, not in the order of the ids given, and ids without a song
// are left out.
QList<Song> LocalLibraryQueries::querySongsByIds(const QStringList &ids) const
{
    QList<Song> out;
    if (!isOpen() || ids.isEmpty())
        return out;
    const int chunk = chunkSize(0);
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QStringList part = ids.mid(start, chunk);
        out += readSongs(songSelect() + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s._id IN (")
                             + placeholders(part.size()) + QStringLiteral(") ORDER BY s.create_time DESC"),
                         toVariants(part));
    }
    // Each chunk arrives sorted only within itself. With 1200 ids and a chunk of 500 there are
    // three sorted runs, which need one more sort to become a single order.
    if (ids.size() > chunk)
        std::stable_sort(out.begin(), out.end(), newerFirst);
    return out;
}

QList<Song> LocalLibraryQueries::searchSongs(const QString &text) const
{
    if (!isOpen())
        return {};
    // The cache is asked only when filled, since taking a stamp costs a query. It answers only for
    // a matching stamp; otherwise the search goes to SQL below.
    if (m_songCache.isFilled()) {
        if (std::optional<QList<Song>> hits = m_songCache.search(text, m_db.changeStamp()))
            return std::move(*hits);
    }
    // Newest first sorted here, as for full reads: SQLite's sorter would copy
    // every matching row once more.
    const QString pattern = likePattern(text);
    QList<Song> songs = readSongs(songSelect()
                                      + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.title LIKE ? ESCAPE '\\' "
                                                       "OR s.artist LIKE ? ESCAPE '\\' OR s.album LIKE ? ESCAPE '\\' "
                                                       "ORDER BY s.rowid"),
                                  {pattern, pattern, pattern});
    // Relies on the ORDER BY s.rowid above: songs added at the same time keep table order, as in a
    // full read.
    SongCache::sortTableOrder(songs, SortType::addTimeDesc);
    return songs;
}

// Gives at most 20 songs. Those never played are left out, including rows whose count is null,
// because a comparison with null is not true.
QList<Song> LocalLibraryQueries::queryMostPlayedSongs() const
{
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.play_count > 0 "
                                          "ORDER BY s.play_count DESC LIMIT 20"),
                     {});
}

QList<Song> LocalLibraryQueries::queryRecentlyPlayedSongs() const
{
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.last_play_time IS NOT NULL "
                                          "ORDER BY s.last_play_time DESC LIMIT 20"),
                     {});
}

// The inner join loses nothing here: a song without a local row has no cached file either.
QList<Song> LocalLibraryQueries::queryCachedSongs() const
{
    return readSongs(songSelect()
                         + QStringLiteral("INNER JOIN local_song b ON s._id = b._id WHERE b.cached_file_path IS NOT NULL "
                                          "ORDER BY s.create_time DESC"),
                     {});
}

// Restores the queue stored by saveQueueOrder(). A stored id whose song has been deleted drops
// out, which leaves a gap in the numbers but not in the order.
QList<Song> LocalLibraryQueries::loadLastQueueSongs() const
{
    return readSongs(songSelect()
                         + QStringLiteral("INNER JOIN local_song b ON s._id = b._id WHERE b.last_queue_order IS NOT NULL "
                                          "ORDER BY b.last_queue_order"),
                     {});
}

// Within a playlist, "add time" means the position in the list, not the time the song joined the
// library. The query starts from the relation table and also reads its song_list_id and remove_id,
// so it cannot build on songSelect(), which is tied to FROM song.
QList<Song> LocalLibraryQueries::loadSongListSongs(const QString &playlistId, SortType sortType) const
{
    QString order;
    if (sortType == SortType::addTimeAsc)
        order = QStringLiteral("r.list_index ASC");
    else if (sortType == SortType::addTimeDesc)
        order = QStringLiteral("r.list_index DESC");
    else
        order = songOrderBy(sortType);
    return readSongs(QStringLiteral("SELECT s.*,") + localSongColumns(QStringLiteral("b"))
                         + QStringLiteral(",r.song_list_id,r.remove_id FROM song_list_relation r "
                                          "INNER JOIN song s ON s._id = r.song_id "
                                          "LEFT JOIN local_song b ON s._id = b._id "
                                          "WHERE r.song_list_id = ? ORDER BY ")
                         + order,
                     {playlistId});
}

// Compares the date as text, so it must be written exactly as getDailyRecommendedSongs() stored
// it.
QList<Song> LocalLibraryQueries::loadSongsRecommendedOn(const QString &date, SortType sortType) const
{
    return readSongs(songSelect()
                         + QStringLiteral("INNER JOIN local_song b ON s._id = b._id WHERE b.recommend_date = ? ORDER BY ")
                         + songOrderBy(sortType),
                     {date});
}

// The limit is exclusive: with 600 seconds, a song of 599 qualifies and one of 600 does not. A
// song of unknown duration is never picked, because null < ? is not true.
QList<Song> LocalLibraryQueries::pickRandomShortSongs(int count, int maxSeconds) const
{
    // A negative LIMIT would mean no limit to SQLite, so such a count ends here.
    if (count <= 0)
        return {};
    return readSongs(songSelect()
                         + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s.duration < ? "
                                          "ORDER BY RANDOM() LIMIT ?"),
                     {qint64(maxSeconds), qint64(count)});
}

// An unknown id, a failed query and a closed database all give nullopt.
std::optional<Song> LocalLibraryQueries::loadSongById(const QString &id) const
{
    const QList<Song> songs =
        readSongs(songSelect() + QStringLiteral("LEFT JOIN local_song b ON s._id = b._id WHERE s._id = ? LIMIT 1"), {id});
    if (songs.isEmpty())
        return std::nullopt;
    return songs.first();
}

// A matching path is enough by itself. The title counts alone when no artist is given, and
// otherwise only together with that exact artist. No local_song table is joined, so the rows carry
// no local columns.
QList<Song> LocalLibraryQueries::findSongsByPathOrTitle(const QString &path, const QString &title,
                                                        const std::optional<QString> &artist) const
{
    if (artist)
        return readSongs(QStringLiteral("SELECT * FROM song WHERE path = ? OR (artist = ? AND title = ?)"),
                         {path, *artist, title});
    return readSongs(QStringLiteral("SELECT * FROM song WHERE path = ? OR title = ?"), {path, title});
}

int LocalLibraryQueries::countLocalSongs() const
{
    if (!isOpen())
        return 0;
    Statement s = m_db.prepare(QStringLiteral("select count(*) a from song"));
    return s.next() ? int(s.integer(0)) : 0;
}

int LocalLibraryQueries::countStarredSongs() const
{
    if (!isOpen())
        return 0;
    Statement s = m_db.prepare(QStringLiteral("select count(*) a from song where starred is not null"));
    return s.next() ? int(s.integer(0)) : 0;
}

// Keeps one stored selection and reuses it while it is large enough for the date: with a size of
// 30, thirty marked songs are returned as they are, while twelve lead to a new pick. With force
// set, a new pick is made in either case.
QList<Song> LocalLibraryQueries::getDailyRecommendedSongs(const QString &date, SortType sortType, int suggestionSize,
                                                          int maxDurationSeconds, bool force)
{
    if (!isOpen())
        return {};
    QList<Song> songs = loadSongsRecommendedOn(date, sortType);
    if (songs.size() >= suggestionSize && !force)
        return songs;

    {
        // The inner block ends the transaction object's life before the selection is read again.
        Transaction tx(m_db);
        if (!tx.isActive())
            return {};
        // Clears the marks of every date, not just this one, so earlier selections do not pile up.
        if (!run(QStringLiteral("UPDATE local_song SET recommend_date = NULL"), {}))
            return {};
        QList<Song> picked = pickRandomShortSongs(suggestionSize, maxDurationSeconds);
        for (Song &song : picked) {
            // Starts from the local data the song was read with, so only the date changes; a song
            // without any gets a fresh record under its own id.
            LocalSongInfo info = song.localInfo.value_or(LocalSongInfo(song.id));
            info.id = song.id;
            info.recommendDate = date;
            // Without this bit localSongInfoUpsert() would leave the date out of the statement and
            // the mark would be lost.
            info.knownColumns |= LocalSongInfo::RecommendDate;
            song.localInfo = info;
            if (!writeSong(song))
                return {};
        }
        if (!tx.commit())
            return {};
    }
    // Read back because the picks came in random order, while the caller asked for sortType.
    songs = loadSongsRecommendedOn(date, sortType);
    // The caller gets a full selection or an empty list, never a short one.
    if (songs.size() < suggestionSize)
        return {};
    return songs;
}

// ---- Song and local data writes ----

QVariantList LocalLibraryQueries::songRowValues(const Song &song)
{
    // The stored keys are always those a read derives, whatever the caller
    // filled in: the orders of SQL and of sorted full reads stay the same.
    static const int titleAt = int(Song::columnNames().indexOf(QStringLiteral("title_alpha")));
    static const int artistAt = int(Song::columnNames().indexOf(QStringLiteral("artist_alpha")));
    static const int albumAt = int(Song::columnNames().indexOf(QStringLiteral("album_alpha")));
    // The code counts on toRow() giving its values in the order of columnNames(), since the three
    // positions above come from that list.
    QVariantList values = song.toRow().values();
    values[titleAt] = songTitleSortKey(song.title);
    values[artistAt] = nameSortKey(song.artist);
    values[albumAt] = nameSortKey(song.album);
    return values;
}

// Writes the song and, when it carries local data, its local row. It opens no transaction itself;
// callers wrap it in one so that the two rows are committed together. Without local data an
// existing local row is left alone.
bool LocalLibraryQueries::writeSong(const Song &song)
{
    static const QString sql = [] {
        const QStringList &cols = Song::columnNames();
        return QStringLiteral("INSERT OR REPLACE INTO song (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
               + placeholders(cols.size()) + QStringLiteral(")");
    }();
    if (!run(sql, songRowValues(song)))
        return false;
    if (song.localInfo) {
        LocalSongInfo info = *song.localInfo;
        if (info.id.isEmpty())
            info.id = song.id;
        return writeLocalSongInfo(info);
    }
    return true;
}

// Returns the row id of the song, or -1 when any step fails, the commit included.
qint64 LocalLibraryQueries::saveSong(const Song &song)
{
    if (!isOpen())
        return -1;
    Transaction tx(m_db);
    if (!tx.isActive() || !writeSong(song))
        return -1;
    // The song row's id, read before the local row's insert changed it.
    Statement s = m_db.prepare(QStringLiteral("SELECT rowid FROM song WHERE _id = ?"));
    s.bind(1, song.id);
    const qint64 rowId = s.next() ? s.integer(0) : -1;
    if (!tx.commit())
        return -1;
    return rowId;
}

bool LocalLibraryQueries::saveSongs(const QList<Song> &songs)
{
    if (!isOpen())
        return false;
    Transaction tx(m_db);
    if (!tx.isActive())
        return false;
    const QStringList &cols = Song::columnNames();
    // Prepared once for the whole list, so SQLite parses the text a single time. OR REPLACE
    // removes a row that collides on a unique key and inserts a new one, whose row id may differ.
    Statement insert = m_db.prepare(QStringLiteral("INSERT OR REPLACE INTO song (") + cols.join(QLatin1Char(','))
                                    + QStringLiteral(") VALUES (") + placeholders(cols.size()) + QStringLiteral(")"));
    for (const Song &song : songs) {
        // SQLite refuses new bindings on a statement that has been run and not reset, so this must
        // come before bindAll().
        insert.reset();
        insert.bindAll(songRowValues(song));
        if (!insert.exec()) {
            logQueryFailure(insert);
            return false;
        }
        if (song.localInfo) {
            LocalSongInfo info = *song.localInfo;
            if (info.id.isEmpty())
                info.id = song.id;
            if (!writeLocalSongInfo(info))
                return false;
        }
    }
    // Reached only when every song was written; a failure returns earlier, before the commit. An
    // empty list commits nothing and counts as success.
    return tx.commit().ok();
}

// Changes an existing row only: an unknown id gives 0 and no row is inserted, unlike writeSong().
// Local data on the song is not written.
int LocalLibraryQueries::updateSongRow(const Song &song)
{
    static const QString sql = [] {
        QString set;
        const QStringList &cols = Song::columnNames();
        // Column 0 is the key and belongs in the WHERE clause, so the list starts at 1. For
        // columns _id, a, b the text reads "SET a=?,b=? WHERE _id = ?".
        for (qsizetype i = 1; i < cols.size(); ++i) {
            if (i > 1)
                set += QLatin1Char(',');
            set += cols.at(i) + QStringLiteral("=?");
        }
        return QStringLiteral("UPDATE song SET ") + set + QStringLiteral(" WHERE _id = ?");
    }();
    QVariantList args = song.toRow().values();
    // The values follow the same shift: the leading id is taken off and added again at the end,
    // where the WHERE mark expects it.
    args.removeFirst();
    args.append(song.id);
    return runCount(sql, args);
}

std::pair<QString, QVariantList> LocalLibraryQueries::localSongInfoUpsert(const LocalSongInfo &info)
{
    // An upsert of the columns the record knows: a record read without
    // last_play_progress must not wipe it.
    static QHash<unsigned, QString> statements;
    // Bit n of the mask stands for column n+1, as column 0 is the id. A mask of 5 has bits 0 and 2
    // set, so columns 1 and 3 are written.
    const unsigned mask = info.knownColumns & LocalSongInfo::AllColumns;
    // The text depends on the mask alone, so each combination of columns is built once and kept.
    // The map has no lock, so calls must come from one thread.
    auto it = statements.find(mask);
    if (it == statements.end()) {
        const QStringList &cols = LocalSongInfo::columnNames();
        QStringList used{cols.at(0)};
        QStringList updates;
        for (int bit = 0; bit < 6; ++bit) {
            if (mask & (1u << bit)) {
                used << cols.at(bit + 1);
                updates << cols.at(bit + 1) + QStringLiteral("=excluded.") + cols.at(bit + 1);
            }
        }
        QString sql = insertStatement(QStringLiteral("INSERT"), QStringLiteral("local_song"), used)
                      + QStringLiteral(" ON CONFLICT(_id) DO ");
        // With no known columns there is nothing to update: a missing row is created with its id
        // alone, and an existing one stays as it is.
        sql += updates.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + updates.join(QLatin1Char(','));
        it = statements.insert(mask, sql);
    }
    const QVariantList all = info.toRow().values();
    // Walks the bits in the same order as the loop that built the text, so each value meets its
    // own column. Changing one loop means changing both.
    QVariantList args{all.at(0)};
    for (int bit = 0; bit < 6; ++bit)
        if (mask & (1u << bit))
            args << all.at(bit + 1);
    return {*it, args};
}

bool LocalLibraryQueries::writeLocalSongInfo(const LocalSongInfo &info)
{
    const auto [sql, args] = localSongInfoUpsert(info);
    return run(sql, args);
}

bool LocalLibraryQueries::saveLocalSongInfo(const LocalSongInfo &info)
{
    return isOpen() && writeLocalSongInfo(info);
}

// All records share one transaction, and the first failure returns before the commit.
bool LocalLibraryQueries::saveLocalSongInfos(const QList<LocalSongInfo> &infos)
{
    if (!isOpen())
        return false;
    Transaction tx(m_db);
    if (!tx.isActive())
        return false;
    for (const LocalSongInfo &info : infos)
        if (!writeLocalSongInfo(info))
            return false;
    return tx.commit().ok();
}

std::optional<LocalSongInfo> LocalLibraryQueries::loadLocalSongInfo(const QString &id) const
{
    const QList<LocalSongInfo> rows = readRows<LocalSongInfo>(
        QStringLiteral("SELECT * FROM local_song WHERE _id = ? LIMIT 1"), {id},
        [](const Row &row) { return LocalSongInfo::fromRow(row); });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Ids without a local row are missing from the result, and no order is promised, so match the
// records by their id and not by position.
QList<LocalSongInfo> LocalLibraryQueries::loadLocalSongInfos(const QStringList &ids) const
{
    QList<LocalSongInfo> out;
    if (!isOpen())
        return out;
    const int chunk = chunkSize(0);
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QStringList part = ids.mid(start, chunk);
        out += readRows<LocalSongInfo>(QStringLiteral("SELECT * FROM local_song WHERE _id IN (")
                                           + placeholders(part.size()) + QStringLiteral(")"),
                                       toVariants(part), [](const Row &row) { return LocalSongInfo::fromRow(row); });
    }
    return out;
}

// Replaces the stored queue with this one, numbering from 0. An id that occurs twice keeps its
// last place: a, b, a stores 1 for b and 2 for a. An empty list just clears the queue.
bool LocalLibraryQueries::saveQueueOrder(const QStringList &songIds)
{
    if (!isOpen())
        return false;
    Transaction tx(m_db);
    if (!tx.isActive())
        return false;
    // Comes first, or songs of the previous queue that are not in the new one would keep their
    // numbers and show up among the new ones.
    if (!run(QStringLiteral("UPDATE local_song SET last_queue_order = NULL WHERE last_queue_order IS NOT NULL"), {}))
        return false;
    // A queued song without a local row gets one, so the queue restores whole.
    Statement s = m_db.prepare(QStringLiteral(
        "INSERT INTO local_song (_id, last_queue_order) VALUES (?, ?) "
        "ON CONFLICT(_id) DO UPDATE SET last_queue_order = excluded.last_queue_order"));
    for (qsizetype i = 0; i < songIds.size(); ++i) {
        s.reset();
        s.bind(1, songIds.at(i)).bind(2, qint64(i));
        if (!s.exec()) {
            logQueryFailure(s);
            return false;
        }
    }
    return tx.commit().ok();
}

// The time comes from now(), so it follows the clock passed in. An id without a song still gives
// true, since run() reports only whether the statement ran.
bool LocalLibraryQueries::setSongStarred(const QString &id)
{
    return run(QStringLiteral("UPDATE song SET starred = ? WHERE _id = ?"), {dateTimeToRowText(now()), id});
}

bool LocalLibraryQueries::clearSongStarred(const QString &id)
{
    return run(QStringLiteral("UPDATE song SET starred = NULL WHERE _id = ?"), {id});
}

bool LocalLibraryQueries::clearAllStarred()
{
    return run(QStringLiteral("UPDATE song SET starred = NULL"), {});
}

// Sets given star times for many songs in one transaction, where setSongStarred() marks one song
// with the present moment.
bool LocalLibraryQueries::setSongsStarredAt(const QList<std::pair<QString, QDateTime>> &starred)
{
    if (!isOpen())
        return false;
    Transaction tx(m_db);
    if (!tx.isActive())
        return false;
    Statement s = m_db.prepare(QStringLiteral("UPDATE song SET starred = ? WHERE _id = ?"));
    for (const auto &[id, time] : starred) {
        s.reset();
        s.bind(1, dateTimeToRowValue(time)).bind(2, id);
        if (!s.exec()) {
            logQueryFailure(s);
            return false;
        }
    }
    return tx.commit().ok();
}

// The prefix must end in an open "IN (", which is closed here after the marks. Marks for
// leadingArgs must come before that list in the prefix, as their values are bound first.
bool LocalLibraryQueries::deleteByIds(const QString &sqlPrefix, const QVariantList &leadingArgs, const QStringList &ids)
{
    if (!isOpen())
        return false;
    // Nothing to delete counts as success and starts no transaction.
    if (ids.isEmpty())
        return true;
    Transaction tx(m_db);
    if (!tx.isActive())
        return false;
    // The leading arguments are sent again with every chunk, so their number is taken off the room
    // for ids. With a chunk of 500, 1200 ids go out as 500, 500 and 200, all under one commit.
    const int chunk = chunkSize(int(leadingArgs.size()));
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QStringList part = ids.mid(start, chunk);
        if (!run(sqlPrefix + placeholders(part.size()) + QStringLiteral(")"), leadingArgs + toVariants(part)))
            return false;
    }
    return tx.commit().ok();
}

// The statement names the song table alone; playlist entries have their own call,
// deleteSongListRelationsBySongIds().
bool LocalLibraryQueries::deleteSongsByIds(const QStringList &ids)
{
    return deleteByIds(QStringLiteral("DELETE FROM song WHERE _id IN ("), {}, ids);
}

bool LocalLibraryQueries::deleteAllSongs()
{
    return run(QStringLiteral("DELETE FROM song"), {});
}

// Takes the songs out of every playlist, as the condition does not look at the list id.
bool LocalLibraryQueries::deleteSongListRelationsBySongIds(const QStringList &ids)
{
    return deleteByIds(QStringLiteral("DELETE FROM song_list_relation WHERE song_id IN ("), {}, ids);
}

} // namespace lumora
