#pragma once

#include "playback/downloads/DownloadTask.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumora {

class Database;

// The table "download_task": every value bound, a batch in one transaction.
// On a closed database reads give nothing and writes change nothing.
class DownloadTaskStore {
public:
    explicit DownloadTaskStore(Database &db) : m_db(db) {}

    // One batch; a song that already has a task keeps it unchanged. Gives the
    // number of rows really added.
    int insertDownloadTasks(const QList<DownloadTask> &tasks);
    // The oldest pending (or downloading) task.
    std::optional<DownloadTask> nextPendingDownloadTask() const;
    // All rows by status, then creation time.
    QList<DownloadTask> loadDownloadTasks() const;
    int countDownloadTasks() const;
    // Writes the whole row of task.id; true when a row changed.
    bool updateDownloadTask(const DownloadTask &task);
    bool deleteDownloadTask(const QString &id);
    int deleteAllDownloadTasks();
    // One task, or every pending and downloading one.
    void pauseDownloadTasks(const std::optional<QString> &id = std::nullopt);
    // One task, or every paused and failed one.
    void resumeDownloadTasks(const std::optional<QString> &id = std::nullopt);

private:
    QList<DownloadTask> read(const QString &sql, const QVariantList &args) const;
    int setStatus(DownloadStatus to, const std::optional<QString> &id, DownloadStatus a, DownloadStatus b);

    Database &m_db;
};

} // namespace lumora
