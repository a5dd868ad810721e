#pragma once

#include "playback/downloads/DownloadTask.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace lumora {

class DownloadQueue;
class EventBus;

// The downloads page ("/downloads") without its widgets: the task rows, the
// last progress event, the row texts and the four actions.
class DownloadsPageState : public QObject {
    Q_OBJECT
public:
    // `showInfo`: the information toast of the shell.
    DownloadsPageState(DownloadQueue &queue, EventBus &bus, std::function<void(const QString &)> showInfo,
                       QObject *parent = nullptr);

    // Subscribes to the queue's events and loads the rows; the
    // subscriptions end with this object.
    void open();
    void reload();

    const QList<DownloadTask> &tasks() const { return m_tasks; }
    const std::optional<DownloadTask> &progressTask() const { return m_progress; }
    // Tasks pending or downloading: the header's count.
    int activeCount() const;
    // The row's subtitle: its status, or the live progress of the running task.
    QString rowStatusText(const DownloadTask &task) const;

    QCoro::Task<> toggleDownloadTask(DownloadTask task);
    QCoro::Task<> removeDownloadTask(DownloadTask task);
    QCoro::Task<> toggleAllDownloads();
    QCoro::Task<> clearAllDownloads();

    static QString downloadStatusText(DownloadStatus status);
    static QString emptyText();

Q_SIGNALS:
    void changed();

private:
    bool isProgressTask(const DownloadTask &task) const { return m_progress && m_progress->id == task.id; }

    DownloadQueue &m_queue;
    EventBus &m_bus;
    std::function<void(const QString &)> m_showInfo;
    QList<DownloadTask> m_tasks;
    std::optional<DownloadTask> m_progress;
    bool m_opened = false;
};

} // namespace lumora
