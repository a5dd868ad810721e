/*
 * Lays out the search page: a field on top, and under it one scrolling column with the history, a
 * status line, artists, albums and songs. Typing goes to SearchPageState, whose changed signal
 * leads to redraw, and redraw alone decides which blocks are visible and how large the lists are.
 * Song selection, playback and song menus go through SongListSupport, which works on the state's
 * own song list. The state must therefore be built before the support and the song view, and must
 * outlive the widgets that refer to it.
 */
#include "pages/search/SearchPage.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "app/SmallViews.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/albums/AlbumGrid.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/artists/ArtistCovers.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/SongListSupport.h"
#include "pages/search/SearchPageState.h"
#include "pages/search/SearchSections.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayerController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lumora {

namespace {

// Waits this long after construction before the warm-up query at the end of the constructor.
constexpr int kWarmUpDelayMs = 100;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton *textButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

// Wraps a cover strip so that it scrolls sideways. The content keeps its own width, as
// widgetResizable is off; with it on, the strip would be fitted to the view. The extra 12 pixels
// leave room for the 6 pixel scroll bar under the covers, so a strip of 120 gets a scroller of
// 132.
QScrollArea *horizontalScroller(QWidget *content, int height, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(height + 12);
    scroll->setWidget(content);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { height: 6px; background: transparent; border: none; }"
        "QScrollBar::handle:horizontal { background: rgba(128,128,128,110); border-radius: 3px; min-width: 40px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    return scroll;
}

// Draws one centred line, shortened with an ellipsis when it is wider than the rectangle. The
// painter keeps the changed font and pen, so a caller that draws on must set its own.
void drawCaption(QPainter &p, const QRect &r, const QString &text, int pixelSize, const QColor &colour)
{
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(false);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width()));
}

} // namespace

