/*
 * Sorts and searches song records in memory so that results come in the order the database would
 * give. A sort type is first reduced to a key and a direction, orderOf then computes an index
 * order from compact key items, and permute moves the records to match. The cache keeps each
 * record's table position beside it, so ties break the same way whatever order the records stand
 * in at the moment. Its reads first compare the caller's stamp with the one given to fill; a
 * mismatch empties the cache and yields nothing until fill is called again.
 */
#include "core/db/SongCache.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace lumora {

namespace {

enum class KeyKind { Time, Title, Artist, Album };

struct SortOrder {
    KeyKind kind = KeyKind::Time;
    bool descending = false;
    bool operator==(const SortOrder &) const = default;
};

// Gives nullopt for a type that is not sorted in memory, and sortsInMemory, sortTableOrder and
// songs() all rely on that answer. random shares the order of addTimeDesc, so switching between
// the two in songs() needs no new sort.
std::optional<SortOrder> sortOrderOf(SortType sortType)
{
    switch (sortType) {
    case SortType::addTimeAsc: return SortOrder{KeyKind::Time, false};
    case SortType::addTimeDesc:
    case SortType::random: return SortOrder{KeyKind::Time, true};
    case SortType::nameAsc: return SortOrder{KeyKind::Title, false};
    case SortType::nameDesc: return SortOrder{KeyKind::Title, true};
    case SortType::artistAsc: return SortOrder{KeyKind::Artist, false};
    case SortType::artistDesc: return SortOrder{KeyKind::Artist, true};
    case SortType::albumAsc: return SortOrder{KeyKind::Album, false};
    case SortType::albumDesc: return SortOrder{KeyKind::Album, true};
    default: return std::nullopt;
    }
}

// create_time as SQLite orders the ISO texts: no time first, then by
// wall-clock time.
qint64 timeKey(const Song &song)
{
    // The smallest value lies below any real time, so songs without one come first in ascending
    // order and last in descending order, as NULL does in SQLite.
    if (!song.createTime)
        return std::numeric_limits<qint64>::min();
    // Whole days in milliseconds plus the time of day: one second past midnight on 1970-01-01,
    // Julian day 2440588, gives 210866803201000. No time zone conversion takes part.
    return song.createTime->date().toJulianDay() * 86400000LL + song.createTime->time().msecsSinceStartOfDay();
}

// SQLite compares texts as UTF-8 bytes, that is by code point; UTF-16 code
// units differ from that order only where surrogates meet U+E000..U+FFFF.
// Mapped like this, plain unit comparison is code point order.
char16_t codePointRank(char16_t u)
{
    if (u < 0xD800)
        return u;
    // The upper block slides down and the surrogates move above it: U+E000 becomes 0xD800, U+FFFF
    // becomes 0xF7FF, and 0xD800..0xDFFF become 0xF800..0xFFFF. No two units share a rank, so
    // equal ranks mean equal units.
    return char16_t(u >= 0xE000 ? u - 0x800 : u + 0x2000);
}

struct TimeItem {
    qint64 key;
    int position;
    int index;
};

// A text key: its first eight ranked units packed for one integer
// comparison, the rest in one arena, so the sort never touches the records.
struct TextItem {
    std::uint64_t head;
    std::uint64_t next;
    // The arena holds the whole key, its first eight units included, so unit k is found at offset
    // + k.
    std::uint32_t offset;
    std::uint32_t size;
    int position;
    int index;
};

// Entry i of the result is the index in `songs` of the record that belongs at place i; the list
// itself is not changed. Without `positions` the list must be in table order, because the index
// then serves as the table position.
std::vector<int> orderOf(const QList<Song> &songs, const std::vector<int> *positions, SortOrder sortOrder)
{
    const std::size_t n = std::size_t(songs.size());
    auto positionAt = [positions](std::size_t i) { return positions ? (*positions)[i] : int(i); };
    std::vector<int> order(n);
    if (sortOrder.kind == KeyKind::Time) {
        std::vector<TimeItem> items(n);
        for (std::size_t i = 0; i < n; ++i)
            items[i] = {timeKey(songs[qsizetype(i)]), positionAt(i), int(i)};
        std::sort(items.begin(), items.end(), [desc = sortOrder.descending](const TimeItem &a, const TimeItem &b) {
            if (a.key != b.key)
                return desc ? a.key > b.key : a.key < b.key;
            // Ties go by ascending position in both directions, so a descending order is not
            // simply the ascending one reversed. It also makes the result definite, since
            // std::sort does not keep equal items in place.
            return a.position < b.position;
        });
        for (std::size_t i = 0; i < n; ++i)
            order[i] = items[i].index;
        return order;
    }

    QString Song::*field = sortOrder.kind == KeyKind::Title    ? &Song::titleAlpha
                           : sortOrder.kind == KeyKind::Artist ? &Song::artistAlpha
                                                          : &Song::albumAlpha;
    std::vector<char16_t> arena;
    std::size_t total = 0;
    for (const Song &song : songs)
        total += std::size_t((song.*field).size());
    arena.reserve(total);
    std::vector<TextItem> items(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QString &key = songs[qsizetype(i)].*field;
        TextItem &item = items[i];
        item.offset = std::uint32_t(arena.size());
        item.size = std::uint32_t(key.size());
        item.position = positionAt(i);
        item.index = int(i);
        item.head = item.next = 0;
        // The first unit lands in the highest bits, so comparing integers compares units from left
        // to right: "AB" gives head 0x0041004200000000. Unused places stay zero, which puts "AB"
        // before "ABC".
        for (qsizetype k = 0; k < key.size(); ++k) {
            const char16_t r = codePointRank(key[k].unicode());
            arena.push_back(r);
            if (k < 4)
                item.head |= std::uint64_t(r) << (48 - 16 * k);
            else if (k < 8)
                item.next |= std::uint64_t(r) << (48 - 16 * (k - 4));
        }
    }
    // Taken after the last push_back, since growth of the arena could move its buffer.
    const char16_t *base = arena.data();
    // <0, 0, >0 as the texts compare (shorter first when one is a prefix).
    auto compare = [base](const TextItem &a, const TextItem &b) {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        if (a.next != b.next)
            return a.next < b.next ? -1 : 1;
        const std::uint32_t m = std::min(a.size, b.size);
        for (std::uint32_t k = 8; k < m; ++k) {
            const char16_t x = base[a.offset + k], y = base[b.offset + k];
            if (x != y)
                return x < y ? -1 : 1;
        }
        // Reached when the shared length holds no difference; the size also separates a key that
        // ends from one that goes on with U+0000, which the zero padding cannot do.
        return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    };
    std::sort(items.begin(), items.end(), [&compare, desc = sortOrder.descending](const TextItem &a, const TextItem &b) {
        const int c = compare(a, b);
        if (c != 0)
            return desc ? c > 0 : c < 0;
        return a.position < b.position;
    });
    for (std::size_t i = 0; i < n; ++i)
        order[i] = items[i].index;
    return order;
}

// Moves the records into `order` in place, one cycle at a time, so a sort
// never holds two arrays of the whole library. `positions`, when given,
// moves along.
void permute(QList<Song> &songs, std::vector<int> &order, std::vector<int> *positions)
{
    if (order.empty())
        return;
    // data() detaches a shared list first, so lists given out earlier keep their order.
    Song *data = songs.data();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] < 0 || std::size_t(order[start]) == start)
            continue;
        Song held = std::move(data[start]);
        const int heldPosition = positions ? (*positions)[start] : 0;
        std::size_t at = start;
        // Each slot takes the record its order entry names, then that record's old slot is filled
        // next. With order {2, 0, 1} and records A B C, A is held, C moves to 0, B to 2, and A
        // ends at 1: C A B.
        while (true) {
            const std::size_t from = std::size_t(order[at]);
            // Marks the slot as done so the outer loop does not start the same cycle again;
            // `order` is used up by this.
            order[at] = -1;
            if (from == start) {
                data[at] = std::move(held);
                if (positions)
                    (*positions)[at] = heldPosition;
                break;
            }
            data[at] = std::move(data[from]);
            if (positions)
                (*positions)[at] = (*positions)[from];
            at = from;
        }
    }
}

