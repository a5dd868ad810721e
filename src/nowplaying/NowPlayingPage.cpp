/*
 * Builds the now-playing page and keeps its geometry, tab pages and blurred backdrop in step with
 * the player, the settings and the window size. A resize runs relayout, which places the children
 * and posts the new size to the tab holder; when that yields another tab list, rebuildPages hands
 * the pager its widgets and runs relayout again. In the other direction the pager reports its
 * page, and the holder stores it for the tab labels and the screen-awake rule. A new cover starts
 * a cross-fade whose steps drive paintEvent.
 */
#include "nowplaying/NowPlayingPage.h"

#include "core/settings/SettingsStore.h"
#include "nowplaying/AlbumCoverView.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingControlPanel.h"
#include "nowplaying/NowPlayingControlsRow.h"
#include "nowplaying/NowPlayingLyricPane.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/NowPlayingTabBar.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/SongMenuDialog.h"
#include "nowplaying/SimilarSongsPanel.h"
#include "nowplaying/TabPager.h"
#include "playback/PlayerController.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

NowPlayingPage::NowPlayingPage(Parts parts, QWidget *parent) : QWidget(parent), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("nowPlayingPage"));
    // paintEvent covers the whole exposed area itself, so Qt can skip erasing it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    PlayerController &player = m_parts.player;
    // The state has to exist before the widgets below: the tab bar, both covers, the lyric pane
    // and the panel are built on references into it.
    m_state = new NowPlayingPageState(player, m_parts.host, m_parts.settings, m_parts.clock, m_parts.wake, this);
    m_suggestions = new SuggestionTabData(player, m_parts.suggestions, this);
    m_tabBar = new NowPlayingTabBar(m_state->tabs(), player, m_parts.host, this);
    m_pager = new TabPager(this);
    m_suggestionView = new SimilarSongsPanel(*m_suggestions, player, m_parts.showSimilar, m_parts.host.iconFont(22),
                                             m_parts.songCover);
    m_songsPage = new QWidget;
    auto *songs = new QVBoxLayout(m_songsPage);
    songs->setContentsMargins(0, 0, 0, 0);
    m_songsCover = new AlbumCoverView(m_state->rotation(), m_songsPage);
    songs->addWidget(m_songsCover, 1);
    m_lyricsPage = new QWidget;
    auto *lyrics = new QVBoxLayout(m_lyricsPage);
    lyrics->setContentsMargins(0, 0, 0, 0);
    m_lyricPane = new NowPlayingLyricPane({player, m_parts.host, m_parts.settings, m_parts.clock, m_parts.actions,
                                           *m_state, m_parts.lyrics, m_parts.lyricStore,
                                           [this](bool d) { onDragging(d); }, m_parts.bus},
                                          m_lyricsPage);
    lyrics->addWidget(m_lyricPane);
    connect(m_lyricPane, &NowPlayingLyricPane::lyricMenuButtonTapped, this,
            [this] { m_parts.actions.onLyricMenuButton(*m_state); });
    connect(&m_parts.actions, &NowPlayingActions::lyricMenuRequested, this,
            [this] { showLyricMenu(m_parts.host, m_parts.actions, *m_state); });
    // This cover is a child of the page, not of a pager tab, so it stays put while the tabs are
    // swiped; relayout shows it in the wide landscape layout.
    m_sideCover = new AlbumCoverView(m_state->rotation(), this);
    m_panel = new NowPlayingControlPanel(player, m_parts.lyrics, m_parts.host, m_parts.actions, *m_state, this);

    m_crossFade.setDuration(500);
    // Each step changes m_fade, which no longer matches m_backdropFade, so the next paintEvent
    // composes the backdrop anew.
    connect(&m_crossFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fade = v.toDouble();
        update();
    });
    connect(m_tabBar, &NowPlayingTabBar::tabTapped, this, &NowPlayingPage::showTab);
    connect(m_pager, &TabPager::pageChanged, this, [this](int page) {
        // The page number must be stored first, because the awake rule reads it back from the tab
        // holder.
        m_state->tabs().setPage(page);
        m_state->applyScreenAwakeRule();
        m_panel->refreshLineRule();
    });
    connect(&m_state->tabs(), &NowPlayingTabs::changed, this, &NowPlayingPage::rebuildPages);
    // The holder has already stored the page when it emits this, so the pager is the one left to
    // move before the rules are applied again.
    connect(&m_state->tabs(), &NowPlayingTabs::jumpRequested, this, [this](int page) {
        m_pager->jumpTo(page);
        m_state->applyScreenAwakeRule();
        m_panel->refreshLineRule();
    });
    connect(m_state, &NowPlayingPageState::rebuildRequested, this, &NowPlayingPage::refreshCover);
    // The spin depends on the cover style and the power-save setting, and refreshCover reads the
    // style again even when the image is unchanged.
    connect(&m_parts.host, &PlayerViewsHost::settingsChanged, this, [this] {
        m_state->updateNowPlayingCoverSpin();
        refreshCover();
        relayout();
    });
    connect(m_panel->controlRow(), &NowPlayingControlsRow::queuePanelRequested, this,
            &NowPlayingPage::queuePanelRequested);
    // The pager needs its pages before it can jump. Page 1 is the song tab in the initial list of
    // three; the first applyLayout keeps that number, so a page that opens in wide landscape
    // starts on the lyrics.
    rebuildPages();
    m_pager->jumpTo(1);
    m_state->tabs().setPage(1);
    refreshCover();
}

