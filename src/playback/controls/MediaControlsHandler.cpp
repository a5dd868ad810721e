/*
 * Turns player events into a playback state and a media item for the desktop's controls, and
 * passes their commands on to the active backend or the controller. Changes of processing state,
 * playing or current item rebuild the whole state in broadcastState(), which also sets the window
 * title. Item changes, whether from a track, its duration or a lyric line, all go through
 * publishItem(), which drops those that change nothing.
 */
#include "playback/controls/MediaControlsHandler.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayerController.h"


namespace lumora {

namespace {

MediaProcessingState mediaStateOf(PlayerProcessingState state)
{
    switch (state) {
    case PlayerProcessingState::idle:
        return MediaProcessingState::idle;
    case PlayerProcessingState::loading:
        return MediaProcessingState::loading;
    case PlayerProcessingState::buffering:
        return MediaProcessingState::buffering;
    case PlayerProcessingState::ready:
        // Leaves the switch for the final return, so a value outside the enumerators would also
        // read as ready.
        break;
    }
    return MediaProcessingState::ready;
}

} // namespace

MediaControlsHandler::MediaControlsHandler(PlayerController &controller, SettingsStore &settings,
                                           TitleSetter setWindowTitle, QObject *parent)
    : QObject(parent), m_controller(controller), m_settings(settings), m_setWindowTitle(std::move(setWindowTitle))
{
    PlayerEvents &events = m_controller.playerEvents();
    connect(&events, &PlayerEvents::processingStateChanged, this, [this](PlayerProcessingState state) {
        // Kept because the other events rebuild the state without carrying this value.
        m_processing = state;
        broadcastState();
    });
    connect(&events, &PlayerEvents::playingChanged, this, [this](bool) { broadcastState(); });
    connect(&events, &PlayerEvents::durationChanged, this, [this](std::chrono::milliseconds duration) {
        if (!m_item)
            return;
        // Changes a copy: publishItem() compares with m_item, so an edit in place would look
        // unchanged and never be announced.
        MediaItem copy = *m_item;
        copy.duration = duration;
        publishItem(copy);
    });
    connect(&events, &PlayerEvents::currentItemChanged, this, [this](const std::optional<PlayableTrack> &track) {
        broadcastState();
        // With no current track the last item stays published; only the state is refreshed.
        if (track)
            publishItem(track->toMediaItem());
    });
}

bool MediaControlsHandler::activePlaying() const
{
    const PlayerBackend *backend = m_controller.activeBackend();
    return backend && backend->isPlaying();
}

qint64 MediaControlsHandler::positionMs() const
{
    const PlayerBackend *backend = m_controller.activeBackend();
    return backend ? backend->positionMs() : 0;
}

double MediaControlsHandler::speed() const
{
    // Only the local backend has an engine to ask. The cast also yields null when no backend is
    // active, and both cases fall back to 1.0.
    if (const auto *local = dynamic_cast<const LocalPlayerBackend *>(m_controller.activeBackend()))
        if (const MpvEngine *engine = local->engine())
            return engine->speed();
    return 1.0;
}

double MediaControlsHandler::volume() const
{
    if (const auto *local = dynamic_cast<const LocalPlayerBackend *>(m_controller.activeBackend()))
        if (const MpvEngine *engine = local->engine())
            return engine->volume();
    return 1.0;
}

QList<MediaControl> MediaControlsHandler::buildControls(const PlayerController &controller)
{
    const PlayQueue *queue = controller.queue();
    // An empty queue offers no buttons at all, not even play.
    if (!queue || queue->isEmpty())
        return {};
    const QueueConditions conditions = controller.queueConditions();
    QList<MediaControl> controls;
    // The order here is the order of the buttons. With both neighbours present and music playing
    // the list is previous, pause, next; paused with no previous track it is play, next.
    if (queue->previousIndex(conditions))
        controls.append(MediaControl::of(MediaAction::skipToPrevious));
    const PlayerBackend *backend = controller.activeBackend();
    controls.append(MediaControl::of(backend && backend->isPlaying() ? MediaAction::pause : MediaAction::play));
    if (queue->nextIndex(conditions))
        controls.append(MediaControl::of(MediaAction::skipToNext));
    return controls;
}

QList<int> MediaControlsHandler::compactActionIndices(const QList<MediaControl> &controls)
{
    QList<int> indices;
    for (int k = 0; k < controls.size(); ++k)
        indices.append(k); // every control we offer is one of the four compact actions
    return indices;
}

QString MediaControlsHandler::windowTitle(bool playing, const std::optional<QString> &songTitle)
{
    const QString state = playing ? pickText("正在播放", "Playing") : pickText("已暂停", "Paused");
    return state + QStringLiteral(" - ") + songTitle.value_or(QStringLiteral("Lumora"));
}

void MediaControlsHandler::broadcastState()
{
    const PlayQueue *queue = m_controller.queue();
    // No queue counts as mode all, so repeat is then reported as all and shuffle as none.
    const PlayMode mode = queue ? queue->playMode : PlayMode::all;

    MediaPlaybackState s;
    s.controls = buildControls(m_controller);
    s.compactActionIndices = compactActionIndices(s.controls);
    s.processingState = mediaStateOf(m_processing);
    s.playing = activePlaying();
    s.updatePosition = std::chrono::milliseconds(positionMs());
    s.speed = speed();
    s.queueIndex = queue ? queue->currentIndex : std::nullopt;
    // The player's one mode is split into two fields: mode one gives repeat one and shuffle none,
    // while mode shuffle gives repeat none and shuffle all.
    s.repeatMode = mode == PlayMode::one ? MediaRepeatMode::one
                   : mode == PlayMode::all ? MediaRepeatMode::all
                                           : MediaRepeatMode::none;
    s.shuffleMode = mode == PlayMode::shuffle ? MediaShuffleMode::all : MediaShuffleMode::none;
    s.repeatListOn = m_settings.playModeSettings().loopMode;
    // Stored before the signal, so a slot that calls state() sees the new value.
    m_state = s;
    Q_EMIT stateChanged(m_state);

    // The setter may be empty, and calling an empty std::function throws.
    if (m_setWindowTitle) {
        const std::optional<PlayableTrack> song = m_controller.currentTrack();
        m_setWindowTitle(windowTitle(s.playing, song ? std::optional<QString>(song->title) : std::nullopt));
    }
}

// Rewrites title and artist from the song itself, because m_item may still hold the previous lyric
// line. With enableLockLyric, song T by A and line L, the item shows L over "T - A"; once the line
// is gone it shows T over A again.
void MediaControlsHandler::applyLyricLine(const std::optional<QString> &line)
{
    const std::optional<PlayableTrack> song = m_controller.currentTrack();
    if (!song || !m_item)
        return;
    const PlayerSettings &settings = m_settings.playerSettings();
    const QString joined = joinTitleArtist(song->title, song->artist);
    MediaItem copy = *m_item;
    if (settings.enableLockLyric) {
        copy.title = line ? *line : song->title;
        copy.artist = line ? joined : song->artist;
    } else {
        copy.title = song->title;
        copy.artist = song->artist;
    }
    // Written on every call, so switching the setting off replaces an earlier line with a null
    // string.
    copy.extras.insert(QStringLiteral("current_lyrics"),
                       settings.enableSystemStatusBarLyric ? (line ? *line : joined) : QString());
    publishItem(copy);
}

void MediaControlsHandler::publishItem(const MediaItem &item)
{
    // An unset m_item equals no item, so the first one always goes out.
    if (m_item == item)
        return;
    m_item = item;
    Q_EMIT itemChanged(item);
}

QCoro::Task<> MediaControlsHandler::play()
{
    logInfo(QStringLiteral("系统指令：播放"));
    // Without an active backend the command is logged and then dropped.
    if (PlayerBackend *backend = m_controller.activeBackend())
        co_await backend->play();
}

QCoro::Task<> MediaControlsHandler::pause()
{
    logInfo(QStringLiteral("系统指令：暂停"));
    if (PlayerBackend *backend = m_controller.activeBackend())
        co_await backend->pause();
}

QCoro::Task<> MediaControlsHandler::skipToNext()
{
    // Skipping goes to the controller, not the backend, since the queue is the controller's.
    co_await m_controller.skipToNext();
}

QCoro::Task<> MediaControlsHandler::skipToPrevious()
{
    co_await m_controller.skipToPrevious();
}

QCoro::Task<> MediaControlsHandler::seek(qint64 positionMs)
{
    logInfo(QStringLiteral("系统指令：跳转到 %1 毫秒").arg(positionMs));
    // A negative target becomes the start, so -500 seeks to 0; the log line above keeps the raw
    // number. There is no upper limit here.
    if (PlayerBackend *backend = m_controller.activeBackend())
        co_await backend->seek(std::max<qint64>(0, positionMs));
}

} // namespace lumora
