#pragma once

#include "playback/PlayableTrack.h"

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace lumora {

class MarqueeText;
class NowPlayingActions;
class PlayerViewsHost;

// The top of the now-playing control panel: the scrolling title, the artist
// and album (each a link), the favourite heart and the song menu.
class SongHeader : public QWidget {
    Q_OBJECT
public:
    SongHeader(PlayerViewsHost &host, NowPlayingActions &actions, QWidget *parent = nullptr);

    void setTrack(const std::optional<PlayableTrack> &track);
    QToolButton *favouriteButton() const { return m_favourite; }
    QToolButton *menuButton() const { return m_menu; }
    QString titleText() const;
    QString artistLine() const;
    // Shows the song menu for the current track (nothing without one).
    void openMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlayerViewsHost &m_host;
    NowPlayingActions &m_actions;
    std::optional<PlayableTrack> m_track;
    MarqueeText *m_title;
    QLabel *m_downloaded;
    QLabel *m_artist;
    QLabel *m_album;
    QToolButton *m_favourite;
    QToolButton *m_menu;
};

} // namespace lumora