NowPlayingPage::~NowPlayingPage() = default;

void NowPlayingPage::showTab(int index)
{
    // The tab holder is not told here; it learns the page when the pager emits pageChanged.
    m_pager->animateTo(index);
}

void NowPlayingPage::onDragging(bool dragging)
{
    // While a control of the lyric panel is dragged the pager stays put.
    if (dragging != m_swipeEnabled)
        return;
    // The flag is the inverse of the drag state, so the test above drops repeated reports: a first
    // true finds swiping enabled and turns it off, a second true returns early, and false turns it
    // on again.
    m_swipeEnabled = !m_swipeEnabled;
    m_pager->setSwipeEnabled(m_swipeEnabled);
}

// Translates the holder's tab list into widgets for the pager and moves the one lyric pane to the
// page that shows it in the current layout.
void NowPlayingPage::rebuildPages()
{
    const NowPlayingTabs &tabs = m_state->tabs();
    QList<QWidget *> pages;
    for (NowPlayingTab tab : tabs.tabList()) {
        switch (tab) {
        case NowPlayingTab::recommend: pages << m_suggestionView; break;
        case NowPlayingTab::songs: pages << m_songsPage; break;
        case NowPlayingTab::lyrics: pages << m_lyricsPage; break;
        }
    }
    // Wide portrait: the lyric panel sits under the cover of the song tab.
    const bool widePortrait = tabs.layout() && tabs.layout()->wide &&
                              tabs.layout()->orientation == NowPlayingOrientation::portrait;
    auto *songs = static_cast<QVBoxLayout *>(m_songsPage->layout());
    auto *lyrics = static_cast<QVBoxLayout *>(m_lyricsPage->layout());
    // The parent check limits the move to a real change of arrangement. Without it each call in
    // wide portrait would add another 24 px spacing to the song page.
    if (widePortrait && m_lyricPane->parentWidget() != m_songsPage) {
        lyrics->removeWidget(m_lyricPane);
        m_lyricPane->setParent(m_songsPage);
        m_lyricPane->setFixedHeight(248);
        songs->addSpacing(24);
        songs->addWidget(m_lyricPane);
        // setParent hides a widget, so the pane has to be shown again after each move.
        m_lyricPane->show();
    } else if (!widePortrait && m_lyricPane->parentWidget() != m_lyricsPage) {
        songs->removeWidget(m_lyricPane);
        // Item 0 is the cover. removeWidget has taken out the pane's item, so what remains behind
        // the cover is the spacing, and an item returned by takeAt belongs to the caller.
        while (songs->count() > 1)
            delete songs->takeAt(1);
        m_lyricPane->setParent(m_lyricsPage);
        // setFixedHeight set both the minimum and the maximum, so both are released to let the
        // pane fill the lyrics page.
        m_lyricPane->setMinimumHeight(0);
        m_lyricPane->setMaximumHeight(QWIDGETSIZE_MAX);
        lyrics->addWidget(m_lyricPane);
        m_lyricPane->show();
    }
    m_pager->setPages(pages);
    // A shorter list can leave the page number past its end: on page 2 of three tabs, a change to
    // two tabs makes it page 1. In wide portrait that is the song page, which then holds the lyric
    // pane.
    if (const auto page = m_state->tabs().page(); page && *page >= pages.size())
        m_state->tabs().setPage(int(pages.size()) - 1);
    m_tabBar->rebuild();
    m_panel->refreshLineRule();
    relayout();
}

