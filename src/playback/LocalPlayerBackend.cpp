/*
 * Plays the controller's queue through an mpv engine that reads its audio from a local caching
 * proxy. The engine holds the current song and, if there is one, the next; m_sources mirrors that
 * playlist entry by entry, and the two must be edited together. Queue changes pass through a
 * debouncer to prepareSources, which adjusts the playlist or rebuilds it. When the engine runs
 * into the second entry by itself, onHandOver lets the queue follow. m_loadedTrackId remembers the
 * song last started, so that play, seek and track changes can tell whether a load is needed.
 */
#include "playback/LocalPlayerBackend.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "playback/PlayerController.h"
#include "playback/cache/CachingAudioSource.h"
#include "server/http/HttpClient.h"
#include "server/http/SecretMask.h"

#include <QFileInfo>
#include <algorithm>

namespace lumora {

namespace {
constexpr qint64 kOneDayMs = 24LL * 3600 * 1000;
constexpr std::chrono::milliseconds kPlayThrottle{50};
constexpr std::chrono::milliseconds kPrepareDebounce{200};

} // namespace

LocalPlayerBackend::LocalPlayerBackend(PlayerController &controller, Services services, QObject *parent)
    : PlayerBackend(parent), m_controller(controller), m_services(std::move(services)),
      m_proxy(m_services.http), m_playThrottle(m_services.clock, kPlayThrottle),
      m_prepareDebouncer(m_services.clock, kPrepareDebounce, [this] { prepareSources(); }),
      m_systemVolume([this](double delta) {
          // The result is clamped, so 0.95 plus 0.1 gives 1.0.
          if (m_engine && m_engine->isValid())
              m_engine->setVolume(std::clamp(m_engine->volume() + delta, 0.0, 1.0));
      })
{
    connect(&m_proxy, &AudioProxyServer::downloadFailed, this, &LocalPlayerBackend::onDownloadFailed);
    connect(&m_proxy, &AudioProxyServer::answerFailed, this, [](const QString &, const Failure &failure) {
        logDetail(QStringLiteral("音频代理应答失败：%1").arg(failure.describe()));
    });
    connect(&controller, &PlayerController::queueItemsChanged, this, &LocalPlayerBackend::onQueueChanged);
    connect(&controller, &PlayerController::currentTrackChanged, this, &LocalPlayerBackend::onCurrentTrackChanged);
    const PlayQueue *queue = controller.queue();
    // Playback resumes at the position stored in the queue, or at 0 without a queue.
    init(queue ? queue->position : 0);
}

LocalPlayerBackend::~LocalPlayerBackend()
{
    // The engine first: it reads the sources (children of this backend,
    // deleted after it) through the proxy.
    m_engine.reset();
}

QList<PlaybackDevice> LocalPlayerBackend::devices() const
{
    return localDeviceEntries();
}

QList<CachingAudioSource *> LocalPlayerBackend::sources() const
{
    QList<CachingAudioSource *> out;
    // A source deleted elsewhere leaves a null pointer in the list, which is left out here.
    for (const auto &s : m_sources)
        if (s)
            out.append(s.data());
    return out;
}

void LocalPlayerBackend::post(PlayerEvent event)
{
    Q_EMIT playerEvent(event);
}

std::chrono::milliseconds LocalPlayerBackend::fallbackDuration(std::optional<qint64> engineMs) const
{
    // An engine duration that is missing or a day or longer is replaced by the song's own: 215
    // seconds become 215000 ms, and no current song gives 0.
    if (engineMs && *engineMs < kOneDayMs)
        return std::chrono::milliseconds(*engineMs);
    const auto current = m_controller.currentTrack();
    return std::chrono::milliseconds(current ? current->durationSeconds * 1000 : 0);
}

void LocalPlayerBackend::postPositionEvent()
{
    PlayerEvent e;
    e.kind = PlayerEventKind::position;
    if (m_engine) {
        e.position.position = std::chrono::milliseconds(m_engine->positionMs());
        // A negative buffer position is reported as 0.
        e.position.bufferedPosition = std::chrono::milliseconds(std::max<qint64>(0, m_engine->bufferedMs()));
        e.position.duration = fallbackDuration(m_engine->durationMs());
    }
    post(e);
}

void LocalPlayerBackend::init(qint64 resumeAtMs)
{
    if (m_engine) {
        // Disconnected first, so that nothing the old engine emits while closing reaches this
        // backend.
        m_engine->disconnect(this);
        m_engine.reset();
    }
    m_engine = std::make_unique<MpvEngine>(m_services.engineOptions);
    // The invalid engine stays in place unconnected, which is why prepareSources and setVolume
    // check isValid and not just the pointer.
    if (!m_engine->isValid()) {
        logError(QStringLiteral("初始化播放器失败：%1").arg(m_engine->initError()));
        m_services.showToast(pickText("播放器无法启动：", "The player cannot start: ") + m_engine->initError());
        return;
    }
    logInfo(QStringLiteral("初始化播放器"));
    connectEngine();
    m_engine->setVolume(m_services.initialVolume());
    // A new engine does not know the play mode, and otherwise it is set only when the queue
    // changes.
    const PlayQueue *queue = m_controller.queue();
    if (queue && queue->playMode == PlayMode::one)
        m_engine->setLoopOne(true);
    if (resumeAtMs != 0)
        logDebug(QStringLiteral("恢复播放进度至: %1").arg(resumeAtMs));
    // Must be set before prepareSources, which passes it to the load and clears it.
    m_pendingStartMs = resumeAtMs;
    // The playlist is handed to the engine at once; it loads in the
    // background and reports through its events, so nothing here waits.
    prepareSources();
}

void LocalPlayerBackend::connectEngine()
{
    MpvEngine *engine = m_engine.get();
    connect(engine, &MpvEngine::positionChanged, this, [this](qint64 ms) {
        noticeLoopRestart(ms);
        postPositionEvent();
    });
    connect(engine, &MpvEngine::durationChanged, this, [this](std::optional<qint64> ms) {
        PlayerEvent e;
        e.kind = PlayerEventKind::duration;
        e.duration = fallbackDuration(ms);
        post(e);
    });
    connect(engine, &MpvEngine::processingStateChanged, this, [this](PlayerProcessingState state) {
        logInfo(QStringLiteral("歌曲加载状态: %1").arg(processingStateName(state)));
        PlayerEvent e;
        e.kind = PlayerEventKind::playState;
        e.processingState = state;
        post(e);
    });
    connect(engine, &MpvEngine::currentIndexChanged, this, [this](int index) {
        logInfo(QStringLiteral("当前播放歌曲索引：%1").arg(index));
        // Index 0 is the current song; a higher one means the engine has moved on by itself.
        if (index > 0)
            onHandOver(index);
    });
    connect(engine, &MpvEngine::playingChanged, this, [this](bool playing) {
        PlayerEvent e;
        e.kind = PlayerEventKind::playing;
        e.playing = playing;
        post(e);
    });
    connect(engine, &MpvEngine::errorOccurred, this, &LocalPlayerBackend::handleEngineError);
    connect(engine, &MpvEngine::playbackRestarted, this, &LocalPlayerBackend::audioStarted);
}

// A file looping by itself (one-song repeat) starts over without a new item:
// the position jumps from its end back to its start with no seek of ours.
void LocalPlayerBackend::noticeLoopRestart(qint64 positionMs)
{
    constexpr qint64 nearEdgeMs = 1500;
    constexpr qint64 ownSeekMs = 1000;
    // Stored before any early return, so the next report is always compared with the one just
    // before it.
    const qint64 last = std::exchange(m_lastEnginePositionMs, positionMs);
    const std::optional<qint64> duration = m_engine ? m_engine->durationMs() : std::nullopt;
    // In a song of 1.5 seconds or less the start and end zones would cover each other, and a
    // position that has not gone back is no restart.
    if (!duration || *duration <= nearEdgeMs || positionMs >= last)
        return;
    // A backward jump within a second of our own seek is taken as the effect of that seek.
    if (m_lastSeekAt && m_lastSeekAt->msecsTo(m_services.clock.now()) < ownSeekMs)
        return;
    // In a song of 200000 ms, a step from 199200 to 300 is announced as a restart, one from 120000
    // to 300 is not.
    if (last >= *duration - nearEdgeMs && positionMs < nearEdgeMs)
        m_controller.announceCurrentSongRestarted();
}

void LocalPlayerBackend::handleEngineError(const QString &error)
{
    logError(QStringLiteral("播放异常：%1").arg(error));
    // The count is compared before it is raised: with a limit of 3, three errors are borne and the
    // fourth pauses playback and starts the count anew.
    if (m_errorCount >= borneEngineErrors) {
        m_errorCount = 0;
        m_errorResetTimer.reset();
        logError(QStringLiteral("重试失败，停止播放"));
        pause();
        return;
    }
    ++m_errorCount;
    // The count goes back to zero when the window ends, so errors far apart do not add up to a
    // stop.
    m_errorResetTimer = m_services.clock.startTimer(engineErrorWindow, [this] {
        m_errorCount = 0;
        m_errorResetTimer.reset();
    });
}

void LocalPlayerBackend::onDownloadFailed(const QString &, const Failure &failure, bool rejectedAsNonAudio)
{
    // Ordinary download failures are only logged; the user is told when the server sent something
    // other than audio.
    if (!rejectedAsNonAudio) {
        logError(QStringLiteral("音频下载失败：%1").arg(failure.describe()));
        return;
    }
    // The server answered with an error document instead of audio.
    logError(QStringLiteral("服务器未返回音频：%1").arg(failure.message));
    m_services.showToast(pickText("播放失败：", "Playback failed: ") + failure.message);
}

// The engine runs the prepared next entry: the queue follows it and the
// sources move up by one, without a reload of what now plays.
void LocalPlayerBackend::onHandOver(int index)
{
    // The flag keeps a second index report from advancing the queue twice while the first advance
    // is still waiting.
    if (m_handingOver || index != 1)
        return;
    m_handingOver = true;
    QPointer<LocalPlayerBackend> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with this temporary lambda at the first suspension.
    [](QPointer<LocalPlayerBackend> self) -> QCoro::Task<> {
        co_await self->m_controller.advanceAfterHandOver();
        if (!self)
            co_return;
        // While the flag is set, onCurrentTrackChanged does not call play for the song the engine
        // is already running. It is cleared before prepareSources drops the finished entry and
        // adds the next.
        self->m_handingOver = false;
        self->prepareSources();
        // Marks the song as loaded, so a later play does not take it for a new one.
        if (const auto current = self->m_controller.currentTrack())
            self->m_loadedTrackId = current->id;
    }(self);
}

CachingAudioSource *LocalPlayerBackend::buildCachingSource(const PlayableTrack &track)
{
    const StreamContext context = m_controller.streamContext();
    const QString url = track.streamUrl(context);
    const QString cachePath = track.cachePath(context);
    HeaderList headers;
    const QMap<QString, QString> server = m_services.requestHeaders();
    for (auto it = server.begin(); it != server.end(); ++it)
        headers.append({it.key().toUtf8(), it.value().toUtf8()});
    // The text after the last dot of the cache file's name, "flac" for "x.flac".
    const QString suffix = QFileInfo(cachePath).fileName().section(QLatin1Char('.'), -1);
    headers.append({kRequestUrlHeader, url.toUtf8()});
    headers.append({kAcceptHeader, suffix.toUtf8()});
    headers.append({kContentLengthHeader, QByteArray::number(track.size)});
    // The source is a child of this backend, so it lives until deleteLater is called on it or the
    // backend goes.
    auto *source = new CachingAudioSource(QUrl(url), cachePath, headers, track, this);
    // A failure is logged and the source still returned, so the source list and the URL list keep
    // the same length.
    if (!source->prepare(m_proxy))
        logError(QStringLiteral("音频代理不可用"));
    return source;
}

void LocalPlayerBackend::rebuild(const QList<PlayableTrack> &upcoming, qint64 startMs)
{
    QList<QPointer<CachingAudioSource>> fresh;
    QList<QUrl> urls;
    // Both lists are filled in step, so m_sources[i] describes the engine's entry i.
    for (const PlayableTrack &t : upcoming) {
        CachingAudioSource *s = buildCachingSource(t);
        fresh.append(s);
        urls.append(s->proxyUrl());
    }
    // A load into an idle engine must not start playing by itself (the
    // queue changed after the last song ended): play() decides that.
    if (m_engine->currentIndex() < 0)
        m_engine->pause();
    m_engine->load(urls, startMs);
    // The old sources go after the engine has been given its new list, and deleteLater puts the
    // deletion off to the event loop.
    for (const auto &old : std::as_const(m_sources))
        if (old)
            old->deleteLater();
    m_sources = fresh;
}

void LocalPlayerBackend::prepareSources()
{
    if (!m_engine || !m_engine->isValid())
        return;
    const PlayQueue *queue = m_controller.queue();
    if (!queue || queue->effectiveIndices.isEmpty() || !queue->currentItem())
        return;
    const QList<PlayableTrack> upcoming = queue->upcomingItems(2, m_controller.queueConditions());
    const PlayableTrack &current = upcoming.first();
    const std::optional<PlayableTrack> next = upcoming.size() > 1 ? std::optional(upcoming[1]) : std::nullopt;
    // Null entries go first, because the checks below read the tags without testing the pointers.
    m_sources.removeIf([](const QPointer<CachingAudioSource> &s) { return s.isNull(); });

    int engineIndex = m_engine->currentIndex();
    // The engine has run into the second entry and the queue followed:
    // drop the finished entry in front of it.
    if (engineIndex == 1 && m_sources.size() >= 2 && m_sources[1]->tag().id == current.id) {
        // With A and B loaded, the engine at B and the queue at B, A is dropped from both lists. B
        // is then entry 0, and the next block adds the song after it.
        m_engine->removeAt(0);
        m_sources.takeFirst()->deleteLater();
        engineIndex = 0;
    }
    if (engineIndex == 0 && !m_sources.isEmpty() && m_sources[0]->tag().id == current.id) {
        // The current song keeps playing; only the second entry may change.
        if (m_sources.size() >= 2 && (!next || m_sources[1]->tag().id != next->id)) {
            // A second entry that is no longer next is removed first; the size test below then
            // sees one entry and appends the right one.
            m_engine->removeAt(1);
            m_sources.takeAt(1)->deleteLater();
        }
        if (next && m_sources.size() < 2) {
            CachingAudioSource *s = buildCachingSource(*next);
            m_sources.append(s);
            m_engine->append(s->proxyUrl());
        }
        return;
    }
    // Taken and cleared, so a resume position applies to a single load and the next rebuild starts
    // at 0.
    const qint64 start = m_pendingStartMs;
    m_pendingStartMs = 0;
    rebuild(upcoming, start);
}

QCoro::Task<> LocalPlayerBackend::play()
{
    const auto current = m_controller.currentTrack();
    // A load is needed for a song other than the last one started, or when the engine has no
    // current entry. It runs directly, not through the debouncer, so the playlist is in place
    // before the engine is told to play.
    if (current && (current->id != m_loadedTrackId || !m_engine || m_engine->currentIndex() < 0)) {
        prepareSources();
        logDebug(QStringLiteral("音频访问地址：%1").arg(maskedUrl(QUrl(current->streamUrl(m_controller.streamContext())))));
    }
    if (m_engine)
        m_engine->play();
    m_loadedTrackId = current ? std::optional(current->id) : std::nullopt;
    co_return;
}

QCoro::Task<> LocalPlayerBackend::pause()
{
    if (m_engine)
        m_engine->pause();
    co_return;
}

QCoro::Task<> LocalPlayerBackend::togglePlayPause()
{
    if (m_engine && m_engine->isPlaying())
        co_await pause();
    else
        co_await play();
}

QCoro::Task<> LocalPlayerBackend::seek(qint64 positionMs)
{
    const auto current = m_controller.currentTrack();
    if (m_engine && current && (current->id != m_loadedTrackId || m_engine->currentIndex() < 0)) {
        // For a song not loaded yet, the target becomes the start position of the load itself.
        m_pendingStartMs = positionMs;
        prepareSources();
    }
    m_loadedTrackId = current ? std::optional(current->id) : std::nullopt;
    // Noted before the engine seeks, so that the backward jump it reports is not taken for a loop
    // restart.
    m_lastSeekAt = m_services.clock.now();
    if (m_engine)
        m_engine->seek(positionMs);
    // Listeners get a position event at once and need not wait for the engine's next report.
    postPositionEvent();
    co_return;
}

void LocalPlayerBackend::setVolume(double volume)
{
    if (!m_engine || !m_engine->isValid()) {
        logError(QStringLiteral("设置音量失败：%1").arg(QStringLiteral("播放器未初始化")));
        return;
    }
    m_engine->setVolume(volume);
}

void LocalPlayerBackend::setSpeed(double speed)
{
    if (m_engine)
        m_engine->setSpeed(speed);
}

bool LocalPlayerBackend::isPlaying() const
{
    return m_engine && m_engine->isPlaying();
}

qint64 LocalPlayerBackend::positionMs() const
{
    return m_engine ? m_engine->positionMs() : 0;
}

bool LocalPlayerBackend::isReady() const
{
    return m_engine && m_engine->hasFile();
}

void LocalPlayerBackend::refreshSources()
{
    // Only while the engine is on its first entry; in an idle engine there is nothing to refresh.
    if (m_engine && m_engine->currentIndex() == 0)
        m_prepareDebouncer.trigger();
}

void LocalPlayerBackend::onQueueChanged(const QList<PlayableTrack> &items)
{
    const PlayQueue *queue = m_controller.queue();
    if (m_engine)
        m_engine->setLoopOne(queue && queue->playMode == PlayMode::one);
    // An empty queue stops the sound and reports the position; the prepare triggered below then
    // returns early for lack of a current song.
    if (items.isEmpty()) {
        pause();
        postPositionEvent();
    }
    // Changes in quick succession are gathered into one prepare.
    m_prepareDebouncer.trigger();
}

void LocalPlayerBackend::onCurrentTrackChanged(const std::optional<PlayableTrack> &track)
{
    if (!m_engine)
        return;
    bool running = m_engine->isPlaying();
    if (!running && !m_engine->hasFile()) {
        // The previous song has just ended.
        const qint64 pos = m_engine->positionMs();
        // A missing duration becomes -1000, whose whole second of -1 can match no position that
        // passes the test below.
        const qint64 duration = m_engine->durationMs().value_or(-1000);
        // Ended means that position and duration fall in the same second: 215300 and 215900 both
        // give 215. The lower limit rules out an engine that has not played yet, with both at 0.
        running = pos >= 1000 && pos / 1000 == duration / 1000;
    }
    // A paused player stays paused when the track changes, and a song that is already loaded or
    // being handed over is not started again.
    if (!track || track->id == m_loadedTrackId || !running || m_handingOver)
        return;
    // Throttled, so that skipping quickly through the queue does not start a load for every song
    // passed.
    m_playThrottle.run([this] { play(); });
}

} // namespace lumora
