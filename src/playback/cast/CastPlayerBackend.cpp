/*
 * Plays the controller's current track on a network renderer through a CastClient and turns the
 * client's state changes into player events. While the client reports playing, two loops keep the
 * position: one adds a step every 200 ms, the other asks the client every 2 s. The stepping loop
 * also asks the controller for the next track once the duration is reached, and a track change
 * during playback casts the new track.
 */
#include "playback/cast/CastPlayerBackend.h"

#include "core/Clock.h"
#include "playback/PlayerController.h"

#include <QPointer>

namespace lumora {

CastPlayerBackend::CastPlayerBackend(PlayerController &controller, CastClient &client, Clock &clock,
                                     QObject *parent)
    : PlayerBackend(parent), m_controller(controller), m_client(client), m_clock(clock),
      m_endThrottle(clock, std::chrono::seconds(1))
{
    m_devices = m_client.devices();
    connect(&m_controller, &PlayerController::currentTrackChanged, this, &CastPlayerBackend::onTrackChanged);
    connect(&m_client, &CastClient::devicesChanged, this, [this](const QList<PlaybackDevice> &devices) {
        m_devices = devices;
        PlayerEvent e;
        e.kind = PlayerEventKind::playableDevices;
        e.devices = devices;
        Q_EMIT playerEvent(e);
    });
    connect(&m_client, &CastClient::stateChanged, this, &CastPlayerBackend::onStateChanged);
}

std::chrono::milliseconds CastPlayerBackend::currentDuration() const
{
    const std::optional<PlayableTrack> track = m_controller.currentTrack();
    // Zero stands for no known duration; tickWithoutResync() then never ends the track.
    return track ? std::chrono::milliseconds(track->durationSeconds * 1000) : std::chrono::milliseconds(0);
}

void CastPlayerBackend::onTrackChanged(const std::optional<PlayableTrack> &track)
{
    // While not playing, a new track is not cast here; it waits for play(). The loaded track is
    // not sent twice.
    if (!track || track->id == m_loadedTrackId || m_state != PlayerBackendState::playing)
        return;
    QPointer<CastPlayerBackend> self(this);
    // The values go in as parameters because those are copied into the coroutine frame; captures
    // would die with the temporary lambda at the first suspension.
    [](QPointer<CastPlayerBackend> self, std::chrono::milliseconds duration) -> QCoro::Task<> {
        co_await self->play();
        // The backend may have been destroyed while the cast was awaited.
        if (!self)
            co_return;
        self->m_position = PositionInfo{std::chrono::milliseconds(0), std::chrono::milliseconds(0), duration};
        self->tickWithResync();
    }(self, std::chrono::seconds(track->durationSeconds));
}

void CastPlayerBackend::onStateChanged(PlayerBackendState state)
{
    const bool wasPlaying = m_state == PlayerBackendState::playing;
    m_state = state;
    postPlaying();
    PlayerEvent e;
    e.kind = PlayerEventKind::playState;
    // Only buffering is told apart; noAudio is reported as ready, like playing.
    e.processingState =
        state == PlayerBackendState::buffering ? PlayerProcessingState::buffering : PlayerProcessingState::ready;
    Q_EMIT playerEvent(e);
    const bool playing = state == PlayerBackendState::playing;
    if (playing)
        tickWithResync();
    // A repeated playing report must not start a second pair of loops. The generation ends loops
    // still asleep from an earlier spell: play, pause, play counts 1, 2, 3, so a loop started with
    // 1 wakes, sees 3 and returns.
    if (playing && !wasPlaying) {
        const quint64 generation = ++m_timerGeneration;
        runEvery(stepInterval, false, generation);
        runEvery(resyncInterval, true, generation);
    } else if (!playing) {
        ++m_timerGeneration;
    }
}

QCoro::Task<> CastPlayerBackend::runEvery(std::chrono::milliseconds interval, bool resync, quint64 generation)
{
    QPointer<CastPlayerBackend> self(this);
    // A local reference, so that nothing is read through this after a sleep until self has been
    // checked.
    Clock &clock = m_clock;
    for (;;) {
        co_await clock.sleep(interval);
        if (!self || generation != self->m_timerGeneration || !self->isPlaying())
            co_return;
        if (resync)
            self->tickWithResync();
        else
            self->tickWithoutResync();
    }
}

void CastPlayerBackend::postPosition()
{
    PlayerEvent e;
    e.kind = PlayerEventKind::position;
    e.position = m_position;
    Q_EMIT playerEvent(e);
}

void CastPlayerBackend::postPlaying()
{
    PlayerEvent e;
    e.kind = PlayerEventKind::playing;
    e.playing = isPlaying();
    Q_EMIT playerEvent(e);
}

void CastPlayerBackend::tickWithResync()
{
    const PositionInfo fresh{std::chrono::milliseconds(m_client.positionMs().value_or(0)),
                             std::chrono::milliseconds(0), currentDuration()};
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    // Compares whole seconds, so small drift is left alone: 4900 ms is kept against a fresh 4100
    // ms, but replaced by 5000 ms.
    if (duration_cast<seconds>(fresh.position) == duration_cast<seconds>(m_position.position))
        return;
    m_position = fresh;
    postPosition();
    postPlaying();
}

void CastPlayerBackend::tickWithoutResync()
{
    m_position.position += stepInterval;
    postPosition();
    // Past the end this holds again at every step, so the skip goes through the throttle instead
    // of being called directly.
    if (m_position.duration.count() != 0 && m_position.position >= m_position.duration)
        m_endThrottle.run([this] { m_controller.skipToNext(); });
}

QCoro::Task<> CastPlayerBackend::play()
{
    const std::optional<PlayableTrack> track = m_controller.currentTrack();
    if (!track)
        co_return;
    // Keeps the later calls from reading a member after a suspension.
    CastClient &client = m_client;
    if (track->id == m_loadedTrackId) {
        // A renderer resumes the loaded track only after this nudge.
        co_await client.play();
        co_await client.pause();
        co_await client.play();
        co_return;
    }
    // Set before the cast is awaited, so a play() arriving meanwhile takes the resume path above
    // and does not cast again.
    m_loadedTrackId = track->id;
    const QString url = track->streamUrl(m_controller.streamContext());
    co_await client.cast(url);
}

QCoro::Task<> CastPlayerBackend::pause()
{
    co_await m_client.pause();
}

QCoro::Task<> CastPlayerBackend::togglePlayPause()
{
    if (isPlaying())
        co_await pause();
    else
        co_await play();
}

QCoro::Task<> CastPlayerBackend::seek(qint64 positionMs)
{
    co_await m_client.seek(positionMs);
}

} // namespace lumora
