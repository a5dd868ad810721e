#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace lumora {

// Header lines in the order they are sent; names compare without case.
class HttpHeaders {
public:
    using Entry = QPair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // Replaces every line of that name with one line.
    void set(const QByteArray &name, const QByteArray &value);
    void add(const QByteArray &name, const QByteArray &value) { m_entries.append({name, value}); }
    void remove(const QByteArray &name);
    bool contains(const QByteArray &name) const;
    // The first value of that name, or an empty array.
    QByteArray value(const QByteArray &name) const;
    std::optional<QByteArray> find(const QByteArray &name) const;

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }

    // Lines of `other` replace lines of the same name here.
    void merge(const HttpHeaders &other);

private:
    QList<Entry> m_entries;
};

} // namespace lumora
