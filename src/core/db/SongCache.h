#pragma once

#include "core/Enums.h"
#include "core/db/Database.h"
#include "core/library/Song.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace lumora {

// The whole song table as records, kept after a full read: the next full
// read in another order, and a search, then sort or filter in memory instead
// of reading and converting every row again (SQLite alone needs about as
// long as a page may take just to hand over 100,000 rows).
//
// Valid only under the database change stamp it was filled with: any write
// anywhere on the handle, whoever makes it (the library queries, the
// synchronisation's own statements, another connection), makes it stale, and
// the next read goes to the database again. A stale cache is released as
// soon as a read notices it.
//
// Lists given out share the cached records (Qt's implicit sharing): giving
// one out copies nothing, and a caller that changes its list gets its own copy.
class SongCache {
public:
    // Whether a full read in this order is sorted in memory: the orders by
    // add time and by the derived sort keys (others sort in SQL).
    static bool sortsInMemory(SortType sortType);

    // Sorts songs read in table order (positions 0..n-1) into `sortType`
    // order, as ORDER BY on the table gives it with ties in table order.
    static void sortTableOrder(QList<Song> &songs, SortType sortType);

    // The cached songs in `sortType` order; nothing when there is no cache
    // filled under `stamp`.
    std::optional<QList<Song>> songs(SortType sortType, const Database::ChangeStamp &stamp);
    // Songs whose title, artist or album contains `text` (ASCII letters in
    // either case, as SQLite's LIKE matches), newest added first, ties in
    // table order; nothing when there is no cache filled under `stamp`.
    std::optional<QList<Song>> search(const QString &text, const Database::ChangeStamp &stamp);

    // Songs read in table order under `stamp`.
    void fill(QList<Song> songs, const Database::ChangeStamp &stamp);
    void clear();
    bool isFilled() const { return m_filled; }
    bool isFilledUnder(const Database::ChangeStamp &stamp) const { return m_filled && m_stamp == stamp; }

    // SQLite's LIKE '%needle%' without wildcards: ASCII letters match in
    // either case, every other character only itself.
    static bool likeContains(QStringView text, QStringView needle);

private:
    bool isCurrent(const Database::ChangeStamp &stamp);

    bool m_filled = false;
    Database::ChangeStamp m_stamp;
    QList<Song> m_songs;
    // Table position of each cached song: the tie-break of every order.
    std::vector<int> m_positions;
    SortType m_order = SortType::addTimeAsc;
    bool m_ordered = false; // m_songs is in m_order (else in table order)
};

} // namespace lumora
