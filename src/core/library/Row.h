#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <type_traits>

namespace lumora {

// The stored value of an optional field: null when unset; whole numbers are
// stored as 64-bit integers.
template <typename T>
QVariant optionalRowValue(const std::optional<T> &value)
{
    if (!value)
        return {};
    if constexpr (std::is_integral_v<T>)
        return QVariant(qint64(*value));
    else
        return QVariant(*value);
}

// One database row as column name -> value, in column order. Absent values
// are null QVariants. Rows read from one statement share their column list.
class Row {
public:
    Row() = default;
    Row(QStringList columns, QVariantList values);

    // Appends the column, or replaces its value when it is already there.
    void insert(const QString &column, const QVariant &value);
    bool contains(QStringView column) const { return indexOf(column) >= 0; }
    bool contains(QLatin1StringView column) const { return indexOf(column) >= 0; }
    // Null when the column is absent or null.
    QVariant value(QStringView column) const;
    QVariant value(QLatin1StringView column) const;
    int indexOf(QStringView column) const;
    int indexOf(QLatin1StringView column) const;

    int size() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }
    const QStringList &columns() const { return m_columns; }
    const QVariantList &values() const { return m_values; }
    const QString &columnAt(int i) const { return m_columns.at(i); }
    const QVariant &valueAt(int i) const { return m_values.at(i); }

    // Null values become JSON null; the key order of QJsonObject is Qt's own.
    QJsonObject toJson() const;

    bool operator==(const Row &other) const;

private:
    template <typename Name>
    int find(Name column) const;

    QStringList m_columns;
    QVariantList m_values;
    // Readers ask for columns in row order, so the next lookup usually
    // lands right after the previous one.
    mutable int m_hint = 0;
};

} // namespace lumora
