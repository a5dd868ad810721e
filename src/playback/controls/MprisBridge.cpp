/*
 * Publishes the player on the session bus and carries the desktop's commands back to the handler.
 * updateState and updateItem store what the handler sends, settle m_enabled and end in
 * announceChanges, which compares a fresh snapshot with the last one and sends the difference.
 * Commands travel the other way through whenLinked, which runs them at once or queues them until
 * setHandler. attach and setHandler may come in either order, since updates are stored without a
 * bus and attach takes its first snapshot from whatever is stored by then.
 */
#include "playback/controls/MprisBridge.h"

#include "core/Log.h"
#include "playback/controls/MediaControlsHandler.h"
#include "playback/controls/MprisPlayerAdaptor.h"
#include "playback/controls/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace lumora {

namespace {

constexpr const char *playerInterface = "org.mpris.MediaPlayer2.Player";

} // namespace

MprisBridge::MprisBridge(QObject *parent) : QObject(parent)
{
    // Both adaptors are children of this object: ExportAdaptors finds them that way, and Qt
    // deletes them with their parent.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(*this);
}

MprisBridge::~MprisBridge()
{
    if (m_bus) {
        m_bus->unregisterObject(QString::fromLatin1(objectPath));
        m_bus->unregisterService(QString::fromLatin1(serviceName));
    }
}

bool MprisBridge::attach(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        logWarning(QStringLiteral("无法连接会话总线，系统媒体控制不可用：%1").arg(bus.lastError().message()));
        return false;
    }
    // The object goes up before the name, so a client that reacts to the name appearing already
    // finds a player at the path.
    if (!bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors)) {
        logWarning(QStringLiteral("注册系统媒体控制失败：%1").arg(bus.lastError().message()));
        return false;
    }
    // A second instance takes a name of its own, as MPRIS asks.
    QString name = QString::fromLatin1(serviceName);
    // With process id 4242 the fallback name ends in ".instance4242". If that is refused too, the
    // object is taken down again, so a failed attach leaves nothing exported.
    if (!bus.registerService(name)) {
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            logWarning(QStringLiteral("注册系统媒体控制失败：%1").arg(bus.lastError().message()));
            bus.unregisterObject(QString::fromLatin1(objectPath));
            return false;
        }
    }
    // Set only once object and name are both registered; until then announceChanges returns early.
    m_bus = bus;
    // The baseline for later differences: values already true at this point are not announced,
    // clients read them as properties.
    m_announced = snapshot();
    return true;
}

// Connects first, then replays the queued commands in the order they were pressed. The handler's
// present state is not fetched here; the bridge learns it from the next stateChanged and
// itemChanged.
void MprisBridge::setHandler(MediaControlsHandler &handler)
{
    m_handler = &handler;
    connect(&handler, &MediaControlsHandler::stateChanged, this, &MprisBridge::updateState);
    connect(&handler, &MediaControlsHandler::itemChanged, this, &MprisBridge::updateItem);
    // The queue is moved out before it is run, and cleared because a moved-from vector has no
    // guaranteed content.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto &command : pending)
        command(handler);
}

// m_handler is a QPointer and turns null when the handler is destroyed, so later commands queue
// again instead of reaching a dead object.
void MprisBridge::whenLinked(std::function<void(MediaControlsHandler &)> command)
{
    if (m_handler)
        command(*m_handler);
    else
        m_pending.push_back(std::move(command));
}

QString MprisBridge::playbackStatus() const
{
    if (!m_enabled)
        return QStringLiteral("Stopped");
    return m_state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString MprisBridge::loopStatus() const
{
    // A list that stops at its end is not a repeating one, whatever the mode.
    if (m_state.repeatMode == MediaRepeatMode::one)
        return QStringLiteral("Track");
    return m_state.repeatListOn ? QStringLiteral("Playlist") : QStringLiteral("None");
}

bool MprisBridge::shuffle() const { return m_state.shuffleMode == MediaShuffleMode::all; }

// Read live from the handler, so a new speed reaches the announced Rate only with the next state
// or item update.
double MprisBridge::rate() const { return m_handler ? m_handler->speed() : m_state.speed; }

double MprisBridge::volume() const { return m_handler ? m_handler->volume() : 1.0; }

// Milliseconds become the microseconds MPRIS uses: 90500 ms gives 90500000. The published position
// serves only while no handler is linked.
qint64 MprisBridge::positionUs() const
{
    if (!m_enabled)
        return 0;
    return (m_handler ? m_handler->positionMs() : m_state.updatePosition.count()) * 1000;
}

// A D-Bus path element may hold only ASCII letters, digits and underscores, so the id is written
// as hex: "a-1" becomes "612d31".
QDBusObjectPath MprisBridge::trackIdOf(const QString &songId)
{
    if (songId.isEmpty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track/")
                           + QString::fromLatin1(songId.toUtf8().toHex()));
}

QVariantMap MprisBridge::metadata() const
{
    QVariantMap m;
    if (!m_enabled || !m_item)
        return m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackIdOf(m_item->id)));
    m.insert(QStringLiteral("xesam:title"), m_item->title);
    // MPRIS defines both artist fields as lists of strings, hence a list of one.
    m.insert(QStringLiteral("xesam:artist"), QStringList{m_item->artist});
    m.insert(QStringLiteral("xesam:albumArtist"), QStringList{m_item->artist});
    m.insert(QStringLiteral("xesam:album"), m_item->album);
    m.insert(QStringLiteral("mpris:length"), qlonglong(m_item->duration.count()) * 1000);
    if (!m_item->artUri.isEmpty())
        m.insert(QStringLiteral("mpris:artUrl"), m_item->artUri);
    // The lyric is part of the metadata, so an item that differs only in its current line still
    // causes an announcement.
    const QString lyric = m_item->extras.value(QStringLiteral("current_lyrics")).toString();
    if (!lyric.isEmpty())
        m.insert(QStringLiteral("xesam:asText"), lyric);
    return m;
}