SearchPage::SearchPage(AppContext &context, ArtistPagesServices services, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services))
{
    setObjectName(QStringLiteral("searchPage"));
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The order matters: the support takes a reference to the state's song list, so the state has
    // to exist first. The services have been moved into m_services, which is what the body reads.
    m_state = std::make_unique<SearchPageState>(m_services.songs.settings, context.clock,
                                                localLibrarySearch(m_services.songs.library));
    m_support = std::make_unique<SongListSupport>(context, m_services.songs, m_state->songs());
    m_artistCovers = new ArtistCoverLoader(m_services.songs.fetchCoverArt, this);
    const bool dark = context.theme.current().isDark();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The field takes the title's place.
    auto *bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    auto *back = songIconButton(glyph::arrowBack, pickText("返回", "Back"), 22, bar);
    // When the router has nothing to go back to, the button opens the home page instead of doing
    // nothing.
    connect(back, &QPushButton::clicked, this, [this]() {
        if (!m_context.router.back())
            m_context.router.go(QStringLiteral("/"));
    });
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFixedHeight(38);
    m_field->setPlaceholderText(pickText("搜索歌曲/专辑/歌手", "Search Song/Album/Artist"));
    m_field->addAction(glyphIcon(icon::search, palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    m_field->setClearButtonEnabled(true);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 19px; padding: 0 12px; background: %1; }")
                               .arg(dark ? QStringLiteral("rgba(255,255,255,26)") : QStringLiteral("rgba(0,0,0,31)")));
    // The filter catches the field losing focus, which is when the search goes into the history.
    m_field->installEventFilter(this);
    barRow->addWidget(back);
    barRow->addWidget(m_field, 1);
    column->addWidget(bar);

    // Made without a parent, as the scroll area takes ownership in setWidget further down.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("searchContent"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(0);

    m_history = new QWidget(content);
    auto *historyColumn = new QVBoxLayout(m_history);
    historyColumn->setContentsMargins(0, 20, 0, 0);
    historyColumn->setSpacing(10);
    auto *historyTitle = new QHBoxLayout;
    historyTitle->addWidget(sectionTitle(pickText("搜索历史", "Search History"), m_history));
    historyTitle->addStretch(1);
    auto *clear = textButton(pickText("清空", "Clear"), m_history);
    clear->setObjectName(QStringLiteral("searchHistoryClear"));
    connect(clear, &QPushButton::clicked, this, [this]() { m_state->clearHistory(); });
    historyTitle->addWidget(clear);
    historyColumn->addLayout(historyTitle);
    m_chips = new QWidget(m_history);
    // The layout installs itself on m_chips, which then owns it; rebuildHistory gets it back
    // through layout().
    new FlowLayout(10, m_chips);
    historyColumn->addWidget(m_chips);
    body->addWidget(m_history);

    // One label serves both the searching and the no-data message; redraw sets the text and shows
    // or hides it.
    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFixedHeight(200);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    body->addWidget(m_status);

    // Artists: round covers with the name under them.
    m_artists = new QWidget(content);
    auto *artistsColumn = new QVBoxLayout(m_artists);
    artistsColumn->setContentsMargins(0, 8, 0, 0);
    artistsColumn->setSpacing(8);
    artistsColumn->addWidget(sectionTitle(pickText("歌手", "Artists"), m_artists));
    // The strip has cells of 90 by 120 and asks back for the content of cell i. Result and count
    // are not updated in one step, so a paint can come with an index the current result no longer
    // has; the check then leaves the cell empty.
    m_artistStrip = new CoverStrip(
        90, 120,
        [this](QPainter &p, const QRect &r, int i) {
            const std::optional<SearchResult> &result = m_state->result();
            if (!result || i >= result->artists.size())
                return;
            const Artist &a = result->artists[i];
            // A cell starting at x 0 has its centre at 44, so the 70 pixel cover starts at 9. It
            // ends at y 77, and the name below takes 83 to 102 of the 120 pixels.
            const QRect cover(r.center().x() - 35, r.top() + 8, 70, 70);
            const QColor accent = m_context.theme.current().scheme.primaryContainer;
            paintArtistCover(p, cover, m_artistCovers->cover(a), artistPlaceholderText(a.name, false), accent,
                             m_context.theme.current().scheme.onPrimaryContainer);
            drawCaption(p, QRect(r.left() + 4, cover.bottom() + 6, r.width() - 8, 20), a.name, 13,
                        m_context.theme.current().textColor());
        },
        [this](int i) { openArtistInfoFromList(i); });
    m_artistStrip->setObjectName(QStringLiteral("searchArtists"));
    artistsColumn->addWidget(horizontalScroller(m_artistStrip, 120, m_artists));
    body->addWidget(m_artists);
    // Covers arrive one at a time, after the strip is drawn. The file is stored in the state for
    // every artist with that id, where openArtistInfoFromList looks for it, and the strip is
    // painted again to show the image.
    connect(m_artistCovers, &ArtistCoverLoader::loaded, this, [this](const QString &id, const QString &file) {
        const std::optional<SearchResult> &result = m_state->result();
        if (result)
            for (int i = 0; i < result->artists.size(); ++i)
                if (result->artists[i].id == id)
                    m_state->setArtistCover(i, file);
        m_artistStrip->update();
    });

    // Albums: rounded covers with the title and artist under them.
    m_albums = new QWidget(content);
    auto *albumsColumn = new QVBoxLayout(m_albums);
    albumsColumn->setContentsMargins(0, 0, 0, 0);
    albumsColumn->setSpacing(8);
    albumsColumn->addWidget(sectionTitle(pickText("专辑", "Albums"), m_albums));
    // Works like the artist strip with cells of 106 by 140. The cover fills the top 90 pixels, the
    // title starts at 96 and the artist at 114, ending at 132.
    m_albumStrip = new CoverStrip(
        106, 140,
        [this](QPainter &p, const QRect &r, int i) {
            const std::optional<SearchResult> &result = m_state->result();
            if (!result || i >= result->albums.size())
                return;
            const Album &album = result->albums[i];
            const QRectF cover(r.center().x() - 45, r.top(), 90, 90);
            // The cover loader is optional; without it, as with a null image, the album glyph on a
            // coloured square is drawn.
            const QImage image = m_services.albums.covers ? m_services.albums.covers->cover(album) : QImage();
            QPainterPath round;
            round.addRoundedRect(cover, 5, 5);
            // The rounded clip must be undone by restore before the captions, which lie below the
            // cover and would otherwise be clipped away.
            p.save();
            p.setClipPath(round);
            if (image.isNull()) {
                p.fillPath(round, m_context.theme.current().scheme.primaryContainer);
                p.setFont(iconFont(40));
                p.setPen(m_context.theme.current().scheme.onPrimaryContainer);
                p.drawText(cover, Qt::AlignCenter, iconText(icon::album));
            } else {
                p.drawImage(cover, image);
            }
            p.restore();
            const QRect caption(r.left() + 8, int(cover.bottom()) + 6, r.width() - 16, 18);
            drawCaption(p, caption, album.title, 13, m_context.theme.current().textColor());
            drawCaption(p, caption.translated(0, 18), album.artist, 12, m_context.theme.current().mutedTextColor());
        },
        [this](int i) { openAlbum(i); });
    m_albumStrip->setObjectName(QStringLiteral("searchAlbums"));
    albumsColumn->addWidget(horizontalScroller(m_albumStrip, 140, m_albums));
    body->addWidget(m_albums);
    // When a cover has loaded, only this strip is repainted; the image is fetched from the loader
    // during the paint.
    if (m_services.albums.covers)
        connect(m_services.albums.covers, &AlbumCoverLoader::loaded, m_albumStrip, qOverload<>(&QWidget::update));

    // Songs: the header with select mode, then the rows.
    m_songsHeader = new QWidget(content);
    auto *songsColumn = new QVBoxLayout(m_songsHeader);
    songsColumn->setContentsMargins(0, 8, 0, 0);
    auto *songsTitle = new QHBoxLayout;
    songsTitle->addWidget(sectionTitle(pickText("歌曲", "Songs"), m_songsHeader));
    songsTitle->addStretch(1);
    // This button and the select-all button start without text: redraw sets it, as it also depends
    // on the language and, here, on the mode.
    m_selectButton = textButton(QString(), m_songsHeader);
    m_selectButton->setObjectName(QStringLiteral("searchSelectMode"));
    // Taking focus off the field first runs eventFilter, so the search is recorded before the mode
    // changes. The same is done when a song or a history chip is tapped.
    connect(m_selectButton, &QPushButton::clicked, this, [this]() {
        m_field->clearFocus();
        m_support->toggleSelectMode();
        redraw();
    });
    songsTitle->addWidget(m_selectButton);
    songsColumn->addLayout(songsTitle);
    m_selectAll = textButton(QString(), m_songsHeader);
    m_selectAll->setObjectName(QStringLiteral("searchSelectAll"));
    m_selectAll->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px;"));
    connect(m_selectAll, &QPushButton::clicked, this, [this]() {
        m_state->songs().toggleSelectAll();
        redraw();
    });
    songsColumn->addWidget(m_selectAll, 0, Qt::AlignLeft);
    body->addWidget(m_songsHeader);

    // The view keeps a reference to the state's song list, which is why the destructor removes it
    // early.
    m_songsView = new SongListView(m_state->songs(), m_support->rowContext(), content);
    m_songsView->setObjectName(QStringLiteral("searchSongs"));
    // The list never scrolls by itself: redraw makes it as tall as all its rows, and the page's
    // scroll area moves it along with the rest.
    m_songsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_songsView);
    connect(m_songsView, &SongListView::songTapped, this, [this](int position) {
        m_field->clearFocus();
        m_support->play(position);
        redraw();
    });
    connect(m_songsView, &SongListView::moreTapped, this, [this](int position) { m_support->openSongMenu(position); });
    SettingsStore &settings = m_services.songs.settings;
    // Both sources of the closing text are optional, the quote function and the user's own tip,
    // and a missing one is passed as an empty string.
    m_footer = new ListEndFooter(
        listEndText(m_services.songs.listEndQuote ? m_services.songs.listEndQuote() : QString(),
                    settings.customContentSettings().listEndingTips.value_or(QString())),
        true, 76, content);
    body->addWidget(m_footer);
    body->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("searchScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
    // Lies below the scroll area and not inside it, so what the support puts there stays in place
    // while the results scroll.
    auto *barSlot = new QVBoxLayout;
    barSlot->setContentsMargins(8, 0, 8, 8);
    column->addLayout(barSlot);
    m_support->setBarSlot(this, barSlot);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->textChanged(text); });
    // The state sets the text itself in some cases. Signals are blocked for that, or setText would
    // emit textChanged and the state would take its own text for new typing.
    connect(m_state.get(), &SearchPageState::textSet, this, [this](const QString &text) {
        const QSignalBlocker quiet(m_field);
        m_field->setText(text);
    });
    // Changes of the state, of select mode, of the selection and of the support's rows all end in
    // the same full redraw, so no handler has to know which blocks it affects.
    connect(m_state.get(), &SearchPageState::changed, this, &SearchPage::redraw);
    connect(&m_state->songs(), &SongListController::selectModeChanged, this, &SearchPage::redraw);
    connect(&m_state->songs(), &SongListController::selectionChanged, this, &SearchPage::redraw);
    connect(m_support.get(), &SongListSupport::rowsChanged, this, &SearchPage::redraw);
    // A new track or another player event changes only how rows look, so the rows are refreshed
    // and the rest of the page is left alone.
    PlayerController &player = m_services.songs.player;
    connect(&player, &PlayerController::currentTrackChanged, m_songsView, &SongListView::refreshRows);
    connect(&player, &PlayerController::event, m_songsView, &SongListView::refreshRows);
    // A song edited elsewhere is replaced in the results without searching again.
    onEvent<SongChangedEvent>(context.bus, this, [this](const SongChangedEvent &e) { m_state->replaceSong(e.song); });
    // Sets the visibility of every block before the first show; until now none of them has been
    // hidden.
    redraw();
    // Once the page is on screen, the store reads every song into its
    // memory (kept until the next write): a search then scans records
    // instead of reading rows, which on a large library is what lets a
    // one-letter search paint in time.
    QTimer::singleShot(kWarmUpDelayMs, this,
                       [this]() { m_services.songs.library.queryAllSongs(SortType::addTimeDesc); });
}

