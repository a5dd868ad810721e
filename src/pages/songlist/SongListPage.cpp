/*
 * Shows one song collection as a page: toolbar, cover, header, filter box and a body that switches
 * between list, placeholder and loading text. The page controller holds the state, and its signals
 * lead to redraw(), which reads that state and sets the widgets anew. User input goes the other
 * way, from taps, menus and keys to the controller, the player or the action helpers. Dialogs and
 * cover loading run as coroutines that can outlast the page, so callbacks and resumed code check a
 * QPointer before they touch it.
 */
#include "pages/songlist/SongListPage.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppState.h"
#include "app/AppTheme.h"
#include "app/AppThemeNotifier.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/Router.h"
#include "core/Debouncer.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/LocalSongDeletion.h"
#include "pages/songlist/M3uTransfer.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongDialogs.h"
#include "pages/songlist/SongItemMenu.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListView.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumora {

namespace {
constexpr int kCollapseAt = 152;
constexpr int kPullToRefresh = 360; // wheel units past the top
} // namespace

// Builds the helpers first, then the widgets, then attaches the collection, and connects the
// signals of list and player last. The callbacks given to the helpers capture `this` or raw
// pointers to members, so none of them may be called after the page is gone.
SongListPage::SongListPage(const SongCollectionRef &ref, AppContext &context, SongPagesServices services,
                           QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services))
{
    setProperty("surface", QStringLiteral("page"));
    // A plain QWidget subclass doesn't paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Lets the page take keyboard focus; without focus on it or a child, keyPressEvent() would not
    // get F5.
    setFocusPolicy(Qt::StrongFocus);

    const SongServices songServices = songServicesFor(m_services, context);
    SongActions::Hooks hooks;
    hooks.push = [this](const Location &location) { m_context.router.push(location); };
    hooks.showAddToPlaylist = [this](QStringList ids) { return showAddToPlaylist(std::move(ids)); };
    hooks.showDeleteDialog = [this](QList<Song> songs) { return showDeleteDialog(std::move(songs)); };
    hooks.showDownloadDialog = m_services.showDownloadDialog;
    hooks.openArtist = m_services.openArtist;
    m_actions = std::make_unique<SongActions>(songServices, hooks);
    m_m3u = std::make_unique<M3uTransfer>(songServices, platformM3uDialogs());
    m_deletion = std::make_unique<LocalSongDeletion>(songServices);

    SongListPageController::Services pageServices{m_services.library, m_services.settings, context.clock};
    pageServices.serverKind = [this] { return m_services.settings.serverConfig().apiType; };
    pageServices.syncPlaylistSongs = m_services.syncPlaylistSongs;
    // A raw pointer is captured below, so m_actions must exist before the controller can refresh
    // starred songs and must live as long as it may do so.
    SongActions *actions = m_actions.get();
    pageServices.refreshStarredSongs = [actions](SortType sort) { return actions->favourites().refreshStarredSongs(sort); };
    pageServices.loadLocalMusic = m_services.loadLocalMusic;
    pageServices.showError = [&context](const QString &text) { context.notices.showError(text); };
    pageServices.suggestionsRedrawn = m_services.suggestionsRedrawn;
    m_controller = std::make_unique<SongListPageController>(std::move(pageServices));

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Toolbar: back, title (a tap scrolls to the top), list menu.
    auto *toolbar = new QWidget(this);
    toolbar->setFixedHeight(56);
    auto *trow = new QHBoxLayout(toolbar);
    trow->setContentsMargins(8, 0, 8, 0);
    auto *back = songIconButton(glyph::arrowBack, pickText("返回", "Back"), 22, toolbar);
    connect(back, &QPushButton::clicked, this, [this]() {
        // With no history to go back to, for instance when this is the first page opened, the
        // button leads to the root page.
        if (!m_context.router.back())
            m_context.router.go(QStringLiteral("/"));
    });
    m_toolbarTitle = new QLabel(toolbar);
    QFont tf = m_toolbarTitle->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    m_toolbarTitle->setFont(tf);
    m_toolbarTitle->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter() picks up the mouse release.
    m_toolbarTitle->installEventFilter(this);
    m_menuButton = songIconButton(glyph::moreVert, pickText("菜单", "Menu"), 22, toolbar);
    connect(m_menuButton, &QPushButton::clicked, this, [this]() { openListMenu(); });
    trow->addWidget(back);
    trow->addWidget(m_toolbarTitle, 1);
    trow->addWidget(m_menuButton);
    col->addWidget(toolbar);

    // The expanded area: cover and titles.
    m_cover = new QWidget(this);
    auto *crow = new QHBoxLayout(m_cover);
    crow->setContentsMargins(30, 8, 30, 16);
    crow->setSpacing(16);
    m_coverImage = new QLabel(m_cover);
    m_coverImage->setFixedSize(120, 120);
    m_coverImage->setAlignment(Qt::AlignCenter);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(8);
    m_coverTitle = new QLabel(m_cover);
    m_coverTitle->setWordWrap(true);
    QFont ctf = m_coverTitle->font();
    ctf.setPixelSize(20);
    ctf.setBold(true);
    m_coverTitle->setFont(ctf);
    m_coverSubtitle = new QLabel(m_cover);
    m_coverSubtitle->setWordWrap(true);
    QFont csf = m_coverSubtitle->font();
    csf.setPixelSize(14);
    m_coverSubtitle->setFont(csf);
    m_coverSubtitle->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    titles->addStretch(1);
    titles->addWidget(m_coverTitle);
    titles->addWidget(m_coverSubtitle);
    titles->addStretch(1);
    crow->addWidget(m_coverImage);
    crow->addLayout(titles, 1);
    col->addWidget(m_cover);

    auto *headerWrap = new QWidget(this);
    auto *hrow = new QHBoxLayout(headerWrap);
    hrow->setContentsMargins(8, 0, 8, 0);
    m_header = new SongListHeader(headerWrap);
    hrow->addWidget(m_header);
    col->addWidget(headerWrap);
    connect(m_header, &SongListHeader::playAllClicked, this, [this]() {
        // The mode must be set before playState() is called, because the state carries a copy of
        // the list's play mode.
        m_controller->songList().setPlayMode(m_controller->playModeForList());
        m_services.playActions.playSongList(m_controller->songList().playState());
    });
    connect(m_header, &SongListHeader::playModeClicked, this, [this](bool toShuffle) {
        m_controller->switchPlayMode(toShuffle ? PlayMode::shuffle : PlayMode::all);
    });
    connect(m_header, &SongListHeader::selectModeClicked, this, &SongListPage::toggleSelectMode);
    connect(m_header, &SongListHeader::selectAllClicked, this, [this]() { m_controller->songList().toggleSelectAll(); });
    connect(m_header, &SongListHeader::locateClicked, this, &SongListPage::locateCurrentSong);

    // The filter box, 500 ms after the last key.
    auto *filterWrap = new QWidget(this);
    auto *frow = new QHBoxLayout(filterWrap);
    frow->setContentsMargins(16, 8, 16, 8);
    m_filter = new QLineEdit(filterWrap);
    m_filter->setFixedHeight(38);
    m_filter->setPlaceholderText(pickText("搜索歌曲/专辑/歌手", "Search Song/Album/Artist"));
    m_filter->addAction(glyphIcon(glyph::search, palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    m_filter->setClearButtonEnabled(true);
    frow->addWidget(m_filter);
    col->addWidget(filterWrap);
    // The text is read when the timer fires, not when a key is pressed, so quick typing filters
    // once with the final text. The redraw is called here because the page itself doesn't connect
    // to the list's songsChanged.
    m_search = new Debouncer(context.clock, std::chrono::milliseconds(500), [this]() {
        m_controller->songList().setFilterText(m_filter->text());
        redraw();
    }, this);
    connect(m_filter, &QLineEdit::textChanged, this, [this]() { m_search->trigger(); });

    m_body = new QStackedWidget(this);
    col->addWidget(m_body, 1);
    // Stays empty unless the multi-select bar finds no other place; see toggleSelectMode().
    m_barSlot = new QVBoxLayout();
    m_barSlot->setContentsMargins(8, 0, 8, 8);
    col->addLayout(m_barSlot);

    m_controller->attach(ref);
    // This reference goes to the row view and the connections below and is used for the life of
    // the page, so songList() has to keep returning the same object.
    SongListController &list = m_controller->songList();
    list.setActionBarHost(&context.state);

    // The rows get functions instead of values, so they ask for the current player and settings
    // state whenever they need it.
    SongRowContext rows;
    rows.queueId = [this]() { return queueId(); };
    rows.currentSongId = [this]() { return currentSongId(); };
    rows.playing = [this]() {
        PlayerBackend *backend = m_services.player.activeBackend();
        return backend && backend->isPlaying();
    };
    rows.available = [this](const Song &song) {
        // Online, every song counts as available and the disk isn't touched. Offline, only a song
        // whose cache file exists does. Without an isOffline function the page counts as online.
        const bool offline = m_services.isOffline && m_services.isOffline();
        if (!offline)
            return true;
        return QFileInfo::exists(PlayableTrack::fromSong(song).cachePath(m_services.player.streamContext()));
    };
    rows.powerSave = [this]() { return m_services.settings.themeSettings().powerSaveMode; };
    m_view = new SongListView(list, rows, m_body);
    m_empty = new EmptyListPlaceholder(m_body);
    auto *spinner = new QLabel(pickText("加载中...", "Loading..."), m_body);
    spinner->setAlignment(Qt::AlignCenter);
    m_spinner = spinner;
    m_body->addWidget(m_view);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_spinner);
    m_view->viewport()->installEventFilter(this);

    connect(m_view, &SongListView::songTapped, this, [this](int position) {
        m_filter->clearFocus();
        SongListController &l = m_controller->songList();
        // The same tap selects in select mode and plays otherwise; `position` counts in the
        // visible songs in both cases.
        if (l.selectMode())
            l.toggleSelected(position);
        else
            playFrom(position);
    });
    connect(m_view, &SongListView::moreTapped, this, [this](int position) { openSongMenu(position); });
    connect(m_view, &SongListView::folderTapped, this, [this](int index) {
        // The folders are computed again at the tap with the current filter text, so an index from
        // an earlier drawing may be out of range and is then ignored.
        const QList<MusicFolder> folders = m_controller->filteredFolders(m_filter->text());
        if (index < 0 || index >= folders.size())
            return;
        m_context.router.push(songsLocation(PageInfo{QStringLiteral("folder"), folders[index].folderName, {}, folders[index].id}));
    });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SongListPage::onListScrolled);
    connect(m_controller.get(), &SongListPageController::changed, this, &SongListPage::redraw);
    // The header shows whether all songs are selected, so every change of the selection needs a
    // redraw.
    connect(&list, &SongListController::selectionChanged, this, &SongListPage::redraw);
    connect(&m_services.player, &PlayerController::currentTrackChanged, this, [this]() {
        // The header's locate button depends on the queue, and the rows ask for the current song,
        // so both are renewed.
        redraw();
        m_view->refreshRows();
    });
    connect(&m_services.player, &PlayerController::event, this, [this]() { m_view->refreshRows(); });
    onEvent<LibraryDataChangedEvent>(context.bus, this,
                                     [this](const LibraryDataChangedEvent &) { m_controller->onLibraryChanged(); });
    onEvent<ThemeChangedEvent>(context.bus, this, [this](const ThemeChangedEvent &) { update(); });
    // An event for a song that isn't in this list changes nothing, so the redraw is skipped.
    onEvent<SongChangedEvent>(context.bus, this, [this](const SongChangedEvent &e) {
        if (m_controller->songList().replaceSong(e.song))
            redraw();
    });
    connect(&list, &SongListController::selectModeChanged, this, &SongListPage::onSelectModeChanged);
    redraw();
}

