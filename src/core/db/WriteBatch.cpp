/*
 * Builds parameterised SQL and queues it with its values as steps, then runs the steps in the
 * order they were added, inside a single transaction. Nothing touches a database until run, which
 * leaves the queue as it was.
 */
#include "core/db/WriteBatch.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

namespace lumora {

QString insertStatement(const QString &verb, const QString &table, const QStringList &columns)
{
    QString marks;
    marks.reserve(columns.size() * 2);
    // One mark per column, so three columns give "?,?,?" and each row's values must follow the
    // column order.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(i ? QStringLiteral(",?") : QStringLiteral("?"));
    return verb + QStringLiteral(" INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
           + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
}

void WriteBatch::add(QString sql, QVariantList values)
{
    // The values are wrapped as a single entry, so a statement without values still runs once.
    m_steps.append({std::move(sql), {std::move(values)}});
}

void WriteBatch::addRows(const QString &verb, const QString &table, const QList<Row> &rows)
{
    // An empty list has no first row to take the columns from.
    if (rows.isEmpty())
        return;
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const Row &row : rows)
        values.append(row.values());
    addEach(insertStatement(verb, table, rows.first().columns()), std::move(values));
}

void WriteBatch::addEach(QString sql, QList<QVariantList> rows)
{
    if (!rows.isEmpty())
        m_steps.append({std::move(sql), std::move(rows)});
}

Status WriteBatch::run(Database &db) const
{
    if (!db.isOpen())
        return Failure::io(QStringLiteral("database is not open"));
    Transaction tx(db, Transaction::Logging::quiet);
    if (!tx.isActive())
        return Failure::io(db.lastError());
    for (const Step &step : m_steps) {
        // Prepared once per step; the row loop only resets, binds and executes it.
        Statement st = db.prepare(step.sql);
        for (const QVariantList &values : step.rows) {
            st.reset();
            st.bindAll(values);
            // Returning here skips the commit, so the steps that already ran are not kept.
            if (!st.exec())
                return Failure::io(st.error() + QStringLiteral(" (") + step.sql.left(60) + QLatin1Char(')'));
        }
    }
    return tx.commit();
}

} // namespace lumora
