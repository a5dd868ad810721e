#pragma once

#include "lyrics/CurrentLyricLine.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace lumora {

class Clock;
class LrcButton;
class NowPlayingActions;
class PlayerLyricPort;
class PlayerViewsHost;
class VolumePopup;

// The lyrics tab until the full lyric panel takes its place: the current
// line large, the next one under it, and the panel's bottom row with the
// volume popup and the LRC button.
class NowPlayingLyricPane : public QWidget {
    Q_OBJECT
public:
    NowPlayingLyricPane(PlayerViewsHost &host, Clock &clock, NowPlayingActions &actions, PlayerLyricPort *lyrics,
                        std::function<void(bool)> onDragging, QWidget *parent = nullptr);

    VolumePopup *volumePopup() const { return m_volume; }
    LrcButton *lrcButton() const { return m_lrc; }

Q_SIGNALS:
    void lyricMenuButtonTapped();

private:
    void showLine(const std::optional<CurrentLyricLine> &line);

    QLabel *m_line;
    QLabel *m_next;
    VolumePopup *m_volume;
    LrcButton *m_lrc;
};

} // namespace lumora
