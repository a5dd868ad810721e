#pragma once

#include "lyrics/CurrentLyricLine.h"
#include "lyrics/LyricModel.h"
#include "nowplaying/LyricView.h"
#include "playback/PlayableTrack.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace lumora {

class Clock;
class LrcButton;
class LyricOffsetPanel;
class LyricOffsetStrip;
class LyricSongStore;
class NowPlayingActions;
class NowPlayingPageState;
class PlayerController;
class PlayerLyricPort;
class PlayerViewsHost;
class SettingsStore;
class VolumePopup;
class EventBus;

// The joined text the panel rebuilds its model on: main and translation with "\n".
QString joinedLyricText(const std::optional<std::pair<QString, QString>> &lyric);
// The panel's model of a split lyric: an empty text becomes the placeholder.
LyricModel lyricPanelModel(const std::optional<std::pair<QString, QString>> &lyric);

// The lyric half of the now-playing page: the timed-line view that follows
// playback (or the plain text, or the placeholder), the offset strip over it,
// and the bottom row with the lyric menu button and the volume control.
class NowPlayingLyricPane : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        PlayerController &player;
        PlayerViewsHost &host;
        SettingsStore &settings;
        Clock &clock;
        NowPlayingActions &actions;
        NowPlayingPageState &page;
        PlayerLyricPort *lyrics = nullptr; // the live offset of the current track
        LyricSongStore *store = nullptr; // the offset strip's save and copy
        std::function<void(bool)> onDragging;
        EventBus *bus = nullptr; // where a saved volume is announced to the player
    };

    explicit NowPlayingLyricPane(Parts parts, QWidget *parent = nullptr);
    ~NowPlayingLyricPane() override;

    VolumePopup *volumePopup() const { return m_volume; }
    LrcButton *lrcButton() const { return m_lrc; }
    LyricView *lyricView() const { return m_view; }
    LyricOffsetPanel &offsetPanel() { return *m_offset; }
    LyricOffsetStrip *offsetStrip() const { return m_strip; }
    const QString &lastLyricText() const { return m_lastLyricText; }

    // Rebuilds the model only when the joined text differs from the last one.
    void setLyric(const std::optional<std::pair<QString, QString>> &lyric);
    void setPosition(qint64 positionMs);
    void setAccentColour(std::optional<QColor> accent);
    // Re-reads the size and colour of the theme settings.
    void refreshStyle();
    // The selection line's play button: seeks to the line minus the offset.
    void seekToLine(qint64 lineStartMs);

Q_SIGNALS:
    void lyricMenuButtonTapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeStrip();

    Parts m_parts;
    LyricOffsetPanel *m_offset;
    LyricView *m_view;
    LyricOffsetStrip *m_strip;
    VolumePopup *m_volume;
    LrcButton *m_lrc;
    QWidget *m_area;
    QString m_lastLyricText;
    bool m_hasLyric = false;
    qint64 m_positionMs = 0;
};

} // namespace lumora
