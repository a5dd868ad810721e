#pragma once

#include "core/library/Row.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QByteArrayView>
#include <QLatin1StringView>

#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace lumora {

// One prepared SQLite statement: prepare, bind by position (1-based, as
// SQLite counts), step, read columns by index or name, finalize on
// destruction. A statement on a closed database is invalid: it binds
// nothing, yields no row and reports an error.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // The last error of this statement ("" when none).
    QString error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }

    Statement &bind(int position, const QVariant &value);
    Statement &bind(int position, const QString &value);
    Statement &bind(int position, qint64 value);
    Statement &bind(int position, double value);
    Statement &bindNull(int position);
    // Binds values to positions 1..n.
    Statement &bindAll(const QVariantList &values);
    int parameterCount() const;

    // One step. True while a row is available; false at the end or on error
    // (see failed()).
    bool next();
    // Steps to the end; false on error.
    bool exec();
    // Ready to run again with new bindings.
    void reset();

    int columnCount() const;
    QString columnName(int index) const;
    // -1 when the statement has no such column.
    int columnIndex(QStringView name) const;
    bool isNull(int index) const;
    QVariant value(int index) const;
    QVariant value(QStringView name) const;
    QString text(int index) const;
    qint64 integer(int index) const;
    double real(int index) const;
    // The current row with its column names (shared between rows).
    Row row() const;

    // Column lookup for record readers, which ask for the same names in the
    // same order on every row: a repeat of the previous row's sequence costs
    // one pointer comparison. `name` must be a literal (its address is kept).
    int findColumn(QLatin1StringView name) const;
    enum class ColumnType { Integer, Real, Text, Blob, Null };
    ColumnType columnType(int index) const;
    // UTF-8 bytes of a text value; valid until the next step.
    QByteArrayView textBytes(int index) const;

    // One column of the current row, fetched from SQLite with a single call:
    // a large read asks each column for its type and then its value, and
    // every column call costs SQLite's API bookkeeping. Valid until the next
    // step. (The handle is used by one thread only, which is what makes the
    // unprotected value SQLite hands out here safe to read.)
    class Value {
    public:
        ColumnType type() const;
        bool isNull() const { return type() == ColumnType::Null; }
        qint64 integer() const;
        double real() const;
        // Any non-null value as UTF-8 text (a number is converted); a null
        // data pointer for a null value.
        QByteArrayView textBytes() const;

    private:
        friend class Statement;
        explicit Value(sqlite3_value *value) : m_value(value) {}
        sqlite3_value *m_value = nullptr;
    };
    Value column(int index) const;

    // Rows changed by the last insert, update or delete on this handle.
    int changes() const;
    qint64 lastInsertRowId() const;

private:
    void setError(const char *what);
    void loadColumnNames() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    mutable QStringList m_columns;
    mutable bool m_columnsLoaded = false;
    // UTF-8 of bound texts, kept until the next reset so SQLite need not copy them.
    std::vector<QByteArray> m_boundTexts;
    mutable std::vector<std::pair<const char *, int>> m_lookups;
    mutable std::size_t m_lookupPos = 0;
};

} // namespace lumora