SongListPage::~SongListPage()
{
    // A select-mode bar of this page goes with it; the app state notices
    // after the current frame (the shell may be going away right now).
}

// Empty when the player has no queue, which keeps that case apart from a queue whose id is an
// empty string.
std::optional<QString> SongListPage::queueId() const
{
    const PlayQueue *queue = m_services.player.queue();
    if (!queue)
        return std::nullopt;
    return queue->id;
}

// An empty string stands for no current track.
QString SongListPage::currentSongId() const
{
    const std::optional<PlayableTrack> track = m_services.player.currentTrack();
    return track ? track->id : QString();
}

// Sets the widgets from the controller's state. It is bound to several signals and also called
// directly, so it may run many times in a row and must only read: a setter that emits `changed` in
// here would call it again.
void SongListPage::redraw()
{
    SongListPageController &c = *m_controller;
    SongListController &list = c.songList();
    // The label may be very narrow before the first layout. At least 80 pixels are assumed, so a
    // width of 40 still gives a readable start of the title; resizeEvent() corrects it later.
    m_toolbarTitle->setText(QFontMetrics(m_toolbarTitle->font()).elidedText(c.titleText(), Qt::ElideRight,
                                                                             std::max(80, m_toolbarTitle->width())));
    m_menuButton->setVisible(!c.menuItems().isEmpty());
    m_coverTitle->setText(c.coverTitle());
    m_coverSubtitle->setText(c.ref().pageSubTitle);
    m_cover->setVisible(!c.collapsed());

    SongListHeader::Values values;
    // Counts all songs of the list, not just those the filter shows.
    values.count = int(list.songs().size());
    values.shuffle = c.playModeForList() == PlayMode::shuffle;
    values.selectMode = list.selectMode();
    values.allSelected = list.isAllSelected();
    values.canLocate = c.isQueueSource(queueId());
    m_header->setValues(values);

    const QList<MusicFolder> folders = c.filteredFolders(m_filter->text());
    if (folders.size() != m_view->songModel().folderNames().size())
        m_view->setFolders(folders);
    const bool hasChildren = c.folder() && !c.folder()->children.isEmpty();
    // True during loading as well, so the spinner has to be chosen separately below. A reload with
    // songs present keeps the list on screen; a filter without a hit, with no loading and no child
    // folders, leads to the placeholder.
    const bool showList = c.loading() || list.visibleCount() > 0 || hasChildren;
    const QString tip = listEndText(m_services.listEndQuote ? m_services.listEndQuote() : QString(),
                                    m_services.settings.customContentSettings().listEndingTips.value_or(QString()));
    // No footer while songs are still loading, since the end of the list isn't known yet.
    m_view->setFooterText(showList && !c.loading() ? std::optional<QString>(tip) : std::nullopt);
    if (c.loading() && list.songs().isEmpty() && !hasChildren)
        m_body->setCurrentWidget(m_spinner);
    else
        m_body->setCurrentWidget(showList ? static_cast<QWidget *>(m_view) : m_empty);
    // Not awaited: the coroutine runs up to its first real wait and finishes on its own. Its key
    // check makes repeated calls cheap.
    loadCover();
}