// Members such as m_state are destroyed right after this body, but child widgets only later, in
// the QWidget destructor. Left to that order, the song rows would outlive the list they refer to,
// so the scroll area and everything in it is deleted here by hand.
SearchPage::~SearchPage()
{
    // The focus listener goes first, so leaving the page records nothing
    // into a state that is being taken down.
    m_field->removeEventFilter(this);
    // The rows hold the state's song list by reference: they go before it.
    delete m_scroll;
}

// Records the search when the field loses focus. Recording can emit changed, which is connected
// straight to redraw; the flag makes that call return at once, and the zero timer makes up for it.
// The event is not consumed, so the field still handles its loss of focus.
bool SearchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        // Focus also leaves while the window is taken down: the page draws
        // the change on the next turn, which never comes for a page gone.
        m_redrawLater = true;
        m_state->recordSearchHistory();
        m_redrawLater = false;
        QTimer::singleShot(0, this, &SearchPage::redraw);
    }
    return QWidget::eventFilter(watched, event);
}

// Only an empty field takes the focus. When the page is shown again with a search in it, the focus
// stays where it is.
void SearchPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page is for typing: the field has the keys as it opens.
    if (m_field->text().isEmpty())
        m_field->setFocus();
}

// The controller only offers a toggle, so the check keeps a call outside select mode from
// switching it on.
void SearchPage::leaveSelectMode()
{
    if (m_state->songs().selectMode())
        m_state->songs().toggleSelectMode();
}

