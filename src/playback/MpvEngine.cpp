/*
 * Turns libmpv's event stream into cached fields and Qt signals, and turns calls for loading,
 * seeking, volume and the like into asynchronous mpv commands. A wake-up queues one drain on the
 * object's thread, which feeds each event to the handlers; these update the file, loading, pause,
 * cache and seek flags, and from those the processing state and the playing flag are derived and
 * signalled when they change. Getters answer from the cached fields, so they never wait for mpv.
 * Some setters write the cache before mpv has replied, and a refused command shows up only as a
 * log line.
 */
#include "playback/MpvEngine.h"

#include "core/Log.h"

#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <utility>

namespace lumora {

namespace {
// These ids go to mpv_observe_property and come back as reply_userdata, which onPropertyChange
// switches on; a new property needs an entry here, an observe call and a case there.
enum Observed : uint64_t { TimePos = 1, Duration, Pause, PausedForCache, Path, Seeking, CacheTime, IdleActive };

// The node borrows the bytes of `text`, so the array must outlive the node's use. The const_cast
// only satisfies the field's type: mpv doesn't write to a string passed in as a command argument.
mpv_node stringNode(const QByteArray &text)
{
    mpv_node n;
    n.format = MPV_FORMAT_STRING;
    n.u.string = const_cast<char *>(text.constData());
    return n;
}
} // namespace

MpvEngine::MpvEngine(const Options &options, QObject *parent) : QObject(parent)
{
    // libmpv parses numbers with the C library's locale-dependent functions
    // and refuses to start unless LC_NUMERIC is "C"; QCoreApplication sets the
    // user's locale, where a decimal comma would turn "0.5" into garbage.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) {
        m_initError = QStringLiteral("mpv_create failed");
        return;
    }
    const Options defaults{
        {"config", "no"},          {"terminal", "no"},        {"input-default-bindings", "no"},
        {"osc", "no"},             {"ytdl", "no"},            {"load-scripts", "no"},
        {"vid", "no"},             {"video", "no"},           {"audio-display", "no"},
        {"idle", "yes"},           {"keep-open", "no"},       {"gapless-audio", "yes"},
        {"prefetch-playlist", "yes"}, {"audio-client-name", "Lumora"},
        // Audio needs little read-ahead; a bounded cache keeps memory flat
        // whatever the song's size.
        {"demuxer-max-bytes", "16MiB"}, {"demuxer-max-back-bytes", "4MiB"},
        {"pause", "yes"},
    };
    for (const auto &[name, value] : defaults)
        mpv_set_option_string(m_mpv, name.constData(), value.constData());
    // Applied after the defaults, so a caller's value replaces a default of the same name. An
    // option mpv refuses is logged and skipped, and start-up goes on.
    for (const auto &[name, value] : options) {
        const int rc = mpv_set_option_string(m_mpv, name.constData(), value.constData());
        if (rc < 0)
            logWarning(QStringLiteral("播放器选项无效：%1=%2，%3")
                           .arg(QString::fromUtf8(name), QString::fromUtf8(value), QString::fromUtf8(mpv_error_string(rc))));
    }
    const int rc = mpv_initialize(m_mpv);
    if (rc < 0) {
        // The error text is kept and the handle nulled, which makes isValid() false. command() and
        // the property setters test the handle, so later calls on a failed engine send nothing.
        m_initError = QString::fromUtf8(mpv_error_string(rc));
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    mpv_request_log_messages(m_mpv, "error");
    mpv_observe_property(m_mpv, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, Path, "path", MPV_FORMAT_STRING);
    mpv_observe_property(m_mpv, Seeking, "seeking", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, CacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, IdleActive, "idle-active", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(m_mpv, &MpvEngine::wakeup, this);
}

MpvEngine::~MpvEngine()
{
    if (m_mpv) {
        // Detach the callback first: until then libmpv's thread may still call wakeup() with a
        // pointer to this object while it is being destroyed.
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
    }
}

// Called on libmpv's thread: post one drain to the loop, nothing else.
void MpvEngine::wakeup(void *context)
{
    auto *self = static_cast<MpvEngine *>(context);
    // exchange() returns the old value, so of a burst of wake-ups only the first posts a drain;
    // the others are covered by the one already queued.
    if (!self->m_wakeupPosted.exchange(true))
        QMetaObject::invokeMethod(self, "drainEvents", Qt::QueuedConnection);
}

void MpvEngine::drainEvents()
{
    // Cleared before the loop, not after it: a wake-up that comes while events are being drained
    // then posts another drain. Clearing it at the end could swallow that wake-up and leave its
    // event waiting.
    m_wakeupPosted = false;
    while (m_mpv) {
        // A timeout of 0 returns at once with MPV_EVENT_NONE when the queue is empty. The event's
        // data stays valid only until the next mpv_wait_event, so it is handled before the loop
        // goes round.
        const mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

double MpvEngine::mpvVolumeFor(double linear)
{
    // mpv's gain is the cube of volume/100, so the cube root undoes it: an amplitude of 0.125
    // gives 50, since 0.5 cubed is 0.125. Input outside 0..1 is clamped.
    return 100.0 * std::cbrt(std::clamp(linear, 0.0, 1.0));
}

int MpvEngine::currentIndex() const
{
    if (!m_hasFile && !m_loading)
        return -1;
    // indexOf gives -1 for a URL that is no longer in the list, and the first match if a URL is
    // listed twice, so entries need distinct URLs to be told apart.
    return int(m_entries.indexOf(m_currentUrl));
}

void MpvEngine::handle(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        onPropertyChange(event.reply_userdata, *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_START_FILE:
        m_startedSinceIdle = true;
        m_loading = true;
        updateState();
        break;
    case MPV_EVENT_FILE_LOADED:
        m_loading = false;
        m_hasFile = true;
        updateState();
        updatePlaying();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        updateState();
        Q_EMIT playbackRestarted();
        break;
    case MPV_EVENT_END_FILE:
        onEndFile(*static_cast<const mpv_event_end_file *>(event.data));
        break;
    case MPV_EVENT_IDLE:
        // Reading the flag also resets it, so each end of playlist is announced once and the next
        // needs a new MPV_EVENT_START_FILE.
        if (!std::exchange(m_startedSinceIdle, false))
            break; // the engine's starting state, not the end of what we loaded
        m_hasFile = false;
        m_loading = false;
        m_lastIndex = -1;
        updateState();
        updatePlaying();
        Q_EMIT endOfPlaylist();
        break;
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.error < 0)
            logDebug(QStringLiteral("播放器命令失败：%1").arg(QString::fromUtf8(mpv_error_string(event.error))));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *msg = static_cast<const mpv_event_log_message *>(event.data);
        logDetail(QStringLiteral("mpv[%1] %2").arg(QString::fromUtf8(msg->prefix), QString::fromUtf8(msg->text).trimmed()));
        break;
    }
    default:
        break;
    }
}

namespace {
std::optional<double> doubleOf(const mpv_event_property &prop)
{
    // mpv reports a property that has no value at the moment with another format and no data; that
    // becomes nullopt instead of a misleading 0.
    if (prop.format != MPV_FORMAT_DOUBLE || !prop.data)
        return std::nullopt;
    return *static_cast<const double *>(prop.data);
}

bool flagOf(const mpv_event_property &prop)
{
    return prop.format == MPV_FORMAT_FLAG && prop.data && *static_cast<const int *>(prop.data) != 0;
}

qint64 msOf(double seconds)
{
    return qint64(seconds * 1000.0);
}
} // namespace

void MpvEngine::onPropertyChange(uint64_t id, const mpv_event_property &prop)
{
    switch (id) {
    case TimePos:
        if (const auto seconds = doubleOf(prop)) {
            m_positionMs = msOf(*seconds);
            Q_EMIT positionChanged(m_positionMs);
        }
        break;
    case Duration: {
        const auto seconds = doubleOf(prop);
        const std::optional<qint64> d = seconds ? std::optional<qint64>(msOf(*seconds)) : std::nullopt;
        // A vanished duration is taken over only while a file is loaded. Between files the last
        // known one stays until the next file reports its own.
        if (d != m_durationMs && (d || m_hasFile)) {
            m_durationMs = d;
            Q_EMIT durationChanged(d);
        }
        break;
    }
    case Pause:
        // A report without a value leaves the last pause wish as it was, whereas the cache and
        // seek flags below fall back to false.
        if (prop.format == MPV_FORMAT_FLAG && prop.data)
            m_paused = flagOf(prop);
        updatePlaying();
        break;
    case PausedForCache:
        m_pausedForCache = flagOf(prop);
        updateState();
        break;
    case Seeking:
        m_seeking = flagOf(prop);
        updateState();
        break;
    case CacheTime:
        if (const auto seconds = doubleOf(prop)) {
            m_bufferedMs = msOf(*seconds);
            Q_EMIT bufferedChanged(m_bufferedMs);
        }
        break;
    case Path:
        if (prop.format == MPV_FORMAT_STRING && prop.data)
            onPathChanged(QString::fromUtf8(*static_cast<char *const *>(prop.data)));
        break;
    case IdleActive:
        // After load() has set m_loading, a late report of the starting idle state fails this test
        // and cannot reset the new playlist's index.
        if (flagOf(prop) && !m_hasFile && !m_loading) {
            m_lastIndex = -1;
            updateState();
        }
        break;
    default:
        break;
    }
}

void MpvEngine::onPathChanged(const QString &path)
{
    // mpv reports a file:// entry as its local path.
    m_currentUrl = path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path);
    const int index = currentIndex();
    // With entries A and B, the path changing from A to B moves the index from 0 to 1 and is
    // signalled. Once A is removed B has index 0, but removeAt() has already stored that, so a
    // repeated path report stays silent.
    if (index != m_lastIndex) {
        m_lastIndex = index;
        if (index >= 0)
            Q_EMIT currentIndexChanged(index);
    }
}

void MpvEngine::onEndFile(const mpv_event_end_file &end)
{
    m_hasFile = false;
    // Running into the next entry is a load, not a stop: the playing flag
    // must not flicker between two songs.
    const int index = currentIndex();
    m_loading = end.reason == MPV_END_FILE_REASON_EOF && index >= 0 && index + 1 < m_entries.size();
    // Position reports are coalesced: the last one may lie well before the
    // end of a file that has played to its end.
    if (end.reason == MPV_END_FILE_REASON_EOF && m_durationMs) {
        m_positionMs = *m_durationMs;
        Q_EMIT positionChanged(m_positionMs);
    }
    if (end.reason == MPV_END_FILE_REASON_ERROR)
        Q_EMIT errorOccurred(QString::fromUtf8(mpv_error_string(end.error)));
    updateState();
    updatePlaying();
}

// The order of the tests is the precedence: loading hides everything else, and the cache and seek
// flags count only with a file loaded. A seek in a loaded file thus shows as buffering, then ready
// when `seeking` drops.
void MpvEngine::updateState()
{
    PlayerProcessingState state;
    if (m_loading)
        state = PlayerProcessingState::loading;
    else if (!m_hasFile)
        state = PlayerProcessingState::idle;
    else if (m_pausedForCache || m_seeking)
        state = PlayerProcessingState::buffering;
    else
        state = PlayerProcessingState::ready;
    if (state != m_state) {
        m_state = state;
        Q_EMIT processingStateChanged(state);
    }
}

void MpvEngine::updatePlaying()
{
    // Playing is the wish to play: true while loading or buffering too.
    const bool playing = !m_paused && (m_hasFile || m_loading);
    if (playing != m_lastPlaying) {
        m_lastPlaying = playing;
        Q_EMIT playingChanged(playing);
    }
}

void MpvEngine::command(const QList<QPair<QByteArray, QByteArray>> &namedArgs)
{
    if (!m_mpv)
        return;
    // Keys and values point into `namedArgs`, and the node into these lists. That is enough
    // because mpv copies the node before the asynchronous call returns.
    QList<mpv_node> values;
    QList<char *> keys;
    values.reserve(namedArgs.size());
    keys.reserve(namedArgs.size());
    for (const auto &[key, value] : namedArgs) {
        keys.append(const_cast<char *>(key.constData()));
        values.append(stringNode(value));
    }
    mpv_node_list list;
    list.num = int(namedArgs.size());
    list.keys = keys.data();
    list.values = values.data();
    mpv_node node;
    node.format = MPV_FORMAT_NODE_MAP;
    node.u.list = &list;
    mpv_command_node_async(m_mpv, 0, &node);
}

void MpvEngine::setFlag(const char *name, bool value)
{
    if (!m_mpv)
        return;
    int flag = value ? 1 : 0;
    mpv_set_property_async(m_mpv, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::setDouble(const char *name, double value)
{
    if (!m_mpv)
        return;
    mpv_set_property_async(m_mpv, 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvEngine::setString(const char *name, const QByteArray &value)
{
    if (!m_mpv)
        return;
    const char *text = value.constData();
    mpv_set_property_async(m_mpv, 0, name, MPV_FORMAT_STRING, &text);
}

void MpvEngine::load(const QList<QUrl> &urls, qint64 startMs)
{
    if (urls.isEmpty()) {
        clear();
        return;
    }
    m_entries = urls;
    m_loading = true; // the old file ends, the first URL starts
    m_currentUrl = urls.first();
    // Forgetting the old index makes the first entry count as a change, so index 0 is signalled
    // again even if the old playlist was also at 0.
    m_lastIndex = -1;
    QList<QPair<QByteArray, QByteArray>> args{{"name", "loadfile"}, {"url", urls.first().toEncoded()}, {"flags", "replace"}};
    // The start time is an option of this one entry, so the ones appended below begin at their own
    // start. 1500 ms becomes "start=1.500".
    if (startMs > 0)
        args.append({"options", "start=" + QByteArray::number(double(startMs) / 1000.0, 'f', 3)});
    command(args);
    for (qsizetype i = 1; i < urls.size(); ++i)
        command({{"name", "loadfile"}, {"url", urls[i].toEncoded()}, {"flags", "append"}});
    m_positionMs = startMs;
}

void MpvEngine::append(const QUrl &url)
{
    m_entries.append(url);
    command({{"name", "loadfile"}, {"url", url.toEncoded()}, {"flags", "append"}});
}

void MpvEngine::removeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    // The playing entry moves up without playing anew.
    m_lastIndex = currentIndex();
    command({{"name", "playlist-remove"}, {"index", QByteArray::number(index)}});
}

void MpvEngine::clear()
{
    // currentIndex() is -1 from here on, as no URL matches an empty list; the file flags follow
    // when mpv's events arrive.
    m_entries.clear();
    command({{"name", "stop"}});
}

void MpvEngine::play()
{
    // Set before mpv confirms, so isPlaying() and playingChanged react at once. Without a file or
    // a load in progress, only the wish is kept.
    m_paused = false;
    setFlag("pause", false);
    updatePlaying();
}

void MpvEngine::pause()
{
    m_paused = true;
    setFlag("pause", true);
    updatePlaying();
}

void MpvEngine::stop()
{
    m_entries.clear();
    command({{"name", "stop"}});
}

void MpvEngine::seek(qint64 ms)
{
    // The target is readable through positionMs() right away. With nothing loaded it is only
    // stored, and the next non-empty load() overwrites it with its own start.
    m_positionMs = ms;
    if (!m_hasFile && !m_loading)
        return;
    command({{"name", "seek"}, {"target", QByteArray::number(double(ms) / 1000.0, 'f', 3)}, {"flags", "absolute"}});
}

void MpvEngine::setVolume(double linear)
{
    // volume() returns this clamped linear value, not mpv's cubic one: a request of 1.7 is kept as
    // 1.0 and sent as 100.
    m_linearVolume = std::clamp(linear, 0.0, 1.0);
    setDouble("volume", mpvVolumeFor(m_linearVolume));
}

void MpvEngine::setSpeed(double speed)
{
    m_speed = speed;
    setDouble("speed", speed);
}

void MpvEngine::setLoopOne(bool on)
{
    // mpv repeats the file itself by jumping back to its start, so the playlist and the current
    // index stay as they are.
    setString("loop-file", on ? "inf" : "no");
}

} // namespace lumora
