#pragma once

#include "lyrics/CurrentLyricLine.h"
#include "playback/PlayableTrack.h"

#include <functional>
#include <optional>

namespace lumora {

// What the lyric logic needs of the player: the queue's current track and
// the player event stream it posts to. PlayerLyricPort implements it over
// the PlayerController.
class LyricPlayerPort {
public:
    virtual ~LyricPlayerPort() = default;

    // A copy of the play queue's current track (currentQueueSong).
    virtual std::optional<PlayableTrack> currentQueueSong() const = 0;
    // Changes the queue's current track in place, only while it is still the
    // song `songId` (a track that has left the queue is not revived).
    virtual void updateCurrentTrack(const QString &songId, const std::function<void(PlayableTrack &)> &change) = 0;

    // A lyricLine player event; nothing means "no line".
    virtual void postLyricLine(const std::optional<CurrentLyricLine> &line) = 0;
    // An audioInfo player event for a new current track (or none).
    virtual void postAudioInfo(const std::optional<PlayableTrack> &track) = 0;

    // Whether the sleep timer, waiting for the song end, stops at this newly
    // loaded current item; and its stop.
    virtual bool stopAfterCurrentSong(const PlayableTrack &newCurrent) const = 0;
    virtual void stopPlaybackNow() = 0;
};

} // namespace lumora
