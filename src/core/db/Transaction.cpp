#include "core/db/Transaction.h"

#include "core/Log.h"
#include "core/db/Database.h"

namespace lumora {

namespace {
const QString kSavepoint = QStringLiteral("lumora_batch");
}

Transaction::Transaction(Database &db, Logging logging) : m_db(db)
{
    if (!db.isOpen())
        return;
    // The outermost batch takes the write lock at once: one that read first
    // could not write after the other connection (the database thread)
    // committed in between. Inner ones nest as savepoints.
    m_outermost = !db.inTransaction();
    Status s = db.exec(m_outermost ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + kSavepoint);
    m_active = s.ok();
    if (!s && logging == Logging::onFailure)
        logError(QStringLiteral("数据库事务无法开始：") + s.failure().message);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

Status Transaction::commit()
{
    if (!m_active)
        return Failure::io(QStringLiteral("no transaction"));
    Status s = m_db.exec(m_outermost ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + kSavepoint);
    if (!s) {
        rollback();
        return s;
    }
    m_active = false;
    return {};
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_outermost) {
        (void)m_db.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    (void)m_db.exec(QStringLiteral("ROLLBACK TO ") + kSavepoint);
    (void)m_db.exec(QStringLiteral("RELEASE ") + kSavepoint);
}

} // namespace lumora
