#pragma once

#include "core/Result.h"
#include "core/library/Row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lumora {

class Database;

// "VERB INTO table (columns) VALUES (?, ...)".
QString insertStatement(const QString &verb, const QString &table, const QStringList &columns);

// Statements with their bound values, made where the records are and run
// later as one transaction on whichever connection it is handed: it holds
// only texts and values, so the database thread may run it.
class WriteBatch {
public:
    // A statement run once, with these values.
    void add(QString sql, QVariantList values = {});
    // "VERB INTO table" once per row; the rows share the first one's columns.
    void addRows(const QString &verb, const QString &table, const QList<Row> &rows);
    // One statement run once per value list.
    void addEach(QString sql, QList<QVariantList> rows);
    // The other batch's statements after these.
    void append(const WriteBatch &other) { m_steps.append(other.m_steps); }
    bool isEmpty() const { return m_steps.isEmpty(); }

    // Everything or nothing: the first failing statement rolls the whole
    // batch back and names itself in the failure.
    Status run(Database &db) const;

private:
    struct Step {
        QString sql;
        QList<QVariantList> rows; // one run per entry
    };
    QList<Step> m_steps;
};

} // namespace lumora
