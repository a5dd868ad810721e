/*
 * Moves songs from the server to disk one at a time and reports progress on the event bus.
 * enqueueDownloads writes task rows and refreshDownloadQueue starts a worker coroutine, which
 * repeats runOnePass until no row waits. A pass fetches into a partial file with downloadTaskFile,
 * moves it to the download folder and lets finishDownloadedTask record it in the library and drop
 * the row. m_running keeps a second worker from starting, and m_generation tells a pass that wakes
 * from a download whether it was cancelled meanwhile. After a cancellation, refreshDownloadQueue
 * has to be called for work to go on.
 */
#include "playback/downloads/DownloadQueue.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Log.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/LibraryEvents.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"
#include "playback/controls/ServerNotices.h"
#include "playback/downloads/DownloadFileNames.h"
#include "server/ServerApi.h"
#include "server/http/HttpCancellation.h"
#include "server/http/HttpClient.h"
#include "server/http/HttpStream.h"
#include "server/http/SecretMask.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <memory>

namespace lumora {

namespace {
using namespace std::chrono_literals;

// Progress posts at most eight times a second, so that with the status
// changes around them no second carries more than ten.
constexpr qint64 progressIntervalMs = 125;

// Stream URLs can carry the login in their query, so failure texts and redirect targets go through
// here before they are logged.
QString logText(const QString &text)
{
    return withoutUrlQueries(text);
}

HttpHeaders toHeaders(const QMap<QString, QString> &map)
{
    HttpHeaders headers;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        headers.set(it.key().toUtf8(), it.value().toUtf8());
    return headers;
}
} // namespace

// Rebuilds the query from the items whose key is not secret: "id=7&token=abc" becomes "id=7". Keys
// are percent-decoded for the test only; the kept items stay encoded as they were, so their values
// do not change. A URL that is invalid or has no query comes back as given.
QString withoutCredentials(const QString &url)
{
    QUrl parsed(url);
    if (!parsed.isValid() || !parsed.hasQuery())
        return url;
    QUrlQuery query(parsed);
    const auto items = query.queryItems(QUrl::FullyEncoded);
    QUrlQuery kept;
    for (const auto &[key, value] : items)
        if (!isSecretQueryKey(QUrl::fromPercentEncoding(key.toUtf8())))
            kept.addQueryItem(key, value);
    parsed.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    parsed.setPassword(QString());
    return parsed.toString(QUrl::FullyEncoded);
}

// A song can stand in the queue several times, so the loop goes on after the first match. The
// change is announced once at the end, and not at all when no track matched or the song has no
// local info.
void adoptDownloadedFile(PlayerController &player, const Song &song)
{
    PlayQueue *queue = player.queue();
    if (!queue || !song.localInfo)
        return;
    bool changed = false;
    for (PlayableTrack &track : queue->items) {
        if (track.id == song.id) {
            track.cachedFilePath = song.localInfo->cachedFilePath;
            changed = true;
        }
    }
    // The song header shows the downloaded mark at once.
    if (changed)
        player.announceTrackChanges();
}

DownloadQueue::DownloadQueue(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_store(m_services.library.database()),
      m_cancel(new HttpCancellation(this))
{
}

DownloadQueue::~DownloadQueue()
{
    // Passes still suspended see a new generation and touch nothing.
    ++m_generation;
    if (m_cancel)
        m_cancel->cancel();
}

QString DownloadQueue::downloadFolder() const
{
    // A blank setting counts as unset and gives the default folder; any other value is returned
    // untrimmed.
    const auto &chosen = m_services.settings.transformSettings().lastDownloadPath;
    return chosen && !chosen->trimmed().isEmpty() ? *chosen : m_services.musicFolder;
}

// The same id gives the same path on each attempt, and an id such as "a/b" becomes "a%2Fb.part".
QString DownloadQueue::partialPathOf(const DownloadTask &task) const
{
    // The id is the server's: encoded so it stays one name in our folder.
    return QDir(m_services.partialFolder)
        .filePath(QString::fromLatin1(task.id.toUtf8().toPercentEncoding()) + QStringLiteral(".part"));
}

QStringList DownloadQueue::unfinishedDownloadFiles() const
{
    QStringList files;
    const QDir dir(m_services.partialFolder);
    // Encoding leaves a point as it is, so an id that begins with one gives a hidden file on Unix;
    // without QDir::Hidden it would not be listed. Symbolic links are left out because the listed
    // files are meant to be deleted.
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
        if (!info.isSymLink())
            files << info.filePath();
    return files;
}

void DownloadQueue::postTask(const DownloadTask &task)
{
    m_services.bus.post(task);
}

void DownloadQueue::postQueueState(int count)
{
    BackgroundTaskEvent e;
    e.kind = BackgroundTaskKind::downloadAudio;
    // Failed and paused tasks wait for the user, not for the worker: with
    // only those left the queue is not busy, or the indicator never rests.
    e.busy = count > 0 && m_store.nextPendingDownloadTask().has_value();
    e.toastOnly = true;
    e.started = m_running;
    e.count = count;
    e.route = QStringLiteral("/downloads");
    m_services.bus.post(e);
}

QCoro::Task<int> DownloadQueue::enqueueDownloads(QList<Song> songs, AudioQuality quality)
{
    const QDir music(m_services.musicFolder);
    const QString transcodeFormat = m_services.settings.transformSettings().transcodeFormat;
    // Read once for the whole batch: its tasks share one creation time, so create_time orders
    // batches, not the songs inside one.
    const qint64 now = m_services.clock.nowMs();
    QList<DownloadTask> tasks;
    for (const Song &song : std::as_const(songs)) {
        // QDir::filePath leaves an absolute path as it is, so this test works for paths relative
        // to the music folder and for absolute ones in another download folder. A path whose file
        // is gone does not count, and the song is queued again.
        if (song.localInfo && song.localInfo->cachedFilePath && !song.localInfo->cachedFilePath->isEmpty() &&
            QFileInfo(music.filePath(*song.localInfo->cachedFilePath)).isFile())
            continue; // already here
        DownloadTask task;
        task.id = song.id;
        task.title = DownloadFileNames::taskTitle(song);
        task.quality = quality;
        task.suffix = DownloadFileNames::taskSuffix(song, quality == AudioQuality::origin, transcodeFormat);
        task.createTime = QDateTime::fromMSecsSinceEpoch(now);
        task.downloadStatus = DownloadStatus::pending;
        tasks.append(task);
    }
    const int added = m_store.insertDownloadTasks(tasks);
    // Called even when nothing was added, so that rows already waiting get a worker. It has no
    // suspension point and is therefore done when the call returns, though the worker it starts
    // may still be running.
    refreshDownloadQueue();
    co_return added;
}

QCoro::Task<int> DownloadQueue::refreshDownloadQueue()
{
    const int n = m_store.countDownloadTasks();
    postQueueState(n);
    // Without an isOnline callback the app counts as online. When offline the rows just stay, and
    // a later call has to start the worker.
    const bool online = m_services.isOnline ? m_services.isOnline() : true;
    if (n > 0 && !m_running && online) {
        // Set before the worker is called: a QCoro task runs at once up to its first real wait,
        // and a refresh made from an event handler in that time would otherwise start a second
        // worker.
        m_running = true;
        runDownloadWorker(++m_generation);
    }
    co_return n;
}

// Leaves the row alone. If the caller has not paused or deleted it, the next refresh finds it
// still pending and downloads it again from the start.
void DownloadQueue::cancelCurrentDownload()
{
    // Raised before cancel(), because cancelling may wake the waiting pass straight away and it
    // must already find itself outdated.
    ++m_generation;
    if (m_cancel)
        m_cancel->cancel();
    // A cancelled handle stays cancelled, and downloadTaskFile would give up at once with it, so
    // the next pass needs a new one.
    m_cancel = new HttpCancellation(this);
    m_running = false;
}

QCoro::Task<> DownloadQueue::runDownloadWorker(quint64 generation)
{
    QPointer<DownloadQueue> self(this);
    // One pass after another in this loop: the chain never grows a stack.
    while (true) {
        const bool goOn = co_await runOnePass(generation);
        // self is tested first, since current() reads a member of the queue. A failed task does
        // not end the loop; an empty queue, a cancellation or the queue's destruction does.
        if (!self || !goOn || !current(generation))
            co_return;
    }
}

QCoro::Task<bool> DownloadQueue::runOnePass(quint64 generation)
{
    QPointer<DownloadQueue> self(this);
    std::optional<DownloadTask> next = m_store.nextPendingDownloadTask();
    if (!next) {
        logDetail(QStringLiteral("没有等待中的下载任务"));
        // Cleared before the state is posted, because the event copies m_running, and so that the
        // next enqueue can start a worker.
        m_running = false;
        postQueueState(m_store.countDownloadTasks());
        co_return false;
    }
    m_running = true;
    // downloadTaskFile and its stream callbacks write the URL and byte counts into this one
    // object, which this coroutine keeps alive while it waits.
    auto task = std::make_shared<DownloadTask>(*next);
    const QString folder = downloadFolder();
    // Used for the log line only; the name that counts is chosen after the download.
    const QString plannedPath = DownloadFileNames::uniqueDownloadPath(folder, task->title, task->suffix);
    logDetail(QStringLiteral("开始下载任务: ") + plannedPath);
    // The new status is posted but not written to the row, which stays pending. If the app quits
    // during the download, the task is found again at the next start of the worker.
    task->downloadStatus = DownloadStatus::downloading;
    task->downloadedBytes = 0;
    task->totalBytes = 0;
    postTask(*task);

    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    bool ok = false;
    const QString partial = partialPathOf(*task);
    if (!api) {
        logError(QStringLiteral("下载歌曲失败：") + QStringLiteral("no server"));
    } else {
        // Built anew for each attempt from id and quality, so the address stored in the row is
        // never needed for downloading.
        task->downloadUrl = api->streamUrl(task->id, task->quality);
        const bool probe = api->kind() != ServerKind::jellyfin;
        QPointer<HttpCancellation> handle = m_cancel;
        ok = co_await downloadTaskFile(handle, api->requestHeaders(), partial, task.get(), probe, generation);
    }
    if (!self)
        co_return false;
    // Tested before anything is stored or posted. m_running is not touched either:
    // cancelCurrentDownload has cleared it, and a newer worker may have set it again.
    if (!current(generation)) {
        // Cancelled: the task keeps what the canceller gave it (paused or deleted).
        QFile::remove(partial);
        co_return false;
    }

    if (ok) {
        // Chosen again because files may have appeared during the download: if "Song.mp3" was free
        // at the start but exists now, this gives "Song (2).mp3".
        const QString finalPath = DownloadFileNames::uniqueDownloadPath(folder, task->title, task->suffix);
        QDir().mkpath(folder);
        // QFile::rename does not overwrite an existing file, and falls back to copying when the
        // two folders are on different volumes.
        if (!QFile::rename(partial, finalPath)) {
            logError(QStringLiteral("下载歌曲失败：") + QStringLiteral("cannot move the file to ") + finalPath);
            ok = false;
        } else {
            co_await finishDownloadedTask(*task, finalPath);
            if (!self)
                co_return false;
        }
    }
    if (!ok) {
        QFile::remove(partial);
        // The failed status takes the row out of nextPendingDownloadTask, so the worker moves on
        // to another task instead of repeating this one until the user resumes it.
        task->downloadStatus = DownloadStatus::failed;
        DownloadTask stored = *task;
        stored.downloadUrl = withoutCredentials(stored.downloadUrl);
        m_store.updateDownloadTask(stored);
        postTask(*task);
    }
    co_return current(generation);
}

// Runs once the file is in its final place. The library is saved before the row is deleted, so an
// exit in between leaves a task to repeat rather than a file the library does not know. The
// arguments are taken by value because they must outlive the wait for lyrics.
QCoro::Task<> DownloadQueue::finishDownloadedTask(DownloadTask task, QString finalPath)
{
    QPointer<DownloadQueue> self(this);
    std::optional<Song> song = m_services.library.loadSongById(task.id);
    if (song) {
        if (!song->localInfo)
            song->localInfo = LocalSongInfo(song->id);
        song->localInfo->cachedFilePath = finalPath;
        const bool hasLyric = (song->lyric && !song->lyric->trimmed().isEmpty()) ||
                              (song->localInfo->savedLyrics && !song->localInfo->savedLyrics->trimmed().isEmpty());
        if (!hasLyric && m_services.fetchSongLyrics) {
            const Song asked = *song;
            const QStringList lyrics = co_await m_services.fetchSongLyrics(asked);
            // Only the queue's destruction ends the work here. After a cancellation the finished
            // file is still recorded, and runOnePass then stops the worker.
            if (!self)
                co_return;
            if (!lyrics.isEmpty() && !lyrics.first().trimmed().isEmpty())
                song->localInfo->savedLyrics = lyrics.first();
        }
        if (m_services.downloadCover)
            m_services.downloadCover(*song);
        m_services.library.saveSong(*song);
        m_services.bus.post(LibraryDataChangedEvent{});
        // Asked after the wait for lyrics, so it names the song that is current now and not the
        // one at the start of the download.
        const std::optional<QString> playing =
            m_services.currentQueueSongId ? m_services.currentQueueSongId() : std::nullopt;
        if (playing && *playing == task.id && m_services.currentSongDownloaded)
            m_services.currentSongDownloaded(*song);
    } else {
        // Its song left the library: the task ends, the file stays for the user.
        logWarning(QStringLiteral("下载完成的歌曲已不在资料库中，文件保留：") + finalPath);
    }
    // The completed status exists only in this post, since the row is deleted next. The count is
    // taken after that: of 5 rows, 4 are reported.
    task.downloadStatus = DownloadStatus::completed;
    task.downloadUrl.clear();
    postTask(task);
    m_store.deleteDownloadTask(task.id);
    postQueueState(m_store.countDownloadTasks());
}

// First asks with HEAD until the server names a length (if probe is set), then streams the body to
// partialPath and checks it. True means the file is complete and closed; on false a partial file
// may remain, which runOnePass removes. task must stay valid until the coroutine ends.
QCoro::Task<bool> DownloadQueue::downloadTaskFile(HttpCancellation *handleRaw, QMap<QString, QString> serverHeaders,
                                                  QString partialPath, DownloadTask *task, bool probe,
                                                  quint64 generation)
{
    QPointer<DownloadQueue> self(this);
    QPointer<HttpCancellation> handle(handleRaw);
    // Kept from before any redirect: downloadUrl may change below, and headersFor has to compare
    // with the server's own origin.
    const QUrl serverUrl(task->downloadUrl);
    const HttpHeaders allHeaders = toHeaders(serverHeaders);
    // The server's headers go to the server only, never to a host it sends us on to.
    auto headersFor = [&](const QString &url) { return sameOrigin(QUrl(url), serverUrl) ? allHeaders : HttpHeaders(); };
    // Needed after each wait of the probe loop. The test of self comes first, as the others may
    // read members of a destroyed queue.
    auto stopped = [&] { return !self || !current(generation) || !handle || handle->isCancelled(); };

    if (probe) {
        // Redirects and waits use up the same 30 attempts, so a server that never names a length
        // is waited for about 30 seconds plus its answer times. After that the download is tried
        // anyway.
        for (int attempt = 0; attempt < probeAttempts; ++attempt) {
            if (stopped())
                co_return false;
            HttpRequest head;
            head.method = "HEAD";
            head.path = task->downloadUrl;
            head.headers = headersFor(task->downloadUrl);
            Result<HttpResponse> answer = co_await m_services.http.send(head);
            if (stopped())
                co_return false;
            if (!answer) {
                logError(QStringLiteral("下载歌曲失败：") + logText(answer.failure().describe()));
                co_return false;
            }
            const HttpResponse &reply = answer.value();
            // The client has followed a redirect. The final address is taken over, so the next
            // HEAD and the GET go there directly, with headers chosen for that host.
            if (reply.status == 200 && reply.url.isValid() && reply.url != QUrl(task->downloadUrl)) {
                logInfo(QStringLiteral("重定向资源：") + logText(reply.url.toString()));
                task->downloadUrl = reply.url.toString(QUrl::FullyEncoded);
                continue;
            }
            QList<QByteArray> lengths;
            for (const auto &[name, value] : reply.headers.entries())
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    lengths << value;
            if (lengths.size() > 1) {
                logError(QStringLiteral("下载歌曲失败：") + QStringLiteral("several content-length values"));
                co_return false;
            }
            // -1 stands for a length that is missing or not a number, 0 for one the server stated
            // as zero. toLongLong gives 0 for text such as "abc", hence the separate flag.
            qint64 length = -1;
            if (!lengths.isEmpty()) {
                bool number = false;
                length = lengths.first().trimmed().toLongLong(&number);
                if (!number)
                    length = -1;
            }
            if (length > 0) {
                task->totalBytes = length;
                break;
            }
            if (length == -1 && task->downloadUrl.contains(QLatin1String("format=raw"))) {
                logError(QStringLiteral("「") + task->title + QStringLiteral("」资源准备失败"));
                break;
            }
            // Still transcoding.
            co_await m_services.clock.sleep(1s);
            if (stopped())
                co_return false;
            postTask(*task);
        }
    }

    QDir().mkpath(QFileInfo(partialPath).absolutePath());
    auto file = std::make_shared<QFile>(partialPath);
    // Truncate drops what an earlier attempt left, in step with downloadedBytes starting at 0.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logError(QStringLiteral("下载歌曲失败：") + file->errorString() + QStringLiteral(": ") + partialPath);
        co_return false;
    }

    HttpRequest get = HttpRequest::get(task->downloadUrl);
    get.headers = headersFor(task->downloadUrl);
    get.cancellation = handle.data();
    get.receiveTimeout = std::chrono::milliseconds(60000);
    std::unique_ptr<HttpStream> stream(m_services.http.openStream(get));
    // The server is read no faster than the file is written: memory stays flat.
    stream->setReadBufferSize(qint64(1) << 20);

    QString writeError;
    QElapsedTimer sincePost;
    sincePost.start();
    task->downloadedBytes = 0;
    auto *streamPtr = stream.get();
    QObject::connect(streamPtr, &HttpStream::opened, streamPtr, [this, streamPtr, task] {
        if (streamPtr->failure())
            return;
        // Told with the first bytes' post.
        const std::optional<qint64> length = streamPtr->contentLength();
        // The length of the GET replaces the one found by the probe; -1 means unknown.
        task->totalBytes = length ? *length : -1;
    });
    QObject::connect(streamPtr, &HttpStream::readyRead, streamPtr,
                     [this, streamPtr, task, file, &writeError, &sincePost] {
                         const QByteArray chunk = streamPtr->readAll();
                         if (chunk.isEmpty() || !writeError.isEmpty())
                             return;
                         // A short write, as on a full disk, is remembered in writeError and stops
                         // the stream; chunks that still arrive are read and dropped.
                         if (file->write(chunk) != chunk.size()) {
                             writeError = file->errorString();
                             streamPtr->abort();
                             return;
                         }
                         task->downloadedBytes += chunk.size();
                         // Bytes are counted for each chunk but posted at intervals: with chunks
                         // 50 ms apart, posts go out at 150 ms, 300 ms and so on.
                         if (sincePost.elapsed() >= progressIntervalMs) {
                             sincePost.restart();
                             postTask(*task);
                         }
                     });
    // A stream that has already ended will not emit finished again, and waiting for it would never
    // return.
    if (!stream->isFinished())
        co_await qCoro(streamPtr, &HttpStream::finished);
    if (!self)
        co_return false;
    // The last bytes may come with the end.
    if (writeError.isEmpty() && !stream->failure()) {
        const QByteArray rest = stream->readAll();
        if (!rest.isEmpty() && file->write(rest) != rest.size())
            writeError = file->errorString();
        else
            task->downloadedBytes += rest.size();
    }
    // QFile buffers its writes, so an error may show only here. An earlier error text is kept,
    // being the first cause.
    if (!file->flush() && writeError.isEmpty())
        writeError = file->errorString();
    // Closed before returning, because runOnePass renames or removes the file next and Windows
    // refuses that for an open one.
    file->close();

    // Tested before the stream's failure: a write error aborts the stream, and the log should name
    // the cause and not the abort.
    if (!writeError.isEmpty()) {
        logError(QStringLiteral("下载歌曲失败：") + writeError + QStringLiteral(": ") + partialPath);
        co_return false;
    }
    if (stream->failure()) {
        logError(QStringLiteral("下载歌曲失败：") + logText(stream->failure()->describe()));
        co_return false;
    }
    // The body of an error page has been written to the partial file like any other, so the status
    // decides whether it may become a song.
    if (stream->status() != 200) {
        logError(QStringLiteral("下载歌曲失败：") + QStringLiteral("HTTP %1").arg(stream->status()));
        co_return false;
    }
    // With a stated length of 5000 and 4096 bytes written the download fails. A reply without a
    // length has nothing to compare with and passes this test.
    if (task->totalBytes > 0 && task->downloadedBytes != task->totalBytes && stream->contentLength()) {
        logError(QStringLiteral("下载歌曲失败：") + QStringLiteral("incomplete body"));
        co_return false;
    }
    if (task->totalBytes <= 0)
        task->totalBytes = stream->contentLength() ? *stream->contentLength() : -1;
    // The completed task's post follows at once and carries the final counts.
    co_return true;
}

// The enqueue calls are not awaited, yet each has added its rows when it returns. The first that
// finds work starts the worker and the later ones only add to it; a song in several lists keeps
// its first task.
QCoro::Task<> DownloadQueue::autoDownloadFavourites()
{
    if (m_services.networkKind && m_services.networkKind() == NetworkKind::mobile) {
        logWarning(QStringLiteral("当前为移动网络，跳过自动下载"));
        co_return;
    }
    const TransformSettings &transform = m_services.settings.transformSettings();
    const AudioQuality quality = transform.autoDownloadAudioQuality;
    const QStringList types = transform.autoDownloadSongTypes.value_or(QStringList());
    const SortTypeSettings &sorts = m_services.settings.sortTypeSettings();
    for (const QString &type : types) {
        if (type == QLatin1String("starred_music")) {
            enqueueDownloads(m_services.library.queryStarredSongs(sorts.starredSongSortType), quality);
        } else if (type == QLatin1String("frequently_song")) {
            enqueueDownloads(m_services.library.queryMostPlayedSongs(), quality);
        } else {
            // The id is what follows the last "=": "x=12" gives "12". An entry without "=" is
            // logged and skipped, and the rest of the list is still handled.
            const qsizetype eq = type.lastIndexOf(QLatin1Char('='));
            if (eq < 0) {
                logWarning(QStringLiteral("无法识别的自动下载类型：") + type);
                continue;
            }
            const QString id = type.mid(eq + 1);
            enqueueDownloads(m_services.library.loadSongListSongs(id, sorts.songListSongSortType), quality);
        }
    }
}

} // namespace lumora
