#pragma once

#include "nowplaying/NowPlayingActions.h"

#include <QWidget>

namespace lumora {

class NowPlayingPageState;
class PlayerViewsHost;

// The song menu's list: a title and one row per entry; a disabled entry is
// greyed and does nothing.
class SongMenuDialog : public QWidget {
    Q_OBJECT
public:
    SongMenuDialog(PlayerViewsHost &host, const QString &title, QList<SongMenuEntry> entries,
                   QWidget *parent = nullptr);
    const QList<SongMenuEntry> &entries() const { return m_entries; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(SongMenuAction action);

private:
    QList<SongMenuEntry> m_entries;
};

// Builds the entries when called, shows them through the host, and after a
// choice closes the dialog and runs the entry's action for the track.
void showSongMenu(PlayerViewsHost &host, NowPlayingActions &actions, const PlayableTrack &track);
// The lyric area's menu: adjust (the offset panel) or switch the lyric.
void showLyricMenu(PlayerViewsHost &host, NowPlayingActions &actions, NowPlayingPageState &page);

} // namespace lumora
