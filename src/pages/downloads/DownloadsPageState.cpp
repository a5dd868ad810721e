/*
 * Keeps the rows of the downloads page in step with the stored tasks and carries out the user's
 * actions on them. The store is the source of `m_tasks`, which is replaced as a whole by `reload`;
 * `m_progress` holds the latest progress event and overlays the one row with the same id. The
 * actions write to the store first and then refresh the queue. They leave `m_tasks` alone, so the
 * rows change with the next `reload`.
 */
#include "pages/downloads/DownloadsPageState.h"

#include "core/EventBus.h"
#include "core/Texts.h"
#include "playback/downloads/DownloadQueue.h"

namespace lumora {

namespace {
// A waiting task counts as active too, so a toggle pauses it instead of resuming it.
bool isActive(DownloadStatus s)
{
    return s == DownloadStatus::downloading || s == DownloadStatus::pending;
}
} // namespace

DownloadsPageState::DownloadsPageState(DownloadQueue &queue, EventBus &bus,
                                       std::function<void(const QString &)> showInfo, QObject *parent)
    : QObject(parent), m_queue(queue), m_bus(bus), m_showInfo(std::move(showInfo))
{
}

// May be called again: the subscriptions are made once, while the rows are loaded on each call.
void DownloadsPageState::open()
{
    if (!m_opened) {
        m_opened = true;
        m_bus.subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent &e) {
            if (e.kind == BackgroundTaskKind::downloadAudio)
                reload();
        });
        // A progress event replaces only `m_progress` and does not read the store again.
        m_bus.subscribe<DownloadTask>(this, [this](const DownloadTask &t) {
            m_progress = t;
            Q_EMIT changed();
        });
    }
    reload();
}

void DownloadsPageState::reload()
{
    m_tasks = m_queue.store().loadDownloadTasks();
    Q_EMIT changed();
}

int DownloadsPageState::activeCount() const
{
    int n = 0;
    for (const DownloadTask &t : m_tasks)
        n += isActive(t.downloadStatus) ? 1 : 0;
    return n;
}

QString DownloadsPageState::downloadStatusText(DownloadStatus status)
{
    switch (status) {
    case DownloadStatus::pending:
        return pickText("待下载", "Pending");
    case DownloadStatus::downloading:
        return pickText("正在下载", "Downloading");
    case DownloadStatus::paused:
        return pickText("已暂停", "Paused");
    case DownloadStatus::failed:
        return pickText("失败", "Failed");
    case DownloadStatus::completed:
        return pickText("完成", "Completed");
    }
    // Reached only by a value outside the named states; the row then shows no status.
    return {};
}

QString DownloadsPageState::emptyText()
{
    return pickText("暂无下载任务", "No download task");
}

// For the task in `m_progress` the event's status wins over the stored one. With 512 of 2048 bytes
// the row reads "Downloading 25.00%".
QString DownloadsPageState::rowStatusText(const DownloadTask &task) const
{
    if (!isProgressTask(task))
        return downloadStatusText(task.downloadStatus);
    const DownloadTask &p = *m_progress;
    if (p.downloadStatus == DownloadStatus::downloading && p.totalBytes == 0)
        return pickText("服务端转码中……", "Server is transcoding...");
    // A negative total means no percentage can be given. Past this line the task is downloading
    // and the total is above zero, so the division is defined.
    if (p.totalBytes == -1 || p.downloadStatus != DownloadStatus::downloading || p.totalBytes < 0)
        return downloadStatusText(p.downloadStatus);
    const double percent = double(p.downloadedBytes) * 100.0 / double(p.totalBytes);
    return downloadStatusText(p.downloadStatus) + QLatin1Char(' ') + QString::number(percent, 'f', 2) +
           QLatin1Char('%');
}

// The task is taken by value: the coroutine can suspend, and a `reload` meanwhile replaces the
// list the caller's reference came from.
QCoro::Task<> DownloadsPageState::toggleDownloadTask(DownloadTask task)
{
    if (isActive(task.downloadStatus)) {
        m_queue.store().pauseDownloadTasks(task.id);
        // This test reads `m_progress`, so it must come before the reset. Without the reset the
        // old event would go on covering the stored status.
        if (isProgressTask(task)) {
            m_progress.reset();
            m_queue.cancelCurrentDownload();
        }
    } else {
        m_queue.store().resumeDownloadTasks(task.id);
    }
    co_await m_queue.refreshDownloadQueue();
}

QCoro::Task<> DownloadsPageState::removeDownloadTask(DownloadTask task)
{
    m_queue.store().deleteDownloadTask(task.id);
    if (isProgressTask(task)) {
        m_progress.reset();
        m_queue.cancelCurrentDownload();
    }
    co_await m_queue.refreshDownloadQueue();
}

QCoro::Task<> DownloadsPageState::toggleAllDownloads()
{
    if (m_tasks.isEmpty()) {
        if (m_showInfo)
            m_showInfo(emptyText());
        co_return;
    }
    // A single active task is enough to make this a pause; everything is resumed only when none is
    // active.
    if (activeCount() == 0) {
        m_queue.store().resumeDownloadTasks();
    } else {
        m_queue.store().pauseDownloadTasks();
        m_queue.cancelCurrentDownload();
    }
    co_await m_queue.refreshDownloadQueue();
}

QCoro::Task<> DownloadsPageState::clearAllDownloads()
{
    if (m_tasks.isEmpty()) {
        if (m_showInfo)
            m_showInfo(emptyText());
        co_return;
    }
    m_queue.store().deleteAllDownloadTasks();
    // The event belongs to a task that has just been deleted.
    m_progress.reset();
    m_queue.cancelCurrentDownload();
    co_await m_queue.refreshDownloadQueue();
}

} // namespace lumora
