/*
 * Links the lyric code to a PlayerController in both directions. The port reads and edits the
 * current track through the controller's queue, sends lyric lines out as a signal, and asks two
 * optional hooks about the sleep timer. The function at the end feeds the controller's position
 * and track signals into a poster. The controller is held by reference and must outlive the port.
 */
#include "lyrics/PlayerLyricPort.h"

#include "lyrics/LyricLinePoster.h"
#include "playback/PlayerController.h"

namespace lumora {

PlayerLyricPort::PlayerLyricPort(PlayerController &controller, SleepTimerHooks sleepTimer, QObject *parent)
    : QObject(parent), m_controller(controller), m_sleepTimer(std::move(sleepTimer))
{
}

std::optional<PlayableTrack> PlayerLyricPort::currentQueueSong() const { return m_controller.currentTrack(); }

void PlayerLyricPort::updateCurrentTrack(const QString &songId, const std::function<void(PlayableTrack &)> &change)
{
    // Tracks are values in the queue: change a copy and put it back.
    std::optional<PlayableTrack> track = m_controller.currentTrack();
    PlayQueue *queue = m_controller.queue();
    // The id check drops a change meant for a song that has since been skipped, so it can't land
    // on its successor.
    if (!track || !queue || track->id != songId)
        return;
    change(*track);
    queue->setCurrentItem(*track);
}

void PlayerLyricPort::postLyricLine(const std::optional<CurrentLyricLine> &line) { Q_EMIT lyricLineChanged(line); }

void PlayerLyricPort::postAudioInfo(const std::optional<PlayableTrack> &) {}

bool PlayerLyricPort::stopAfterCurrentSong(const PlayableTrack &newCurrent) const
{
    // Calling an empty std::function throws, so an unset hook answers false here.
    return m_sleepTimer.stopAfterCurrentSong && m_sleepTimer.stopAfterCurrentSong(newCurrent);
}

void PlayerLyricPort::stopPlaybackNow()
{
    if (m_sleepTimer.stopPlaybackNow)
        m_sleepTimer.stopPlaybackNow();
}

void connectLyricLinePoster(PlayerController &controller, LyricLinePoster &poster)
{
    // The poster is also the context object, so both connections end with it and the captured
    // reference doesn't dangle.
    QObject::connect(&controller.playerEvents(), &PlayerEvents::positionChanged, &poster,
                     [&poster](const PositionInfo &position) { poster.postLyricLineForPosition(position); });
    QObject::connect(&controller, &PlayerController::currentTrackChanged, &poster,
                     [&poster](const std::optional<PlayableTrack> &track) { poster.postAudioInfoEvent(track); });
}

} // namespace lumora
