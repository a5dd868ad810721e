#pragma once

#include "core/Result.h"

namespace lumora {

class Database;

// One batch: everything between construction and commit() lands together or
// not at all. Destroyed without commit() it rolls back. Nests through
// savepoints, so a batch may call another operation that batches itself;
// the outermost one holds the write lock from its start.
class Transaction {
public:
    // Whether a batch that cannot start says so in the log. The database
    // thread's batches stay quiet (the log belongs to the GUI thread) and
    // hand the cause back in their result instead.
    enum class Logging { onFailure, quiet };

    explicit Transaction(Database &db, Logging logging = Logging::onFailure);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    Status commit();
    void rollback();

private:
    Database &m_db;
    bool m_active = false;
    bool m_outermost = false;
};

} // namespace lumora
