#pragma once

#include "nowplaying/SimilarSongsPanel.h"
#include "nowplaying/SuggestionTabData.h"

#include <QImage>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace lumora {

class AlbumCoverView;
class Clock;
class EventBus;
class NowPlayingActions;
class NowPlayingControlPanel;
class NowPlayingLyricPane;
class LyricSongStore;
class NowPlayingPageState;
class NowPlayingTabBar;
class PlayerController;
class PlayerLyricPort;
class PlayerViewsHost;
class ScreenWake;
class SettingsStore;
class SimilarSongsPanel;
class TabPager;

// The page over the whole window while the now-playing flag is on: the
// blurred cover behind a veil, the tab bar, and the tabs beside (landscape)
// or above (portrait) the control panel. A wide window drops one tab.
class NowPlayingPage : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        PlayerController &player;
        PlayerLyricPort *lyrics;
        PlayerViewsHost &host;
        SettingsStore &settings;
        Clock &clock;
        NowPlayingActions &actions;
        ScreenWake &wake;
        SuggestionTabData::Sources suggestions;
        bool showSimilar = true; // off on AudioStation
        LyricSongStore *lyricStore = nullptr; // the lyric offset strip's save and copy
        EventBus *bus = nullptr; // the lyric panel's volume announcements
        SongCoverFetch songCover = {};        // the suggestion rows' covers
    };

    explicit NowPlayingPage(Parts parts, QWidget *parent = nullptr);
    ~NowPlayingPage() override;

    NowPlayingPageState &state() { return *m_state; }
    TabPager *pager() const { return m_pager; }
    NowPlayingTabBar *tabBar() const { return m_tabBar; }
    NowPlayingControlPanel *controlPanel() const { return m_panel; }
    AlbumCoverView *sideCover() const { return m_sideCover; }
    NowPlayingLyricPane *lyricPane() const { return m_lyricPane; }
    SuggestionTabData &suggestions() { return *m_suggestions; }
    // Shows the tab at `index` of the current list, animated.
    void showTab(int index);

Q_SIGNALS:
    void queuePanelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void rebuildPages();
    void refreshCover();
    void onDragging(bool dragging);

    Parts m_parts;
    NowPlayingPageState *m_state;
    SuggestionTabData *m_suggestions;
    NowPlayingTabBar *m_tabBar;
    TabPager *m_pager;
    SimilarSongsPanel *m_suggestionView;
    QWidget *m_songsPage;
    AlbumCoverView *m_songsCover;
    AlbumCoverView *m_sideCover;
    NowPlayingLyricPane *m_lyricPane;
    QWidget *m_lyricsPage;
    NowPlayingControlPanel *m_panel;
    bool m_swipeEnabled = true;
    QImage m_background, m_previousBackground;
    qint64 m_backgroundKey = -2;
    double m_fade = 1;
    // The composed background at the page's size: the turning disc repaints
    // over it many times a second, a blit instead of a smooth scale each time.
    QPixmap m_backdrop;
    double m_backdropFade = -1;
    bool m_backdropDark = true;
    QVariantAnimation m_crossFade;
};

} // namespace lumora
