#include "core/library/RowReader.h"

#include "core/Log.h"
#include "core/db/Statement.h"
#include "core/library/DateTimeText.h"
#include "core/library/SortKeys.h"
#include "core/library/TextInterner.h"

#include <cmath>

namespace lumora {

std::optional<qint64> variantToInteger(const QVariant &value, bool *bad)
{
    *bad = false;
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18)
            return qint64(d);
        *bad = true;
        return std::nullopt;
    }
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (ok)
            return v;
        *bad = true;
        return std::nullopt;
    }
    default:
        *bad = true;
        return std::nullopt;
    }
}

std::optional<double> variantToReal(const QVariant &value, bool *bad)
{
    *bad = false;
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        *bad = true;
        return std::nullopt;
    }
    default:
        *bad = true;
        return std::nullopt;
    }
}

void RowReader::warnBadValue(QLatin1StringView column, const QString &value) const
{
    logWarning(QStringLiteral("数据库记录的值无法读取，已忽略：%1.%2 = %3").arg(m_table, column, value.left(64)));
}

int RowReader::indexOf(QLatin1StringView column) const
{
    return m_stmt ? m_stmt->findColumn(column) : m_row->indexOf(column);
}

QVariant RowReader::variantAt(int index) const
{
    return m_stmt ? m_stmt->value(index) : m_row->valueAt(index);
}

std::optional<QString> RowReader::text(QLatin1StringView column) const
{
    return textAt(indexOf(column));
}

std::optional<QString> RowReader::textAt(int i) const
{
    if (i < 0)
        return std::nullopt;
    if (m_stmt) {
        // SQLite gives any non-null value as text; a null pointer is a null value.
        const QByteArrayView bytes = m_stmt->column(i).textBytes();
        if (!bytes.data())
            return std::nullopt;
        return QString::fromUtf8(bytes.data(), bytes.size());
    }
    const QVariant &v = m_row->valueAt(i);
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

std::optional<QString> RowReader::sharedText(QLatin1StringView column, TextInterner *interner, QString *nameKey) const
{
    return sharedTextAt(indexOf(column), interner, nameKey);
}

std::optional<QString> RowReader::sharedTextAt(int i, TextInterner *interner, QString *nameKey) const
{
    if (interner && m_stmt) {
        const QByteArrayView bytes = i >= 0 ? m_stmt->column(i).textBytes() : QByteArrayView();
        if (bytes.data()) {
            TextInterner::Entry &entry = interner->intern(bytes, i);
            if (nameKey)
                *nameKey = interner->nameKey(entry);
            return entry.text;
        }
        if (nameKey)
            nameKey->clear();
        return std::nullopt;
    }
    std::optional<QString> out = textAt(i);
    if (nameKey)
        *nameKey = nameSortKey(out.value_or(QString()));
    return out;
}

QString RowReader::textOr(QLatin1StringView column, const QString &fallback) const
{
    auto t = text(column);
    return t ? *t : fallback;
}

std::optional<qint64> RowReader::integer(QLatin1StringView column) const
{
    return integerAt(indexOf(column), column);
}

std::optional<qint64> RowReader::integerAt(int i, QLatin1StringView column) const
{
    if (i < 0)
        return std::nullopt;
    if (m_stmt) {
        const Statement::Value value = m_stmt->column(i);
        const auto type = value.type();
        if (type == Statement::ColumnType::Null)
            return std::nullopt;
        if (type == Statement::ColumnType::Integer)
            return value.integer();
    }
    const QVariant v = variantAt(i);
    bool bad = false;
    auto out = variantToInteger(v, &bad);
    if (bad)
        warnBadValue(column, v.toString());
    return out;
}

qint64 RowReader::integerOr(QLatin1StringView column, qint64 fallback) const
{
    return integer(column).value_or(fallback);
}

std::optional<double> RowReader::real(QLatin1StringView column) const
{
    return realAt(indexOf(column), column);
}

std::optional<double> RowReader::realAt(int i, QLatin1StringView column) const
{
    if (i < 0)
        return std::nullopt;
    if (m_stmt) {
        const Statement::Value value = m_stmt->column(i);
        const auto type = value.type();
        if (type == Statement::ColumnType::Null)
            return std::nullopt;
        if (type == Statement::ColumnType::Real || type == Statement::ColumnType::Integer)
            return value.real();
    }
    const QVariant v = variantAt(i);
    bool bad = false;
    auto out = variantToReal(v, &bad);
    if (bad)
        warnBadValue(column, v.toString());
    return out;
}

double RowReader::realOr(QLatin1StringView column, double fallback) const
{
    return real(column).value_or(fallback);
}

std::optional<QDateTime> RowReader::dateTime(QLatin1StringView column) const
{
    return dateTimeAt(indexOf(column), column);
}

std::optional<QDateTime> RowReader::dateTimeAt(int i, QLatin1StringView column) const
{
    if (i < 0)
        return std::nullopt;
    DateTextParse status = DateTextParse::Ok;
    std::optional<QDateTime> out;
    if (m_stmt) {
        // The type first: reading a number as text would convert it.
        const Statement::Value value = m_stmt->column(i);
        const auto type = value.type();
        if (type == Statement::ColumnType::Null)
            return std::nullopt;
        if (type != Statement::ColumnType::Text) {
            warnBadValue(column, m_stmt->value(i).toString());
            return std::nullopt;
        }
        const QByteArrayView bytes = value.textBytes();
        out = dateTimeFromRowText(bytes, &status);
        if (status == DateTextParse::Malformed)
            warnBadValue(column, QString::fromUtf8(bytes.data(), bytes.size()));
        return out;
    }
    const QVariant &v = m_row->valueAt(i);
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString) {
        warnBadValue(column, v.toString());
        return std::nullopt;
    }
    out = dateTimeFromRowText(v.toString(), &status);
    if (status == DateTextParse::Malformed)
        warnBadValue(column, v.toString());
    return out;
}

} // namespace lumora