// Draws a placeholder at once and replaces it when the picture arrives. The cover comes from the
// first song with a size above 0, or from the album on an album page that has one.
QCoro::Task<> SongListPage::loadCover()
{
    SongListPageController &c = *m_controller;
    const QList<Song> &songs = c.songList().songs();
    const Song *first = nullptr;
    for (const Song &s : songs)
        if (s.size > 0) {
            // Points into the controller's song list, so it must not be used after the co_await,
            // when a reload may have replaced that list.
            first = &s;
            break;
        }
    CoverArtRequest request;
    if (first) {
        if (c.kind() == QLatin1String("album") && c.album())
            request = CoverArtRequest::forAlbum(*c.album());
        else
            request = CoverArtRequest::forSong(*first);
    }
    // Without a usable song, "-" means still loading and "none" means loaded. The two differ so
    // that the step from loading to an empty list draws the placeholder again, this time with the
    // note.
    const QString key = first ? request.id : (c.loading() ? QStringLiteral("-") : QStringLiteral("none"));
    if (key == m_coverKey)
        co_return;
    // Stored before the wait, so a redraw in the meantime returns early for the same cover, while
    // a different cover changes the key and makes the older result void.
    m_coverKey = key;
    const int side = 120;
    QPixmap placeholder(side, side);
    placeholder.fill(Qt::transparent);
    {
        QPainter p(&placeholder);
        p.setRenderHint(QPainter::Antialiasing);
        // While loading with no song yet the area stays transparent, so the note icon doesn't
        // flash up before the real cover.
        if (!c.loading() || first) {
            QColor tint = palette().color(QPalette::Highlight);
            tint.setAlpha(60);
            p.setBrush(tint);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(0, 0, side, side), 8, 8);
            p.setFont(iconFont(56));
            p.setPen(palette().color(QPalette::Highlight));
            p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, iconText(glyph::musicNote));
        }
    }
    m_coverImage->setPixmap(placeholder);
    if (!first || !m_services.fetchCoverArt)
        co_return;
    QPointer<SongListPage> self(this);
    const CoverArtResult result = co_await m_services.fetchCoverArt(request, false);
    // The page may be gone, another cover may have been requested, or there may be no file. `self`
    // has to be tested first, because m_coverKey belongs to the page.
    if (!self || m_coverKey != key || !result.file)
        co_return;
    QImage image(*result.file);
    if (image.isNull())
        co_return;
    QPixmap rounded(side, side);
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 8, 8);
    p.setClipPath(path);
    p.drawImage(QRect(0, 0, side, side), image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_coverImage->setPixmap(rounded);
}

