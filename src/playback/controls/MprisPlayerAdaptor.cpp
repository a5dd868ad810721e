/*
 * Forwards the desktop's property reads and method calls to the bridge, which holds the state, so
 * nothing is cached here and each read gives the current value. Arguments pass through unchanged;
 * range and track checks are the bridge's work. In the other direction the bridge's seeked signal
 * leaves as Seeked.
 */
#include "playback/controls/MprisPlayerAdaptor.h"

#include "playback/controls/MprisBridge.h"

namespace lumora {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisBridge &bridge) : QDBusAbstractAdaptor(&bridge), m_bridge(bridge)
{
    // Qt relays an exported adaptor's own signals to the bus, so emitting Seeked here is enough to
    // reach clients.
    connect(&bridge, &MprisBridge::seeked, this, [this](qint64 us) { Q_EMIT Seeked(us); });
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_bridge.playbackStatus(); }
QString MprisPlayerAdaptor::loopStatus() const { return m_bridge.loopStatus(); }
double MprisPlayerAdaptor::rate() const { return m_bridge.rate(); }
bool MprisPlayerAdaptor::shuffle() const { return m_bridge.shuffle(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return m_bridge.metadata(); }
double MprisPlayerAdaptor::volume() const { return m_bridge.volume(); }
qlonglong MprisPlayerAdaptor::position() const { return m_bridge.positionUs(); }
bool MprisPlayerAdaptor::canGoNext() const { return m_bridge.canGoNext(); }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_bridge.canGoPrevious(); }
bool MprisPlayerAdaptor::canPlay() const { return m_bridge.canPlay(); }
bool MprisPlayerAdaptor::canPause() const { return m_bridge.canPause(); }

void MprisPlayerAdaptor::Next() { m_bridge.press(MediaAction::skipToNext); }
void MprisPlayerAdaptor::Previous() { m_bridge.press(MediaAction::skipToPrevious); }
void MprisPlayerAdaptor::Pause() { m_bridge.press(MediaAction::pause); }
// Goes to playPause instead of press because the choice between the two actions needs the bridge's
// state.
void MprisPlayerAdaptor::PlayPause() { m_bridge.playPause(); }
void MprisPlayerAdaptor::Play() { m_bridge.press(MediaAction::play); }
void MprisPlayerAdaptor::Seek(qlonglong offset) { m_bridge.seekBy(offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    m_bridge.setPosition(trackId, position);
}

} // namespace lumora
