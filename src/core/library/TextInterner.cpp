/*
 * Stores each distinct UTF-8 text once and hands out its entry, so repeated column values share
 * one QString and one sort key. The bytes lie end to end in m_bytes, m_entries describes them, and
 * m_slots is an open-addressing hash table pointing into m_entries. The lane overload tries the
 * last text of its lane before using the table.
 */
#include "core/library/TextInterner.h"

#include "core/library/SortKeys.h"

#include <cstring>

namespace lumora {

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

// n must be at most 8; missing bytes stay zero. memcpy allows any alignment of p.
std::uint64_t load(const char *p, std::size_t n)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 r = (unsigned __int128)(a ^ kMul) * (b ^ 0xD6E8FEB86659FD93ull);
    return std::uint64_t(r) ^ std::uint64_t(r >> 64);
}

} // namespace

// The slot count must be a power of two, as size - 1 serves as the bit mask; grow() keeps this by
// doubling.
TextInterner::TextInterner() : m_slots(1024) {}

std::uint64_t TextInterner::hash(QByteArrayView bytes)
{
    const char *p = bytes.data();
    std::size_t n = std::size_t(bytes.size());
    // The length is part of the seed, so a text and the same text with a trailing zero byte start
    // differently, although their padded tails load alike.
    std::uint64_t h = kMul * (n + 1);
    while (n >= 8) {
        h = mix(h, load(p, 8));
        p += 8;
        n -= 8;
    }
    if (n)
        h = mix(h, load(p, n));
    return mix(h, 0x2545F4914F6CDD1Dull);
}

void TextInterner::grow()
{
    std::vector<Slot> table(m_slots.size() * 2);
    const std::size_t mask = table.size() - 1;
    for (const Slot &slot : m_slots) {
        // A slot holds the entry position plus 1, so 0 marks it as empty.
        if (!slot.index)
            continue;
        const Entry &e = m_entries[slot.index - 1];
        // The slot keeps only the upper hash half as its tag, so the lower bits have to be
        // computed again from the bytes.
        std::size_t at = std::size_t(hash(QByteArrayView(m_bytes.data() + e.offset, e.size))) & mask;
        while (table[at].index)
            at = (at + 1) & mask;
        table[at] = slot;
    }
    m_slots = std::move(table);
}

TextInterner::Entry &TextInterner::intern(QByteArrayView utf8)
{
    const std::uint64_t h = hash(utf8);
    const auto tag = std::uint32_t(h >> 32);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::size_t(h) & mask;
    // The search ends at a match or an empty slot, and one is always free because the table grows
    // beyond half full. The tag saves most byte comparisons.
    while (const std::uint32_t index = m_slots[at].index) {
        if (m_slots[at].tag == tag) {
            Entry &e = m_entries[index - 1];
            if (e.size == std::uint32_t(utf8.size())
                && std::memcmp(m_bytes.data() + e.offset, utf8.data(), std::size_t(utf8.size())) == 0)
                return e;
        }
        at = (at + 1) & mask;
    }
    // Offsets have 32 bits, hence the byte limit. Past a limit the text goes into the single
    // m_unkept entry, which the next such text overwrites, so its reference is short-lived.
    if (m_entries.size() >= maxEntries || m_bytes.size() + std::size_t(utf8.size()) > UINT32_MAX) {
        m_unkept = Entry();
        m_unkept.text = QString::fromUtf8(utf8.data(), utf8.size());
        return m_unkept;
    }
    Entry entry;
    entry.text = QString::fromUtf8(utf8.data(), utf8.size());
    entry.offset = std::uint32_t(m_bytes.size());
    entry.size = std::uint32_t(utf8.size());
    m_bytes.insert(m_bytes.end(), utf8.data(), utf8.data() + utf8.size());
    m_entries.push_back(std::move(entry));
    // The probe stopped at this empty slot. The size after the push is the new position plus 1.
    m_slots[at] = Slot{tag, std::uint32_t(m_entries.size())};
    // At most half full, so probes stay short.
    if (m_entries.size() * 2 > m_slots.size())
        grow();
    return m_entries.back();
}

TextInterner::Entry &TextInterner::intern(QByteArrayView utf8, int lane)
{
    if (lane < 0 || lane >= 64)
        return intern(utf8);
    // Neighbouring rows often repeat a value; a hit here needs no hash.
    if (const std::uint32_t last = m_lastOfLane[lane]) {
        Entry &e = m_entries[last - 1];
        if (e.size == std::uint32_t(utf8.size())
            && std::memcmp(m_bytes.data() + e.offset, utf8.data(), std::size_t(utf8.size())) == 0)
            return e;
    }
    Entry &e = intern(utf8);
    // m_unkept is not an element of m_entries, so no position can be computed for it.
    if (&e != &m_unkept)
        m_lastOfLane[lane] = std::uint32_t(&e - m_entries.data()) + 1;
    return e;
}

const QString &TextInterner::nameKey(Entry &entry)
{
    // A flag, not a test for an empty key, since an empty text has an empty key.
    if (!entry.hasNameKey) {
        entry.nameKey = nameSortKey(entry.text);
        entry.hasNameKey = true;
    }
    return entry.nameKey;
}

} // namespace lumora