void SongListPage::onListScrolled(int value)
{
    // 152 still shows the cover and 153 hides it. The cap of 160 lies above the limit, so any
    // larger scroll value gives the same result.
    m_controller->setCollapsed(std::min(value, 160) > kCollapseAt);
}

// `position` counts in the visible songs; the state holds both the shown and the full list next to
// it.
void SongListPage::playFrom(int position)
{
    const SongListPlayState state = m_controller->songList().playState();
    m_services.playActions.playSongList(state, position);
}

void SongListPage::locateCurrentSong()
{
    const QString current = currentSongId();
    const int folders = int(m_controller->filteredFolders(m_filter->text()).size());
    // The offset itself isn't used here, only whether there is one: without it there is nothing to
    // scroll to.
    if (!m_controller->locateOffset(current, folders))
        return;
    const int position = m_controller->songList().visiblePositionOf(current);
    m_controller->setCollapsed(true);
    // The view's rows can also hold folders, so the song position is converted to a row before the
    // model index is made.
    m_view->scrollTo(m_view->songModel().index(m_view->songModel().songRowOf(position)),
                     QAbstractItemView::PositionAtCenter);
}

// Entering creates the bar here and hands it to the list, which passes it to the app state.
// Leaving goes through the list's signal, so that onSelectModeChanged() does the clean-up no
// matter who ended the mode.
void SongListPage::toggleSelectMode()
{
    SongListController &list = m_controller->songList();
    if (!list.selectMode()) {
        m_actionBar = makeActionBar();
        list.toggleSelectMode(m_actionBar);
        // Shown by the player bar when there is one, else at this page's bottom.
        QPointer<QWidget> bar = m_actionBar;
        // Waits for one pass of the event loop, which gives the app-wide host time to adopt the
        // bar. If the bar has no parent by then, the page takes it. `bar` is a QPointer because
        // select mode may have ended before this runs, and the timer is bound to `this`, so it
        // doesn't fire for a deleted page.
        QTimer::singleShot(0, this, [this, bar]() {
            if (bar && !bar->parentWidget()) {
                bar->setParent(this);
                m_barSlot->addWidget(bar);
                bar->show();
            }
        });
    } else {
        list.toggleSelectMode(); // the bar goes in onSelectModeChanged
    }
    redraw();
}

