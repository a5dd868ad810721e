#include "core/db/Database.h"

#include "core/Log.h"
#include "core/db/Schema.h"

#include <QDir>

#include <atomic>

#include <sqlite3.h>

namespace lumora {

Database::Database(QString folder) : m_folder(std::move(folder)) {}

Database::~Database()
{
    close();
}

QString Database::path() const
{
    return QDir(m_folder).filePath(fileName());
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Status Database::open()
{
    return openAtVersion(schemaVersion);
}

namespace {

// Process-wide, so no two openings (of any Database, on any thread) share a number.
std::atomic<quint64> g_openings{0};

} // namespace

Status Database::openHandle(bool create)
{
    const QString file = path();
    sqlite3 *db = nullptr;
    // Each handle is used by one thread only: no per-call locking.
    const QByteArray name = QDir::toNativeSeparators(file).toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (db)
            sqlite3_close_v2(db);
        return Failure::io(QStringLiteral("无法打开数据库 %1：%2").arg(file, message));
    }
    m_db = db;
    m_opening = ++g_openings;
    sqlite3_busy_timeout(m_db, 5000);

    // Also the first read of the file: a file that is not a database fails here.
    Statement wal = prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!wal.exec())
        return failOpen(wal.error());

    // WAL's usual companion: commits no longer wait for the disk, and the
    // file still cannot be corrupted by a crash (only the last commits of a
    // power cut may be lost, which the next synchronisation brings back).
    Statement sync = prepare(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (!sync.exec())
        return failOpen(sync.error());

    // Reads through a memory map instead of a read call per page: large
    // reads of the library scan the whole song table.
    (void)exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    return {};
}

Status Database::failOpen(const QString &message)
{
    close();
    return Failure::io(QStringLiteral("无法打开数据库 %1：%2").arg(path(), message));
}

Status Database::openAtVersion(int version)
{
    close();
    logDebug(QStringLiteral("数据库位置：") + path());
    // A failure here shows up as a failed open below.
    QDir().mkpath(m_folder);
    if (Status opened = openHandle(true); !opened)
        return opened;

    const int current = userVersion();
    if (current < 0)
        return failOpen(lastError());
    if (current == 0) {
        if (Status s = Schema::createSchema(*this, version); !s)
            return failOpen(s.failure().message);
    } else if (current < version) {
        if (Status s = Schema::upgradeSchema(*this, current, version); !s)
            return failOpen(s.failure().message);
    } else if (current > version) {
        logWarning(QStringLiteral("数据库版本高于程序版本：%1").arg(current));
    } else if (version >= schemaVersion) {
        // An index added since this file was made is built once here.
        for (const QString &statement : Schema::indexStatements())
            if (Status s = exec(statement); !s)
                logWarning(QStringLiteral("创建索引失败：") + s.failure().message);
    }
    Schema::logSchemaVersion(*this);
    return {};
}

Status Database::openConnection()
{
    close();
    if (Status opened = openHandle(false); !opened)
        return opened;
    const int current = userVersion();
    if (current < schemaVersion)
        return failOpen(current < 0 ? lastError() : QStringLiteral("schema version %1").arg(current));
    return {};
}

Status Database::exec(const QString &sql)
{
    if (!m_db)
        return Failure::io(QStringLiteral("database is not open"));
    char *err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = err ? QString::fromUtf8(err) : lastError();
        sqlite3_free(err);
        return Failure::io(message);
    }
    return {};
}

bool Database::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

int Database::userVersion() const
{
    if (!m_db)
        return -1;
    Statement s = prepare(QStringLiteral("PRAGMA user_version"));
    if (!s.next())
        return -1;
    return int(s.integer(0));
}

int Database::variableLimit() const
{
    return m_db ? sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 0;
}

Database::ChangeStamp Database::changeStamp() const
{
    if (!m_db)
        return {};
    ChangeStamp stamp;
    stamp.opening = m_opening;
    stamp.changes = sqlite3_total_changes64(m_db);
    Statement s = prepare(QStringLiteral("PRAGMA data_version"));
    stamp.dataVersion = s.next() ? s.integer(0) : -1;
    return stamp;
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
}

} // namespace lumora