// Opens the artist in cell index. Select mode is left first because its signal causes a redraw;
// the result is read and the index checked only after that.
void SearchPage::openArtistInfoFromList(int index)
{
    leaveSelectMode();
    const std::optional<SearchResult> &result = m_state->result();
    if (!result || index < 0 || index >= result->artists.size())
        return;
    // Copied, so that opening the page does not depend on the result staying as it is.
    const Artist artist = result->artists[index];
    // The file stored in the state comes first; the loader is asked only when there is none for
    // this index.
    std::optional<QString> cover = m_state->artistCovers().value(index);
    if (!cover)
        cover = m_artistCovers->fileOf(artist.id);
    openArtistFromEntry(m_context, artist, cover);
}

// Like the artist case, the index is checked against the result as it is after the redraw, and an
// index outside it opens nothing.
void SearchPage::openAlbum(int index)
{
    leaveSelectMode();
    redraw();
    const std::optional<SearchResult> &result = m_state->result();
    if (!result || index < 0 || index >= result->albums.size())
        return;
    m_context.router.push(songsLocation(albumPageInfo(result->albums[index])));
}

// Builds one chip for each history entry. redraw calls this on every change, including each change
// of selection, so an unchanged history returns early and the present chips are kept.
void SearchPage::rebuildHistory()
{
    const QStringList history = m_state->history();
    if (history == m_shownHistory)
        return;
    m_shownHistory = history;
    QLayout *flow = m_chips->layout();
    // A layout item does not own its widget, so both are deleted. Taking index 0 until nothing is
    // left works because the remaining items move up.
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool dark = m_context.theme.current().isDark();
    for (const QString &text : history) {
        auto *chip = new HistoryChip(text, dark, m_chips);
        connect(chip, &HistoryChip::tapped, this, [this](const QString &t) {
            m_field->clearFocus();
            m_state->searchHistoryEntry(t);
        });
        // Only this chip's entry is removed; the chips themselves follow when the state reports
        // the change.
        connect(chip, &HistoryChip::removeAsked, this, [this](const QString &t) {
            m_state->removeHistoryEntry(t);
            m_context.notices.showSuccess(pickText("删除成功", "Delete Success"));
        });
        flow->addWidget(chip);
    }
    // Tells the layout above that the chips may need a different height now.
    m_chips->updateGeometry();
}