void NowPlayingPage::refreshCover()
{
    const std::optional<PlayableTrack> track = m_parts.player.currentTrack();
    const QImage cover = track ? track->coverImage : QImage();
    const bool round = m_parts.settings.themeSettings().albumCoverStyle == AlbumCoverStyle::circle;
    // Both covers get the image and the style before the key test below, so a style change reaches
    // them although the track's cover is the same.
    for (AlbumCoverView *v : {m_songsCover, m_sideCover}) {
        v->setCover(cover);
        v->setRoundStyle(round);
    }
    // No cover counts as key -1, while the member starts at -2, so the first call passes the test
    // even without a track.
    const qint64 key = cover.isNull() ? -1 : cover.cacheKey();
    if (key == m_backgroundKey)
        return;
    m_backgroundKey = key;
    // The lyric panel's drag-selection line takes the cover's light vibrant colour.
    m_lyricPane->setAccentColour(cover.isNull() ? std::nullopt : m_parts.host.coverSwatches(cover).lightVibrant);
    m_previousBackground = m_background;
    m_background = m_parts.host.blurredCover(cover);
    // A fade lies between 0 and 1, so -1 cannot match it and the cached backdrop is composed again
    // even if m_fade keeps its value.
    m_backdropFade = -1;
    m_crossFade.stop();
    // Without a previous background both ends are 1.0, so the new one appears at full strength
    // instead of fading in from black.
    m_crossFade.setStartValue(m_previousBackground.isNull() ? 1.0 : 0.0);
    m_crossFade.setEndValue(1.0);
    m_crossFade.start();
}

void NowPlayingPage::relayout()
{
    const int w = width(), h = height();
    m_tabBar->setGeometry(0, 0, w, 56);
    const int top = 56, ch = std::max(0, h - top);
    NowPlayingTabs &tabs = m_state->tabs();
    // The tab list follows the space the content got (after this frame).
    QTimer::singleShot(0, this, [this, w, ch] { m_state->tabs().applyLayout(w, ch); });
    // Until the posted call has run, the holder has the former layout, or none before the first
    // one; in that case the layout is derived here from the same size.
    const NowPlayingLayout layout = tabs.layout().value_or(NowPlayingLayout::forSize(w, ch));
    if (layout.orientation == NowPlayingOrientation::portrait) {
        m_sideCover->hide();
        // The panel takes its preferred height, at most the whole content, and the pager gets the
        // rest: with 744 px of content and a hint of 200, the pager is 544 high.
        const int panelH = std::min(ch, m_panel->sizeHint().height());
        m_pager->setGeometry(0, top, w, ch - panelH);
        m_panel->setGeometry(0, top + ch - panelH, w, panelH);
    } else {
        const int half = w / 2;
        if (layout.wide) {
            // For a page of 1200 x 800 the content is 744 high; a third is 248, so the panel gets
            // 300 and the cover 600 x 444. The former layout may still apply when the page has
            // just shrunk below 300, hence the floor of 0 for the cover.
            const int panelH = std::max(ch / 3, 300);
            m_sideCover->setGeometry(0, top, half, std::max(0, ch - panelH));
            m_sideCover->show();
            m_panel->setGeometry(0, top + ch - panelH, half, panelH);
        } else {
            m_sideCover->hide();
            m_panel->setGeometry(0, top, half, ch);
        }
        // An odd width gives its spare pixel to the pager: 1201 splits into 600 and 601.
        m_pager->setGeometry(half, top, w - half, ch);
    }
    m_tabBar->raise();
}

void NowPlayingPage::resizeEvent(QResizeEvent *)
{
    relayout();
}

void NowPlayingPage::paintEvent(QPaintEvent *event)
{
    const bool dark = m_parts.host.style().dark;
    const qreal dpr = devicePixelRatioF();
    // The cached pixmap is measured in device pixels, so moving to a screen with another scale
    // renews it just as a resize does.
    if (m_backdrop.size() != size() * dpr || m_backdropFade != m_fade || m_backdropDark != dark) {
        m_backdrop = QPixmap(size() * dpr);
        // With the ratio set, the painter works in the page's logical coordinates and rect()
        // covers the whole pixmap.
        m_backdrop.setDevicePixelRatio(dpr);
        QPainter b(&m_backdrop);
        b.fillRect(rect(), Qt::black);
        b.setRenderHint(QPainter::SmoothPixmapTransform);
        auto cover = [&](const QImage &image, double opacity) {
            if (image.isNull() || opacity <= 0)
                return;
            // The image fills the page and the overhang is cut evenly: a square image on a 1200 x
            // 800 page becomes 1200 x 1200 and starts at y = -200.
            const QSize scaled = image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            b.setOpacity(opacity);
            b.drawImage(target, image);
        };
        // The old image is drawn opaque under the new one, so the mix stays fully covered; two
        // half-transparent images would let the black show through midway.
        cover(m_previousBackground, 1.0);
        cover(m_background, m_fade);
        b.setOpacity(1);
        // The veil darkens the picture by 153/255, or 60 %, in the dark style and by about 30 %
        // otherwise.
        b.fillRect(rect(), QColor(0, 0, 0, dark ? 153 : 77));
        m_backdropFade = m_fade;
        m_backdropDark = dark;
    }
    QPainter p(this);
    const QRect dirty = event->rect();
    // The source rectangle is in device pixels: at ratio 2 a dirty area of 50 x 50 at (10, 20) is
    // read as 100 x 100 at (20, 40).
    p.drawPixmap(dirty, m_backdrop, QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr));
}

} // namespace lumora