char16_t foldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

} // namespace

bool SongCache::sortsInMemory(SortType sortType)
{
    return sortOrderOf(sortType).has_value();
}

void SongCache::sortTableOrder(QList<Song> &songs, SortType sortType)
{
    const std::optional<SortOrder> sortOrder = sortOrderOf(sortType);
    if (!sortOrder || songs.size() < 2)
        return;
    std::vector<int> order = orderOf(songs, nullptr, *sortOrder);
    permute(songs, order, nullptr);
}

bool SongCache::isCurrent(const Database::ChangeStamp &stamp)
{
    if (!m_filled)
        return false;
    if (m_stamp == stamp)
        return true;
    clear();
    return false;
}

void SongCache::fill(QList<Song> songs, const Database::ChangeStamp &stamp)
{
    m_songs = std::move(songs);
    m_positions.resize(std::size_t(m_songs.size()));
    std::iota(m_positions.begin(), m_positions.end(), 0);
    m_stamp = stamp;
    // The records are in table order again, so whatever m_order still says is ignored until the
    // next sort.
    m_ordered = false;
    m_filled = true;
}

void SongCache::clear()
{
    // Assigning new containers gives up the memory as well. m_stamp may stay, because m_filled is
    // tested before it.
    m_songs = QList<Song>();
    m_positions = std::vector<int>();
    m_filled = false;
    m_ordered = false;
}