void MprisBridge::press(MediaAction action)
{
    // The action is captured by value because the command may run long after this call has
    // returned.
    whenLinked([action](MediaControlsHandler &h) {
        switch (action) {
        case MediaAction::play:
            h.play();
            break;
        case MediaAction::pause:
            h.pause();
            break;
        case MediaAction::skipToNext:
            h.skipToNext();
            break;
        case MediaAction::skipToPrevious:
            h.skipToPrevious();
            break;
        }
    });
}

// The choice is made from the last published state at the moment of the press; a queued press
// keeps it.
void MprisBridge::playPause()
{
    press(m_state.playing ? MediaAction::pause : MediaAction::play);
}

// Negative targets become 0. The handler gets whole milliseconds, so 1234567 µs seeks to 1234 ms
// while the signal carries the full value. The signal is needed because position is left out of
// the property announcements.
void MprisBridge::seekTo(qint64 positionUs)
{
    const qint64 us = std::max<qint64>(0, positionUs);
    whenLinked([this, us](MediaControlsHandler &h) {
        h.seek(us / 1000);
        Q_EMIT seeked(us);
    });
}

void MprisBridge::seekBy(qint64 offsetUs)
{
    if (!m_enabled || !m_item)
        return;
    // A length of 0 counts as unknown and never skips. In a 200 s song at 195 s, +10 s gives 205 s
    // and moves to the next track, while -200 s ends up at 0 in seekTo.
    const qint64 length = qint64(m_item->duration.count()) * 1000;
    const qint64 target = positionUs() + offsetUs;
    if (length > 0 && target > length) {
        press(MediaAction::skipToNext); // past the end: the next track, as MPRIS asks
        return;
    }
    seekTo(target);
}

void MprisBridge::setPosition(const QDBusObjectPath &trackId, qint64 position)
{
    // The track id guards against a request meant for a song that has since been replaced.
    if (!m_enabled || !m_item || trackId != trackIdOf(m_item->id))
        return;
    const qint64 length = qint64(m_item->duration.count()) * 1000;
    // Out-of-range positions are dropped, not clamped as in seekBy; exactly the length is still
    // accepted.
    if (position < 0 || (length > 0 && position > length))
        return;
    seekTo(position);
}

void MprisBridge::updateState(const MediaPlaybackState &state)
{
    // Both transitions compare with the old m_state and must be worked out before it is
    // overwritten. An update from idle to idle matches neither, so an item published meanwhile
    // stays visible.
    const bool turnedIdle = state.processingState == MediaProcessingState::idle
                            && m_state.processingState != MediaProcessingState::idle;
    const bool leftIdle = state.processingState != MediaProcessingState::idle
                          && m_state.processingState == MediaProcessingState::idle;
    m_state = state;
    if (turnedIdle)
        m_enabled = false;
    // The engine passes through idle between two songs, after the new item was
    // published: loading it shows the item again.
    else if (leftIdle && m_item)
        m_enabled = true;
    announceChanges();
}

void MprisBridge::updateItem(const MediaItem &item)
{
    m_item = item;
    m_enabled = true;
    announceChanges();
}

QVariantMap MprisBridge::snapshot() const
{
    // Position is read on demand, never announced.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Rate"), rate()},
        {QStringLiteral("MinimumRate"), rate()},
        {QStringLiteral("MaximumRate"), rate()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
    };
}

// Sends one signal holding just the changed properties: a pause that alters nothing else carries
// PlaybackStatus alone.
void MprisBridge::announceChanges()
{
    if (!m_bus)
        return;
    const QVariantMap now = snapshot();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (changed.isEmpty())
        return;
    // Qt's adaptors do not send PropertiesChanged by themselves, so it is built by hand: interface
    // name, changed values, and an empty list of invalidated names.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(playerInterface) << changed << QStringList();
    m_bus->send(signal);
}

} // namespace lumora
