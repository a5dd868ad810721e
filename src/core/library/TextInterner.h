#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumora {

// Shares the texts that repeat across the rows of one large read (artist,
// album, ids of albums and artists, type, suffix): a repeat costs a hash
// lookup instead of a conversion and an allocation, and the rows share one
// copy. Also remembers each text's name sort key.
//
// An open-addressed table over one byte arena: a lookup touches a slot, an
// entry and the stored bytes, where a node-based map chases several
// pointers per row and column of a 100,000-row read.
class TextInterner {
public:
    struct Entry {
        QString text;
        QString nameKey;
        std::uint32_t offset = 0; // of the UTF-8 bytes in the arena
        std::uint32_t size = 0;
        bool hasNameKey = false;
    };

    TextInterner();

    Entry &intern(QByteArrayView utf8);
    // The same for the value of one column (`lane`, 0..63): a column that
    // holds one text in most rows (type, suffix) is answered by comparing
    // with its previous value, without hashing.
    Entry &intern(QByteArrayView utf8, int lane);
    const QString &text(QByteArrayView utf8) { return intern(utf8).text; }
    // nameSortKey of the text, computed once.
    const QString &nameKey(Entry &entry);

    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Past this many distinct texts a read is mostly unique values (ids):
    // new texts are then converted without being kept.
    static constexpr std::size_t maxEntries = 1u << 18;

private:
    struct Slot {
        std::uint32_t tag = 0;   // upper hash bits, to skip most byte comparisons
        std::uint32_t index = 0; // entry + 1; 0 is an empty slot
    };

    static std::uint64_t hash(QByteArrayView bytes);
    void grow();

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    std::vector<char> m_bytes;
    std::uint32_t m_lastOfLane[64] = {}; // entry + 1, 0 for none
    Entry m_unkept;
};

} // namespace lumora
