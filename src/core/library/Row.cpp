#include "core/library/Row.h"

#include <QJsonValue>

namespace lumora {

Row::Row(QStringList columns, QVariantList values)
    : m_columns(std::move(columns)), m_values(std::move(values))
{
    while (m_values.size() < m_columns.size())
        m_values.append(QVariant());
}

void Row::insert(const QString &column, const QVariant &value)
{
    const int i = indexOf(column);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    m_columns.append(column);
    m_values.append(value);
}

template <typename Name>
int Row::find(Name column) const
{
    const int n = int(m_columns.size());
    if (n == 0)
        return -1;
    int start = m_hint < n ? m_hint : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (m_columns.at(i) == column) {
            m_hint = i + 1;
            return i;
        }
    }
    return -1;
}

int Row::indexOf(QStringView column) const
{
    return find(column);
}

int Row::indexOf(QLatin1StringView column) const
{
    return find(column);
}

QVariant Row::value(QLatin1StringView column) const
{
    const int i = indexOf(column);
    return i < 0 ? QVariant() : m_values.at(i);
}

QVariant Row::value(QStringView column) const
{
    const int i = indexOf(column);
    return i < 0 ? QVariant() : m_values.at(i);
}

QJsonObject Row::toJson() const
{
    QJsonObject out;
    for (int i = 0; i < size(); ++i) {
        const QVariant &v = m_values.at(i);
        out.insert(m_columns.at(i), v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(v));
    }
    return out;
}

bool Row::operator==(const Row &other) const
{
    if (m_columns != other.m_columns || m_values.size() != other.m_values.size())
        return false;
    for (int i = 0; i < m_values.size(); ++i) {
        const QVariant &a = m_values.at(i);
        const QVariant &b = other.m_values.at(i);
        if (a.isNull() != b.isNull())
            return false;
        if (!a.isNull() && a != b)
            return false;
    }
    return true;
}

} // namespace lumora