void SongListPage::onSelectModeChanged(bool on)
{
    // Also when a multi-select action left select mode by itself.
    if (on || !m_actionBar)
        return;
    // The call can come from a click on the bar's own close button, so the bar must not be deleted
    // until control is back in the event loop. The list has already taken it from the app state by
    // now.
    m_actionBar->deleteLater();
    m_actionBar = nullptr;
    redraw();
}

// The button callbacks hold references to the page's actions and list, so the bar may be used only
// while the page lives.
QWidget *SongListPage::makeActionBar()
{
    SongListController &list = m_controller->songList();
    SongActions &a = *m_actions;
    QList<MultiSelectActionBar::Button> buttons{
        {glyph::download, pickText("下载", "Download"), [&a, &list]() { a.downloadSelectedSongs(list); }},
        {glyph::deleteIcon, pickText("删除", "Delete"), [&a, &list]() { a.deleteSelectedSongs(list); }},
        {glyph::playlistAdd, pickText("添加到歌单", "Add to Playlist"), [&a, &list]() { a.addSelectedToPlaylist(list); }},
    };
    if (m_controller->kind() == QLatin1String("song_list"))
        buttons.append({glyph::playlistRemove, pickText("从歌单中移除", "Remove from Playlist"),
                        [&a, &list]() { a.removeSelectedFromPlaylist(list); }});
    buttons.append({glyph::heartBroken, pickText("从收藏中移除", "Remove from Favorites"),
                    [&a, &list]() { a.removeSelectedFromFavourites(list); }});
    const bool dark = m_context.theme.current().isDark();
    return new MultiSelectActionBar(buttons, [this]() {
        // Checked first because toggling outside select mode would enter it instead of leaving it.
        if (m_controller->songList().selectMode())
            toggleSelectMode();
    }, !dark);
}

