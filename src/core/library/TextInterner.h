#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace lumora {

// Shares the texts that repeat across the rows of one large read (artist,
// album, ids of albums and artists, type, suffix): a repeat costs a hash
// lookup instead of a conversion and an allocation, and the rows share one
// copy. Also remembers each text's name sort key.
class TextInterner {
public:
    struct Entry {
        QString text;
        QString nameKey;
        bool hasNameKey = false;
    };

    Entry &intern(QByteArrayView utf8);
    const QString &text(QByteArrayView utf8) { return intern(utf8).text; }
    // nameSortKey of the text, computed once.
    const QString &nameKey(Entry &entry);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
    };
    std::unordered_map<std::string, Entry, Hash, Equal> m_entries;
};

} // namespace lumora
