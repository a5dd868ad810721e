#include "playback/PlayerEvents.h"

namespace lumora {

void PlayerEvents::post(const PlayerEvent &e)
{
    Q_EMIT event(e);
    switch (e.kind) {
    case PlayerEventKind::position: Q_EMIT positionChanged(e.position); break;
    case PlayerEventKind::audioInfo: Q_EMIT currentItemChanged(e.track); break;
    case PlayerEventKind::playState: Q_EMIT processingStateChanged(e.processingState); break;
    case PlayerEventKind::playing: Q_EMIT playingChanged(e.playing); break;
    case PlayerEventKind::duration: Q_EMIT durationChanged(e.duration); break;
    case PlayerEventKind::playableDevices: Q_EMIT playableDevicesChanged(playerEventDevices(e)); break;
    case PlayerEventKind::queue:
    case PlayerEventKind::lyricLine: break;
    }
}

} // namespace lumora