QCoro::Task<> SongListPage::openSongMenu(int position)
{
    SongListController &list = m_controller->songList();
    if (position < 0 || position >= list.visibleCount())
        co_return;
    // A copy, since the list may be replaced while the menu is open.
    const Song song = list.visibleAt(position);
    const ServerConfig &config = m_services.settings.serverConfig();
    QPointer<SongListPage> self(this);
    // The menu can outlive the page, hence the check of `self`. Unlike the list menu below, this
    // callback doesn't close the dialog itself; that is left to the action.
    auto onAction = [self, position](SongAction action) {
        if (!self)
            return;
        SongListPage *page = self.data();
        page->m_filter->clearFocus();
        page->m_actions->runSongAction(page->m_controller->songList(), action, position);
    };
    co_await SongItemMenu::show(m_context.dialogs, song, SongRowListFlags::ofListKey(list.listKey()), config.apiType,
                                config.favoriteSongListId, onAction);
}

QCoro::Task<> SongListPage::openListMenu()
{
    // Empty under the same condition that hides the menu button in redraw(), so no empty dialog is
    // opened.
    const QList<ListMenuEntry> entries = m_controller->menuItems();
    if (entries.isEmpty())
        co_return;
    QList<OptionItem> items;
    for (const ListMenuEntry &e : entries)
        items.append(OptionItem{e.label, 0, 0, int(e.action)});
    QPointer<SongListPage> self(this);
    auto choose = [self](int index) {
        if (!self)
            return;
        // The menu is closed before the action runs, because sorting, counting and deleting open a
        // dialog of their own, which a later close() could hit instead.
        self->m_context.dialogs.close();
        const QList<ListMenuEntry> fresh = self->m_controller->menuItems();
        if (index >= 0 && index < fresh.size())
            self->runListAction(fresh[index].action);
    };
    auto *dialog = new OptionListDialog(m_controller->titleText(), items, choose);
    (void)co_await m_context.dialogs.show(dialog);
}

// Runs one entry of the list menu. Entries with a dialog or a transfer are awaited, the export is
// a plain call, and actions that have no case here do nothing.
QCoro::Task<> SongListPage::runListAction(SongAction action)
{
    QPointer<SongListPage> self(this);
    SongListPageController &c = *m_controller;
    // Works on a copy of all songs, not just the filtered ones, so a reload during a wait doesn't
    // change what is exported, downloaded or deleted.
    const QList<Song> songs = c.songList().songs();
    switch (action) {
    case SongAction::refresh:
        m_context.notices.showLoading();
        co_await c.loadSongs(true);
        // The page may have been closed during the reload, and m_context is one of its members, so
        // it must not be read without this check.
        if (self)
            m_context.notices.dismiss();
        break;
    case SongAction::sort:
        co_await showSortDialog();
        break;
    case SongAction::suggestionSize:
        co_await showCountDialog();
        break;
    case SongAction::importPlaylist: {
        // Copied out before the wait, so the import doesn't depend on the controller's collection
        // staying the same.
        const std::optional<QString> id = c.ref().id;
        co_await m_m3u->importPlaylistFromM3u(id);
        break;
    }
    case SongAction::exportPlaylist: {
        const QString name = c.ref().pageTitle.isEmpty() ? pickText("新建歌单", "New Playlist") : c.ref().pageTitle;
        m_m3u->exportPlaylistToM3u(name, songs);
        break;
    }
    case SongAction::downloadAll:
        // Nothing would be queued, so the user gets the message with 0 songs directly.
        if (songs.isEmpty())
            m_context.notices.showSuccess(pickText("共添加 0 首歌曲到下载队列", "Added 0 songs to the download queue"));
        else
            co_await m_actions->download(songs);
        break;
    case SongAction::deleteAll:
        co_await showDeleteDialog(songs);
        break;
    default:
        break;
    }
}