// Brings the whole page in line with the state. It can run as often as needed, as it sets each
// block from current values and does not build on the previous run.
void SearchPage::redraw()
{
    // Set while eventFilter records the history; a redraw is already due on the next turn of the
    // event loop.
    if (m_redrawLater)
        return;
    SearchPageState &s = *m_state;
    rebuildHistory();
    m_history->setVisible(s.showsHistory());
    // Searching takes precedence over no data. When neither holds, the old text stays in the
    // label, which is then hidden.
    if (s.loading())
        m_status->setText(pickText("搜索中...", "Searching..."));
    else if (s.showsNoData())
        m_status->setText(pickText("暂无数据", "No Data"));
    m_status->setVisible(s.loading() || s.showsNoData());

    // A search in progress counts as having no result, so the previous hits disappear while it
    // runs. The conditional makes a temporary copy of the result, which the const reference keeps
    // alive to the end of the function.
    const std::optional<SearchResult> &result = s.loading() ? std::nullopt : s.result();
    const int artists = result ? int(result->artists.size()) : 0;
    const int albums = result ? int(result->albums.size()) : 0;
    const int songs = result ? int(result->songs.size()) : 0;
    m_artists->setVisible(artists > 0);
    // The count is set again even when it is the same, since 5 artists may now be 5 others. Only
    // going from 0 to 0 is skipped.
    if (m_artistStrip->count() != artists || artists > 0)
        m_artistStrip->setCount(artists);
    m_albums->setVisible(albums > 0);
    if (m_albumStrip->count() != albums || albums > 0)
        m_albumStrip->setCount(albums);

    // The song list belongs to the state, so mode and selection shown here are the same ones the
    // rows use.
    SongListController &list = s.songs();
    m_songsHeader->setVisible(songs > 0);
    m_selectButton->setText(list.selectMode() ? pickText("完成", "Finished") : pickText("多选", "Multi Select"));
    m_selectAll->setVisible(list.selectMode());
    m_selectAll->setIcon(glyphIcon(list.isAllSelected() ? glyph::checkBox : glyph::checkBoxBlank,
                                   m_context.theme.current().textColor(), 20));
    m_selectAll->setText(pickText("全选", "Select All"));
    m_songsView->setVisible(songs > 0);
    // The model has to refresh before its rows are counted, or the height below would fit the
    // previous result.
    m_songsView->songModel().refresh();
    const int rows = m_songsView->songModel().rowCount();
    const int rowHeight = rows > 0 ? m_songsView->sizeHintForRow(0) : 0;
    // Uses the height of the first row for all: 30 rows of 60 pixels make 1800. With no rows the
    // height is 0.
    m_songsView->setFixedHeight(std::max(0, rows * rowHeight));
    m_songsView->refreshRows();
    // The footer closes a list of songs, so it is hidden when there are none and during selection.
    m_footer->setVisible(songs > 0 && !list.selectMode());
}

} // namespace lumora
