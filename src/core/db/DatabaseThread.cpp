#include "core/db/DatabaseThread.h"

#include "core/db/Database.h"

#include <QCoroSignal>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>

namespace lumora {

namespace {

Failure stopped()
{
    return Failure::cancelled(QStringLiteral("数据库线程已停止"));
}

} // namespace

DatabaseThread::DatabaseThread(QString folder)
    : m_folder(std::move(folder)), m_thread(std::make_unique<QThread>()), m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("lumora-db"));
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

DatabaseThread::~DatabaseThread()
{
    // A running job ends first; jobs still queued end as cancelled without
    // touching the file (the thread may already be handling them, so the
    // flag, not the quit, is what stops them).
    m_stopping = true;
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    m_db.reset();
}

Status DatabaseThread::perform(const Job &job)
{
    if (!m_db) {
        auto db = std::make_unique<Database>(m_folder);
        if (Status opened = db->openConnection(); !opened)
            return opened;
        m_db = std::move(db);
    }
    return job(*m_db);
}

QCoro::Task<Status> DatabaseThread::run(Job job)
{
    auto promise = std::make_shared<QPromise<Status>>();
    QFuture<Status> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_context,
        [this, promise, job = std::move(job)] {
            promise->addResult(m_stopping ? Status(stopped()) : perform(job));
            promise->finish();
        },
        Qt::QueuedConnection);
    // The watcher reports on this thread's loop, never inside this call.
    QFutureWatcher<Status> watcher;
    watcher.setFuture(future);
    if (!future.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (future.resultCount() == 0)
        co_return stopped();
    co_return future.result();
}

} // namespace lumora
