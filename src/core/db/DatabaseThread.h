#pragma once

#include "core/Result.h"

#include <QCoroTask>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace lumora {

class Database;

// The one database thread: bulk writes that would stall the window (the
// synchronisation's holding tables and its final swap) run here, on a
// connection of its own to the same file. WAL lets the window's connection
// keep reading meanwhile; a commit here changes that connection's change
// stamp, so its caches notice it.
//
// A job is handed this thread's connection and nothing else: it works on
// values made before it was posted (SQL text, bound values) and touches no
// record conversion, query object, setting or log of the GUI thread, all of
// which keep caches for one thread only.
class DatabaseThread {
public:
    using Job = std::function<Status(Database &)>;

    // `folder` holds "lumora.db" (the app's support directory). The
    // connection opens on the first job, once the app has opened and set up
    // the file.
    explicit DatabaseThread(QString folder);
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread &) = delete;
    DatabaseThread &operator=(const DatabaseThread &) = delete;

    // Runs `job` after every job posted before it and resumes the caller on
    // its own thread with the outcome. A job still waiting when this object
    // goes ends as cancelled without running.
    QCoro::Task<Status> run(Job job);

private:
    Status perform(const Job &job);

    const QString m_folder;
    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr; // lives in m_thread; jobs are posted to it
    std::unique_ptr<Database> m_db; // used on m_thread only
    std::atomic<bool> m_stopping{false};
};

} // namespace lumora