QCoro::Task<> SongListPage::showSortDialog()
{
    const QList<SortEntry> entries = sortEntriesFor(m_controller->kind());
    const std::optional<SortType> current = m_controller->sortTypeForList();
    QList<OptionItem> items;
    for (int i = 0; i < entries.size(); ++i) {
        // Relies on sortEntriesFor() listing pairs with the ascending one first: entries 0, 2, 4
        // get the sort icon and 1, 3, 5 get none.
        const bool ascending = i % 2 == 0;
        // When the list has no sort type, `current` is empty and equals no entry, so nothing is
        // ticked.
        items.append(OptionItem{pickText(entries[i].label), ascending ? glyph::sort : char16_t(0),
                                current == entries[i].value ? glyph::check : char16_t(0), int(entries[i].value)});
    }
    QPointer<SongListPage> self(this);
    auto choose = [self, entries](int index) {
        if (!self)
            return;
        self->m_context.dialogs.close();
        if (index >= 0 && index < entries.size())
            self->m_controller->applySortType(entries[index].value);
    };
    auto *dialog = new OptionListDialog(pickText("请选择排序方式", "Please Select Sorting Method"), items, choose);
    (void)co_await m_context.dialogs.show(dialog);
}

QCoro::Task<> SongListPage::showCountDialog()
{
    const int current = m_services.settings.dataFetchSettings().suggestionSize;
    // The dialog reports an index into this list: index 2 applies 150. A stored size that isn't
    // listed, such as 75, leaves every entry without a tick.
    const QList<int> sizes{50, 100, 150, 200};
    QList<OptionItem> items;
    for (int n : sizes)
        items.append(OptionItem{QString::number(n) + pickText(" 首", " "), 0, n == current ? glyph::check : char16_t(0), n});
    QPointer<SongListPage> self(this);
    auto choose = [self, sizes](int index) {
        if (!self)
            return;
        self->m_context.dialogs.close();
        if (index >= 0 && index < sizes.size())
            self->m_controller->applySuggestionSize(sizes[index]);
    };
    auto *dialog = new OptionListDialog(pickText("每日推荐歌曲数量", "Daily Recommended Quantity"), items, choose);
    (void)co_await m_context.dialogs.show(dialog);
}

// Serves both the delete hook of the song actions and the list menu's delete-all entry, so both go
// through the same question.
QCoro::Task<> SongListPage::showDeleteDialog(QList<Song> songs)
{
    co_await askAndDeleteLocalSongs(m_context.dialogs, m_services.settings.serverConfig().apiType, this,
                                    *m_deletion, std::move(songs));
}

// Called through the hook given to SongActions. An absent favourite list id is passed on as an
// empty string.
QCoro::Task<> SongListPage::showAddToPlaylist(QStringList songIds)
{
    const ServerConfig &config = m_services.settings.serverConfig();
    co_await showAddToPlaylistSheet(m_context, m_services.library, config.apiType,
                                    config.favoriteSongListId.value_or(QString()), songIds, *m_actions);
}

bool SongListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolbarTitle && event->type() == QEvent::MouseButtonRelease) {
        m_view->scrollToTop();
        // The release is consumed, so the label doesn't handle it as well.
        return true;
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        // Pulling past the top: the desktop form of pull-to-refresh.
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Adds up upward wheel steps while the list is at its top. A common mouse wheel sends 120
        // per notch, so three notches reach 360 and reload. Any downward step, or scrolling away
        // from the top, starts again from 0.
        if (m_view->verticalScrollBar()->value() == 0 && wheel->angleDelta().y() > 0) {
            m_pull += wheel->angleDelta().y();
            if (m_pull >= kPullToRefresh && m_controller->canRefresh() && !m_controller->loading()) {
                m_pull = 0;
                m_controller->loadSongs(true);
            }
        } else {
            m_pull = 0;
        }
    }
    // Wheel events are counted but not consumed, so the list still scrolls as usual.
    return QWidget::eventFilter(watched, event);
}

// F5 reloads collections that can be refreshed; in all other cases the key goes on to the base
// class.
void SongListPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && m_controller->canRefresh()) {
        m_controller->loadSongs(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SongListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The title is shortened to the label's width, so it has to be worked out again when the page
    // changes size.
    redraw();
}

} // namespace lumora