std::optional<QList<Song>> SongCache::songs(SortType sortType, const Database::ChangeStamp &stamp)
{
    const std::optional<SortOrder> sortOrder = sortOrderOf(sortType);
    if (!sortOrder || !isCurrent(stamp))
        return std::nullopt;
    const bool inOrder = m_ordered ? sortOrderOf(m_order) == sortOrder : false;
    if (!inOrder) {
        // A caller still holding the previous order keeps it: the sort then
        // works on a copy of its own.
        std::vector<int> order = orderOf(m_songs, &m_positions, *sortOrder);
        // The positions must move with the records, or the tie-breaks of later sorts and searches
        // would belong to other songs.
        permute(m_songs, order, &m_positions);
        m_order = sortType;
        m_ordered = true;
    }
    return m_songs;
}

std::optional<QList<Song>> SongCache::search(const QString &text, const Database::ChangeStamp &stamp)
{
    if (!isCurrent(stamp))
        return std::nullopt;
    std::vector<TimeItem> hits;
    for (qsizetype i = 0; i < m_songs.size(); ++i) {
        const Song &song = m_songs.at(i);
        // `i` is the place in the current cached order, whatever that is; the stored position
        // supplies the table order for ties, so a search does not need the cache sorted first.
        if (likeContains(song.title, text) || likeContains(song.artist, text) || likeContains(song.album, text))
            hits.push_back({timeKey(song), m_positions[std::size_t(i)], int(i)});
    }
    std::sort(hits.begin(), hits.end(), [](const TimeItem &a, const TimeItem &b) {
        if (a.key != b.key)
            return a.key > b.key;
        return a.position < b.position;
    });
    QList<Song> out;
    out.reserve(qsizetype(hits.size()));
    for (const TimeItem &hit : hits)
        out.append(m_songs.at(hit.index));
    return out;
}

bool SongCache::likeContains(QStringView text, QStringView needle)
{
    const qsizetype n = text.size(), m = needle.size();
    // An empty needle matches any text, so an empty search returns the whole cache. The return
    // also keeps p[0] below from reading an empty needle.
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const char16_t *t = reinterpret_cast<const char16_t *>(text.data());
    const char16_t *p = reinterpret_cast<const char16_t *>(needle.data());
    const char16_t first = foldAscii(p[0]);
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (foldAscii(t[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < m && foldAscii(t[i + k]) == foldAscii(p[k]))
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

} // namespace lumora
