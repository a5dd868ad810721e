#pragma once

#include "lyrics/LyricPlayerPort.h"

#include <QList>
#include <QStringList>

namespace lumora::test {

// The player side as the lyric logic sees it: one current track (or none),
// and a record of what was posted.
class LyricsFakePlayer : public LyricPlayerPort {
public:
    std::optional<PlayableTrack> track;
    QList<std::optional<CurrentLyricLine>> posted;
    QStringList audioInfos; // track ids, "" for none
    bool stopAfterSong = false;
    int stops = 0;

    std::optional<PlayableTrack> currentQueueSong() const override { return track; }
    void updateCurrentTrack(const QString &songId, const std::function<void(PlayableTrack &)> &change) override
    {
        if (track && track->id == songId)
            change(*track);
    }
    void postLyricLine(const std::optional<CurrentLyricLine> &line) override { posted.append(line); }
    void postAudioInfo(const std::optional<PlayableTrack> &t) override { audioInfos.append(t ? t->id : QString()); }
    bool stopAfterCurrentSong(const PlayableTrack &) const override { return stopAfterSong; }
    void stopPlaybackNow() override { ++stops; }
};

} // namespace lumora::test
