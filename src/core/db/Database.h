#pragma once

#include "core/Result.h"
#include "core/db/Statement.h"

#include <QString>

struct sqlite3;

namespace lumora {

// The app's one SQLite handle on "lumora.db", opened once at start-up and
// kept for the whole run. When it could not be opened it stays closed: every
// statement on it is invalid, reads give nothing and writes do nothing.
class Database {
public:
    static constexpr int schemaVersion = 14;
    static QString fileName() { return QStringLiteral("lumora.db"); }

    // `folder` is the application's support directory (AppPaths::supportDir).
    explicit Database(QString folder);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Creates the folder, opens the file in WAL mode and brings its schema to
    // version 13 (create or upgrade step by step). On failure the handle is
    // closed and the failure carries SQLite's message.
    Status open();
    // Opens with a target version other than 13 (tests build old files).
    Status openAtVersion(int version);
    // A second connection to a file that open() has already set up (the
    // database thread's): the same modes, no schema work, no log lines, so
    // it may run on any thread. Fails when the file is missing or older.
    Status openConnection();
    void close();

    bool isOpen() const { return m_db != nullptr; }
    // Inside a transaction (not in autocommit mode).
    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }
    QString path() const;
    QString folder() const { return m_folder; }

    Statement prepare(const QString &sql) const { return Statement(m_db, sql); }
    // Runs statements without parameters (schema text).
    Status exec(const QString &sql);
    // PRAGMA user_version; -1 when closed.
    int userVersion() const;
    // The most "?" one statement may carry on this handle.
    int variableLimit() const;
    QString lastError() const;

    // Differs from an earlier stamp whenever a row of the file may have
    // changed in between: any insert, update or delete through this handle
    // (whoever prepared it), a commit of another connection, a reopen.
    // Equal stamps mean nothing was written, so data read in between is
    // still current.
    struct ChangeStamp {
        quint64 opening = 0;     // which opening of a handle
        qint64 changes = -1;     // rows changed through this handle
        qint64 dataVersion = -1; // commits of other connections
        bool operator==(const ChangeStamp &) const = default;
    };
    ChangeStamp changeStamp() const;

private:
    Status openHandle(bool create);
    Status failOpen(const QString &message);

    QString m_folder;
    sqlite3 *m_db = nullptr;
    quint64 m_opening = 0;
};

} // namespace lumora
