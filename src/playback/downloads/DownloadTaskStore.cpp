/*
 * Keeps the download tasks in SQL and answers which one is next. Selects of whole rows go through
 * read(), and pausing and resuming share setStatus(). Statuses are stored as numbers that serve
 * both as filter and as first sort key. Errors are not passed on but logged where a statement is
 * seen to fail, and the caller gets an empty list, 0 or false. Nothing here starts or stops a
 * download; that is left to the queue that owns the store.
 */
#include "playback/downloads/DownloadTaskStore.h"

#include "core/Log.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

namespace lumora {

namespace {
// The order has to match the values of DownloadTask::toRow(), which are bound by position. _id
// must stay first, because updateDownloadTask takes it from the front.
const QString kColumns = QStringLiteral(
    "_id, title, quality, download_url, suffix, create_time, downloaded_bytes, total_bytes, download_status");

// The enum's index is what the table holds, so reordering the enum would change the meaning of
// stored rows and their sort order.
qint64 statusIndex(DownloadStatus s)
{
    return enumIndex(s);
}
} // namespace

QList<DownloadTask> DownloadTaskStore::read(const QString &sql, const QVariantList &args) const
{
    QList<DownloadTask> out;
    if (!m_db.isOpen())
        return out;
    Statement st = m_db.prepare(sql);
    st.bindAll(args);
    while (st.next())
        out.append(DownloadTask::fromRow(st.row()));
    // Rows read before the error are still returned. An empty list can therefore mean a failed
    // read as well as no match.
    if (st.failed())
        logError(QStringLiteral("读取下载任务失败：") + st.error());
    return out;
}

int DownloadTaskStore::insertDownloadTasks(const QList<DownloadTask> &tasks)
{
    if (!m_db.isOpen() || tasks.isEmpty())
        return 0;
    Transaction batch(m_db);
    Statement st = m_db.prepare(QStringLiteral("INSERT OR IGNORE INTO download_task (") + kColumns +
                                QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int added = 0;
    for (const DownloadTask &task : tasks) {
        // The statement is prepared once and reused, so it has to be reset before the next row is
        // bound.
        st.reset();
        st.bindAll(task.toRow().values());
        if (!st.exec()) {
            logError(QStringLiteral("添加下载任务失败：") + st.error());
            return 0; // the batch rolls back
        }
        // An ignored insert changes 0 rows: three tasks of which one already has a row give 1 + 0
        // + 1 = 2.
        added += st.changes();
    }
    // Until this succeeds nothing is kept, so a failed commit reports 0 whatever was counted.
    const Status committed = batch.commit();
    if (!committed) {
        logError(QStringLiteral("添加下载任务失败：") + committed.failure().message);
        return 0;
    }
    return added;
}

// Status sorts before creation time, so age decides only among rows of the same status. Rows
// marked downloading count too, and one left in that state is picked up again.
std::optional<DownloadTask> DownloadTaskStore::nextPendingDownloadTask() const
{
    const QList<DownloadTask> rows =
        read(QStringLiteral("SELECT ") + kColumns +
                 QStringLiteral(" FROM download_task WHERE download_status in (?, ?) "
                                "ORDER BY download_status, create_time LIMIT 1"),
             {statusIndex(DownloadStatus::pending), statusIndex(DownloadStatus::downloading)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<DownloadTask> DownloadTaskStore::loadDownloadTasks() const
{
    return read(QStringLiteral("SELECT ") + kColumns +
                    QStringLiteral(" FROM download_task ORDER BY download_status, create_time"),
                {});
}

// Counts failed and paused rows as well, so a number above 0 does not mean that a download is
// waiting.
int DownloadTaskStore::countDownloadTasks() const
{
    if (!m_db.isOpen())
        return 0;
    Statement st = m_db.prepare(QStringLiteral("SELECT COUNT(*) FROM download_task"));
    return st.next() ? int(st.integer(0)) : 0;
}

bool DownloadTaskStore::updateDownloadTask(const DownloadTask &task)
{
    if (!m_db.isOpen())
        return false;
    Statement st = m_db.prepare(QStringLiteral(
        "UPDATE download_task SET title = ?, quality = ?, download_url = ?, suffix = ?, create_time = ?, "
        "downloaded_bytes = ?, total_bytes = ?, download_status = ? WHERE _id = ?"));
    // toRow() gives the id first, but the statement needs it last for its WHERE: (id, title, ...,
    // status) becomes (title, ..., status, id).
    QVariantList values = task.toRow().values();
    const QVariant id = values.takeFirst();
    values.append(id);
    st.bindAll(values);
    if (!st.exec()) {
        logError(QStringLiteral("更新下载任务失败：") + st.error());
        return false;
    }
    // False also when the row is gone. A task deleted in the meantime is not created again.
    return st.changes() > 0;
}

bool DownloadTaskStore::deleteDownloadTask(const QString &id)
{
    if (!m_db.isOpen())
        return false;
    Statement st = m_db.prepare(QStringLiteral("DELETE FROM download_task WHERE _id = ?"));
    st.bind(1, id);
    if (!st.exec()) {
        logError(QStringLiteral("删除下载任务失败：") + st.error());
        return false;
    }
    return st.changes() > 0;
}

// Removes rows only; a running download and its partial file are not touched.
int DownloadTaskStore::deleteAllDownloadTasks()
{
    if (!m_db.isOpen())
        return 0;
    Statement st = m_db.prepare(QStringLiteral("DELETE FROM download_task"));
    if (!st.exec()) {
        logError(QStringLiteral("删除下载任务失败：") + st.error());
        return 0;
    }
    return st.changes();
}

// With an id, that row is set whatever its present status, and a and b are not used. Without one,
// the rows in status a or b change. The two statements have two and three placeholders, so the
// binding below follows the same choice.
int DownloadTaskStore::setStatus(DownloadStatus to, const std::optional<QString> &id, DownloadStatus a,
                                 DownloadStatus b)
{
    if (!m_db.isOpen())
        return 0;
    Statement st = id ? m_db.prepare(QStringLiteral("UPDATE download_task SET download_status = ? WHERE _id = ?"))
                      : m_db.prepare(QStringLiteral(
                            "UPDATE download_task SET download_status = ? WHERE download_status in (?, ?)"));
    st.bind(1, statusIndex(to));
    if (id) {
        st.bind(2, *id);
    } else {
        st.bind(2, statusIndex(a));
        st.bind(3, statusIndex(b));
    }
    if (!st.exec()) {
        logError(QStringLiteral("更新下载任务失败：") + st.error());
        return 0;
    }
    return st.changes();
}

// A running download is not stopped by this. Pause first and cancel afterwards, or a refresh in
// between could pick the row up again.
void DownloadTaskStore::pauseDownloadTasks(const std::optional<QString> &id)
{
    setStatus(DownloadStatus::paused, id, DownloadStatus::pending, DownloadStatus::downloading);
}

// The rows only become pending; refreshDownloadQueue has to be called for a worker to take them.
void DownloadTaskStore::resumeDownloadTasks(const std::optional<QString> &id)
{
    setStatus(DownloadStatus::pending, id, DownloadStatus::paused, DownloadStatus::failed);
}

} // namespace lumora
