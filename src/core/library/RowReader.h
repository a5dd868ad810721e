#pragma once

#include "core/library/Row.h"

#include <QDateTime>
#include <QLatin1StringView>

#include <optional>

namespace lumora {

class Statement;
class TextInterner;

// Typed reads for the record builders, from a Row map or straight from the
// current row of a Statement (the fast path of large reads). A value of the
// wrong kind (a text where a number belongs, an unparsable date) reads as
// absent and logs one warning naming table, column and value; nothing throws.
// Column names must be literals.
class RowReader {
public:
    RowReader(const Row &row, QLatin1StringView table) : m_row(&row), m_table(table) {}
    RowReader(const Statement &statement, QLatin1StringView table) : m_stmt(&statement), m_table(table) {}

    bool has(QLatin1StringView column) const { return indexOf(column) >= 0; }

    std::optional<QString> text(QLatin1StringView column) const;
    // Required text: `fallback` when absent.
    QString textOr(QLatin1StringView column, const QString &fallback = QString()) const;
    std::optional<qint64> integer(QLatin1StringView column) const;
    qint64 integerOr(QLatin1StringView column, qint64 fallback) const;
    std::optional<double> real(QLatin1StringView column) const;
    double realOr(QLatin1StringView column, double fallback) const;
    // ISO text as local time; empty or absent gives nothing silently.
    std::optional<QDateTime> dateTime(QLatin1StringView column) const;
    // text(), shared through `interner` when there is one (statement rows);
    // `nameKey`, when given, receives the text's name sort key.
    std::optional<QString> sharedText(QLatin1StringView column, TextInterner *interner,
                                      QString *nameKey = nullptr) const;

    // The same by column position (from indexOf), for readers that resolve
    // their columns once per statement. Negative positions read as absent;
    // `column` only names the value in a warning.
    int indexOf(QLatin1StringView column) const;
    std::optional<QString> textAt(int index) const;
    std::optional<qint64> integerAt(int index, QLatin1StringView column) const;
    std::optional<double> realAt(int index, QLatin1StringView column) const;
    std::optional<QDateTime> dateTimeAt(int index, QLatin1StringView column) const;
    std::optional<QString> sharedTextAt(int index, TextInterner *interner, QString *nameKey = nullptr) const;

private:
    QVariant variantAt(int index) const;
    void warnBadValue(QLatin1StringView column, const QString &value) const;

    const Row *m_row = nullptr;
    const Statement *m_stmt = nullptr;
    QLatin1StringView m_table;
};

// Values that do not fit the column they came from.
std::optional<qint64> variantToInteger(const QVariant &value, bool *bad);
std::optional<double> variantToReal(const QVariant &value, bool *bad);

} // namespace lumora
