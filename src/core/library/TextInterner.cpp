#include "core/library/TextInterner.h"

#include "core/library/SortKeys.h"

namespace lumora {

TextInterner::Entry &TextInterner::intern(QByteArrayView utf8)
{
    const std::string_view key(utf8.data(), std::size_t(utf8.size()));
    auto it = m_entries.find(key);
    if (it != m_entries.end())
        return it->second;
    // A huge distinct set (ids) gains nothing; keep the table bounded.
    if (m_entries.size() > 50000)
        m_entries.clear();
    Entry entry;
    entry.text = QString::fromUtf8(utf8.data(), utf8.size());
    return m_entries.emplace(std::string(key), std::move(entry)).first->second;
}

const QString &TextInterner::nameKey(Entry &entry)
{
    if (!entry.hasNameKey) {
        entry.nameKey = nameSortKey(entry.text);
        entry.hasNameKey = true;
    }
    return entry.nameKey;
}

} // namespace lumora
