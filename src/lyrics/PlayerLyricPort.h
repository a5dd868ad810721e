#pragma once

#include "lyrics/LyricPlayerPort.h"

#include <QObject>

#include <functional>

namespace lumora {

class LyricLinePoster;
class PlayerController;

// The lyric logic's view of the PlayerController. The lyricLine events go
// out as lyricLineChanged (playerLyricLineStream): the player's own event
// record has no room for a lyric line, which belongs to this layer.
class PlayerLyricPort : public QObject, public LyricPlayerPort {
    Q_OBJECT
public:
    // The sleep timer's song-end check and its stop; unset: never.
    struct SleepTimerHooks {
        std::function<bool(const PlayableTrack &)> stopAfterCurrentSong;
        std::function<void()> stopPlaybackNow;
    };

    explicit PlayerLyricPort(PlayerController &controller, SleepTimerHooks sleepTimer = {},
                             QObject *parent = nullptr);

    std::optional<PlayableTrack> currentQueueSong() const override;
    void updateCurrentTrack(const QString &songId, const std::function<void(PlayableTrack &)> &change) override;
    void postLyricLine(const std::optional<CurrentLyricLine> &line) override;
    // The controller already re-posts each new current track on the player
    // event stream; nothing more is posted here.
    void postAudioInfo(const std::optional<PlayableTrack> &track) override;
    bool stopAfterCurrentSong(const PlayableTrack &newCurrent) const override;
    void stopPlaybackNow() override;

Q_SIGNALS:
    void lyricLineChanged(const std::optional<CurrentLyricLine> &line);

private:
    PlayerController &m_controller;
    SleepTimerHooks m_sleepTimer;
};

// Feeds the poster from the controller: every position of the player stream
// (the local backend is the only active one) and every new current track.
void connectLyricLinePoster(PlayerController &controller, LyricLinePoster &poster);

} // namespace lumora
