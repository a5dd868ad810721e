#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"
#include "playback/downloads/DownloadTask.h"
#include "playback/downloads/DownloadTaskStore.h"
#include "server/http/HttpHeaders.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora {

class Clock;
class EventBus;
class HttpCancellation;
class HttpClient;
class LocalLibraryQueries;
class ServerApi;
class SettingsStore;

// The download queue: tasks are rows of "download_task", run one at a time,
// oldest first, by one worker that goes from task to task until none waits.
// A download goes to a partial file in Lumora's own folder and becomes
// "<title>.<suffix>" in the download folder only once complete; a stopped or
// failed attempt leaves no file behind, and a resumed task starts again from
// the first byte.
class DownloadQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int probeAttempts = 30;

    struct Services {
        Services(Clock &c, EventBus &b, HttpClient &h, SettingsStore &s, LocalLibraryQueries &l)
            : clock(c), bus(b), http(h), settings(s), library(l)
        {
        }
        Clock &clock;
        EventBus &bus;
        // The app's shared client: every download and probe goes through it.
        HttpClient &http;
        SettingsStore &settings;
        LocalLibraryQueries &library;
        // The default download folder (support directory + "songs").
        QString musicFolder;
        // Where unfinished downloads are written (a folder of Lumora's own).
        QString partialFolder;
        std::function<ServerApi *()> currentApi;
        // The network kind is not none and the connection is not offline.
        std::function<bool()> isOnline;
        std::function<NetworkKind()> networkKind;
        // The id of the play queue's current song, if any.
        std::function<std::optional<QString>()> currentQueueSongId;
        // The playing song got its file: its track should use it from now on.
        std::function<void(const Song &)> currentSongDownloaded;
        // Optional: lyrics for a downloaded song without any.
        std::function<QCoro::Task<QStringList>(Song)> fetchSongLyrics;
        // Optional: fetch the song's cover into the image cache (not awaited).
        std::function<void(const Song &)> downloadCover;
    };

    explicit DownloadQueue(Services services, QObject *parent = nullptr);
    ~DownloadQueue() override;

    DownloadTaskStore &store() { return m_store; }

    // Adds a task per song not yet available locally and starts the queue;
    // gives the number of tasks really added.
    QCoro::Task<int> enqueueDownloads(QList<Song> songs, AudioQuality quality);
    // Reports the queue (a BackgroundTaskEvent) and starts the worker when
    // there are tasks, none runs and the app is online; gives the row count.
    QCoro::Task<int> refreshDownloadQueue();
    // Queues the lists of "autoDownloadSongTypes" (not on a mobile network).
    QCoro::Task<> autoDownloadFavourites();
    // Stops the running download; its task keeps the status its caller gave it.
    void cancelCurrentDownload();

    bool workerRunning() const { return m_running; }
    QString downloadFolder() const;
    // Partial files of unfinished downloads (deleted with the tasks at logout).
    QStringList unfinishedDownloadFiles() const;

private:
    QCoro::Task<> runDownloadWorker(quint64 generation);
    // One pass; false when the queue is empty or the pass was superseded.
    QCoro::Task<bool> runOnePass(quint64 generation);
    QCoro::Task<bool> downloadTaskFile(HttpCancellation *handle, QMap<QString, QString> serverHeaders,
                                       QString partialPath, DownloadTask *task, bool probe, quint64 generation);
    QCoro::Task<> finishDownloadedTask(DownloadTask task, QString finalPath);
    void postTask(const DownloadTask &task);
    void postQueueState(int count);
    bool current(quint64 generation) const { return generation == m_generation; }
    QString partialPathOf(const DownloadTask &task) const;

    Services m_services;
    DownloadTaskStore m_store;
    QPointer<HttpCancellation> m_cancel;
    bool m_running = false;
    // Each worker start and each cancellation begins a new generation: a pass
    // of an older one touches nothing once it wakes.
    quint64 m_generation = 0;
};

class PlayerController;

// The queue's tracks of a song that just got its file use it from now on; the
// song that plays is not reloaded.
void adoptDownloadedFile(PlayerController &player, const Song &song);

// A URL as stored in a task row: without its login (u, t, s, _sid, token, api_key...).
QString withoutCredentials(const QString &url);

} // namespace lumora
