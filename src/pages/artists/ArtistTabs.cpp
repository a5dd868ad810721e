/*
 * Builds the biography, song and similar-artist tabs of an artist page. Each tab creates its
 * widgets in the constructor and then starts its load() coroutine, which waits for the library or
 * the server, stores the result and calls redraw() to map that state onto the widgets. A tab may
 * be destroyed during the wait, so each load() keeps a QPointer to itself and leaves before
 * touching members if the tab is gone. The server is reached through onlineApiOf(), and the
 * loaders take its null result as having nobody to ask, not as an error.
 */
#include "pages/artists/ArtistTabs.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/NoticeState.h"
#include "app/SmallViews.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "lyrics/DescriptionTranslation.h"
#include "lyrics/LyricToaster.h"
#include "pages/artists/ArtistCovers.h"
#include "pages/artists/ArtistInfoState.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/SongListSupport.h"
#include "pages/loaders/PageLoaders.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListView.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayerController.h"
#include "server/ServerApi.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace lumora {

// The description tab's toasts on the shell's notice overlay.
class NoticeToasts : public LyricToaster {
public:
    explicit NoticeToasts(NoticeState &notices) : m_notices(notices) {}
    void showInfo(const QString &text) override { m_notices.showInfo(text); }
    void showSuccess(const QString &text) override { m_notices.showSuccess(text); }
    void showError(const QString &text) override { m_notices.showError(text); }
    void showProgress(double fraction, const QString &text) override { m_notices.showProgress(fraction, text); }
    void dismissProgress() override { m_notices.dismiss(); }

private:
    // Not owned: the notice state has to outlive this adapter.
    NoticeState &m_notices;
};

namespace {

QString noDataText() { return pickText("暂无数据", "No Data"); }

QLabel *statusLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setContentsMargins(0, 16, 0, 16);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton *flatButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

} // namespace

// Availability is asked afresh on each call, so two loads of the same tab can get different
// answers. The returned pointer may be null even when online, so callers test it before use.
ServerApi *onlineApiOf(const SongPagesServices &services)
{
    // Both callbacks are optional. Calling an empty std::function throws, so each is tested before
    // it is called or handed on.
    if (!services.isOnlineAvailable || !services.isOnlineAvailable() || !services.currentApi)
        return nullptr;
    return services.currentApi();
}

// The artist is taken by value because the coroutine frame has to own it across the co_await; a
// reference could dangle once the caller moves on. The API pointer is not owned and has to stay
// valid until the answer arrives.
QCoro::Task<std::optional<QString>> loadArtistBiography(Artist artist, ServerApi *onlineApi)
{
    // A biography of only spaces counts as missing and leads on to the server; a real one is
    // returned untrimmed, without any request.
    if (artist.biography && !artist.biography->trimmed().isEmpty())
        co_return artist.biography;
    if (!onlineApi || artist.id.isEmpty())
        co_return std::nullopt;
    const Result<std::optional<ArtistInfo>> answer = co_await onlineApi->getArtistInfo(artist.id);
    // Two levels can be empty: the request may fail, or it may succeed without any info. Both give
    // nullopt, so the caller cannot tell a failure from an artist without a biography.
    if (!answer || !answer.value())
        co_return std::nullopt;
    co_return answer.value()->artist.biography;
}

// Sends the same getArtistInfo() request as loadArtistBiography() and keeps the other half of the
// answer. Nothing is shared between the two, so showing both tabs can cost two requests.
QCoro::Task<QList<Artist>> loadSimilarArtists(Artist artist, ServerApi *onlineApi)
{
    if (!onlineApi || artist.id.isEmpty())
        co_return QList<Artist>{};
    const Result<std::optional<ArtistInfo>> answer = co_await onlineApi->getArtistInfo(artist.id);
    if (!answer || !answer.value())
        co_return QList<Artist>{};
    co_return answer.value()->similarArtists;
}

// ---- Info ----

ArtistDescriptionTab::ArtistDescriptionTab(AppContext &context, ArtistPagesServices services, Artist artist,
                                           QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_artist(std::move(artist)),
      m_toasts(std::make_unique<NoticeToasts>(context.notices))
{
    setObjectName(QStringLiteral("artistDescriptionTab"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // The bottom margin equals the 76 px that the Similar tab keeps free for the player bar, so
    // the end of a long text can be scrolled clear of it.
    column->setContentsMargins(16, 16, 16, 76);
    column->setSpacing(8);
    auto *card = new QFrame(content);
    card->setObjectName(QStringLiteral("artistDescriptionCard"));
    // The id selector limits the background to the card itself; without a selector the label
    // inside would take it over as well.
    card->setStyleSheet(QStringLiteral("#artistDescriptionCard { background: rgba(255,255,255,61); border-radius: 8px; }"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    m_text = new QLabel(card);
    m_text->setObjectName(QStringLiteral("artistDescriptionText"));
    m_text->setWordWrap(true);
    // Plain text keeps QLabel from detecting rich text, so markup that survives the stripping
    // shows as characters instead of being rendered.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = m_text->font();
    f.setPixelSize(15);
    m_text->setFont(f);
    cardLayout->addWidget(m_text);
    column->addWidget(card);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_button = flatButton(QString(), content);
    m_button->setObjectName(QStringLiteral("artistTranslateButton"));
    buttonRow->addWidget(m_button);
    column->addLayout(buttonRow);
    column->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of content, which was created without a parent.
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The pointer is read at click time, not captured, because load() deletes and replaces the
    // translation object.
    connect(m_button, &QPushButton::clicked, this, [this]() {
        if (m_translation)
            m_translation->toggleDescriptionTranslation();
    });
    // The first draw happens with no translation object, so the button starts hidden until load()
    // has created one.
    redraw();
    // The returned task is dropped on purpose of running detached: a QCoro task starts at once and
    // goes on after its handle is gone. With a biography already in the artist it can finish
    // before the constructor returns, so every widget must exist by now.
    load();
}

ArtistDescriptionTab::~ArtistDescriptionTab() = default;

QCoro::Task<> ArtistDescriptionTab::load()
{
    QPointer<ArtistDescriptionTab> self(this);
    std::optional<QString> biography = co_await loadArtistBiography(m_artist, onlineApiOf(m_services.songs));
    if (!self)
        co_return;
    m_biography = std::move(biography);
    m_loaded = true;
    // A repeated load replaces the earlier translation, which belongs to the old text. The pointer
    // is cleared as well because a load without a biography creates no new object, and redraw()
    // tests it.
    delete m_translation;
    m_translation = nullptr;
    if (m_biography) {
        DescriptionTranslation::Dependencies deps{m_services.makeTranslator, m_services.targetLanguage, m_toasts.get()};
        m_translation = new DescriptionTranslation(*m_biography, deps, this);
        connect(m_translation, &DescriptionTranslation::changed, this, &ArtistDescriptionTab::redraw);
    }
    redraw();
}

// Picks the text first and strips it afterwards, so a translation goes through the same stripping
// as the original. Blankness is judged last: a biography made up only of removed elements also
// ends as the no-data text.
QString ArtistDescriptionTab::shownText() const
{
    std::optional<QString> text = m_biography;
    if (m_translation && m_translation->showTranslation())
        text = m_translation->shownText();
    const std::optional<QString> stripped = stripHtmlElements(text);
    if (!stripped || stripped->trimmed().isEmpty())
        return noDataText();
    return stripped->trimmed();
}

// Availability is read at the moment of the call, and redraw() is the caller that applies it, so
// going offline hides the button at the next redraw and not before.
bool ArtistDescriptionTab::showsTranslateButton() const
{
    return m_biography && m_services.songs.isOnlineAvailable && m_services.songs.isOnlineAvailable();
}

void ArtistDescriptionTab::redraw()
{
    m_text->setText(shownText());
    // The translation object is required too, since the label of the button comes from it.
    m_button->setVisible(showsTranslateButton() && m_translation);
    if (m_translation)
        m_button->setText(m_translation->buttonText());
}

// ---- Songs ----

ArtistSongsTab::ArtistSongsTab(AppContext &context, ArtistPagesServices services, Artist artist,
                               SongListController &songs, std::function<void(int)> onScroll, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_artist(std::move(artist)),
      m_songs(songs), m_onScroll(std::move(onScroll))
{
    setObjectName(QStringLiteral("artistSongsTab"));
    // Has to exist before the view, which takes its row context from it. The controller is
    // borrowed from the caller, so its songs and selection are not private to this tab.
    m_support = std::make_unique<SongListSupport>(context, m_services.songs, songs);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds two pages, the status label and the list; redraw() picks one by whether the controller
    // has songs.
    m_body = new QStackedWidget(this);
    outer->addWidget(m_body);
    m_status = statusLabel(m_body);
    m_body->addWidget(m_status);

    m_listPage = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_listPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 4, 8, 4);
    m_selectAll = flatButton(pickText("全选", "Select All"), m_listPage);
    m_selectAll->setObjectName(QStringLiteral("artistSongsSelectAll"));
    header->addWidget(m_selectAll);
    header->addStretch(1);
    m_selectButton = flatButton(QString(), m_listPage);
    m_selectButton->setObjectName(QStringLiteral("artistSongsSelectMode"));
    header->addWidget(m_selectButton);
    column->addLayout(header);
    m_view = new SongListView(songs, m_support->rowContext(), m_listPage);
    m_view->setObjectName(QStringLiteral("artistSongsList"));
    column->addWidget(m_view, 1);
    m_body->addWidget(m_listPage);
    // The bar slot sits below the stack, outside both pages, so switching between status and list
    // does not hide what is placed in it.
    auto *barSlot = new QVBoxLayout;
    barSlot->setContentsMargins(8, 0, 8, 8);
    outer->addLayout(barSlot);
    m_support->setBarSlot(this, barSlot);

    connect(m_selectButton, &QPushButton::clicked, this, [this]() {
        m_support->toggleSelectMode();
        redraw();
    });
    connect(m_selectAll, &QPushButton::clicked, this, [this]() {
        m_songs.toggleSelectAll();
        redraw();
    });
    connect(m_view, &SongListView::songTapped, this, [this](int position) {
        m_support->play(position);
        redraw();
    });
    connect(m_view, &SongListView::moreTapped, this, [this](int position) { m_support->openSongMenu(position); });
    // The callback is optional. It gets the raw scroll bar value in the view's own units.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_onScroll)
            m_onScroll(value);
    });
    // Selection can also change through the row view or other users of the controller, so the
    // header follows its signals and not just the two buttons.
    connect(&songs, &SongListController::selectModeChanged, this, &ArtistSongsTab::redraw);
    connect(&songs, &SongListController::selectionChanged, this, &ArtistSongsTab::redraw);
    connect(m_support.get(), &SongListSupport::rowsChanged, this, &ArtistSongsTab::redraw);
    PlayerController &player = m_services.songs.player;
    // Player changes refresh the rows only; the header, footer and page choice do not depend on
    // the player.
    connect(&player, &PlayerController::currentTrackChanged, m_view, &SongListView::refreshRows);
    connect(&player, &PlayerController::event, m_view, &SongListView::refreshRows);
    // A library change reruns the whole query, while a single changed song is swapped in place,
    // and the redraw is skipped when replaceSong() reports no replacement.
    onEvent<LibraryDataChangedEvent>(context.bus, this, [this](const LibraryDataChangedEvent &) { load(); });
    onEvent<SongChangedEvent>(context.bus, this, [this](const SongChangedEvent &e) {
        if (m_songs.replaceSong(e.song))
            redraw();
    });
    redraw();
    load();
}

ArtistSongsTab::~ArtistSongsTab() = default;

QCoro::Task<> ArtistSongsTab::load()
{
    // Set before the redraw so that an empty list reads as loading and not as having no data. If
    // songs are already present, redraw() keeps them on screen during the wait.
    m_loading = true;
    ++m_loads;
    redraw();
    QPointer<ArtistSongsTab> self(this);
    // The key is derived from the server type configured now as well as the artist id, so it is
    // computed again for each load.
    const QString key = artistKeyFor(m_services.songs.settings.serverConfig().apiType, m_artist.id);
    QList<Song> songs = co_await loadArtistSongs(m_services.songs.library, nullptr, key, m_artist.name);
    if (!self)
        co_return;
    // Cleared before the redraw below; otherwise an artist without songs would keep showing the
    // loading text.
    m_loading = false;
    m_songs.setListId(m_artist.id);
    m_songs.setSongs(songs);
    redraw();
    // Emitted last, when the controller and the widgets already hold the new songs, so a listener
    // can read either. No member is used after it.
    Q_EMIT songsLoaded(songs);
}

void ArtistSongsTab::redraw()
{
    const bool any = !m_songs.songs().isEmpty();
    // Without songs the header, footer and model are left as they were, because their page is not
    // shown. They are brought up to date on the next redraw that finds songs.
    if (!any) {
        m_status->setText(m_loading ? pickText("加载中...", "Loading...") : noDataText());
        m_body->setCurrentWidget(m_status);
        return;
    }
    m_body->setCurrentWidget(m_listPage);
    const bool select = m_songs.selectMode();
    m_selectButton->setText(select ? pickText("完成", "Finished") : pickText("多选", "Multi Select"));
    m_selectAll->setVisible(select);
    // The icon is rebuilt on each redraw, which lets it follow both the selection and the current
    // theme's text colour.
    m_selectAll->setIcon(glyphIcon(m_songs.isAllSelected() ? glyph::checkBox : glyph::checkBoxBlank,
                                   m_context.theme.current().textColor(), 20));
    SettingsStore &settings = m_services.songs.settings;
    m_view->setFooterText(listEndText(m_services.songs.listEndQuote ? m_services.songs.listEndQuote() : QString(),
                                      settings.customContentSettings().listEndingTips.value_or(QString())));
    // The row model is told last, so the rows are read again after the footer has its new text.
    m_view->songModel().refresh();
}

// ---- Similar ----

class SimilarArtistsModel : public QAbstractListModel {
public:
    explicit SimilarArtistsModel(const QList<Artist> &artists, QObject *parent)
        : QAbstractListModel(parent), m_artists(artists)
    {
    }
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_artists.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < m_artists.size())
            return m_artists[index.row()].name;
        return {};
    }
    // Called right after the tab has replaced the list behind m_artists, with no return to the
    // event loop in between. The reset makes the view drop its old indexes and ask for the row
    // count again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // Refers to the tab's own list. Assigning new contents to that list keeps the reference valid,
    // so the model never has to be handed a new one.
    const QList<Artist> &m_artists;
};

namespace {

// Paints straight from the artist list by row number and not through the model's data(), so list
// and model must describe the same rows.
class SimilarRowDelegate : public QStyledItemDelegate {
public:
    SimilarRowDelegate(const QList<Artist> &artists, ArtistCoverLoader &covers, AppContext &context, QObject *parent)
        : QStyledItemDelegate(parent), m_artists(artists), m_covers(covers), m_context(context)
    {
    }
    // The same height for each row, which setUniformItemSizes(true) on the list relies on.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 56}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() >= m_artists.size())
            return;
        const Artist &a = m_artists[index.row()];
        const AppTheme &theme = m_context.theme.current();
        const QRect r = option.rect;
        p->save();
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, theme.highlightColor());
        // Centres the 40 px cover in the 56 px row: with top 0 the integer centre is 27, so the
        // cover starts at 8 and ends at 47, leaving 8 px above and below.
        const QRect cover(r.left() + 16, r.center().y() - 19, 40, 40);
        paintArtistCover(*p, cover, m_covers.cover(a), artistPlaceholderText(a.name, true),
                         theme.scheme.primaryContainer, theme.scheme.onPrimaryContainer);
        const bool rtl = option.direction == Qt::RightToLeft;
        QFont icons = iconFont(22);
        p->setFont(icons);
        p->setPen(theme.mutedTextColor());
        // In a row from 0 to 399 the chevron covers 359 to 390. The name then starts at 67, 12 px
        // after the cover, and is 288 px wide, so it ends at 354 and leaves 4 px before the
        // chevron.
        const QRect chevron(r.right() - 40, r.top(), 32, r.height());
        p->drawText(chevron, Qt::AlignCenter, iconText(rtl ? char16_t(0xe5cb) : glyph::chevronRight));
        QFont f = option.font;
        f.setPixelSize(15);
        p->setFont(f);
        p->setPen(theme.textColor());
        const QRect name(cover.right() + 12, r.top(), chevron.left() - cover.right() - 16, r.height());
        p->drawText(name, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(a.name, Qt::ElideRight, name.width()));
        p->restore();
    }

private:
    const QList<Artist> &m_artists;
    ArtistCoverLoader &m_covers;
    AppContext &m_context;
};

} // namespace

SimilarArtistsTab::SimilarArtistsTab(AppContext &context, ArtistPagesServices services, Artist artist,
                                     std::function<void(int)> onScroll, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_artist(std::move(artist)),
      m_onScroll(std::move(onScroll))
{
    setObjectName(QStringLiteral("similarArtistsTab"));
    // Created before the delegate, which keeps a reference to it.
    m_covers = new ArtistCoverLoader(m_services.songs.fetchCoverArt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_status = statusLabel(this);
    outer->addWidget(m_status);
    m_model = new SimilarArtistsModel(m_artists, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("similarArtistsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SimilarRowDelegate(m_artists, *m_covers, context, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    outer->setContentsMargins(0, 0, 0, 76); // room for the player bar
    // Mouse events of a scroll area arrive at its viewport, so the filter goes there and not on
    // the list.
    m_list->viewport()->installEventFilter(this);
    outer->addWidget(m_list, 1);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_onScroll)
            m_onScroll(value);
    });
    // paint() asks the loader for the cover each time, so a plain repaint is enough to show one
    // that has just arrived. The overload picks update() without arguments, and the signal's own
    // arguments are dropped.
    connect(m_covers, &ArtistCoverLoader::loaded, m_list->viewport(), qOverload<>(&QWidget::update));
    redraw();
    load();
}

SimilarArtistsTab::~SimilarArtistsTab() = default;

QCoro::Task<> SimilarArtistsTab::load()
{
    ServerApi *api = onlineApiOf(m_services.songs);
    // Leaves before m_loading is set, so without a server or an id the tab says there is no data
    // instead of loading forever.
    if (!api || m_artist.id.isEmpty()) {
        redraw();
        co_return;
    }
    m_loading = true;
    redraw();
    QPointer<SimilarArtistsTab> self(this);
    QList<Artist> artists = co_await loadSimilarArtists(m_artist, api);
    if (!self)
        co_return;
    // The contents are swapped first, then the model is reset, then redraw() shows the list or the
    // status; a reset before the swap would announce the old rows.
    m_artists = std::move(artists);
    m_loading = false;
    m_model->reset();
    redraw();
}

void SimilarArtistsTab::redraw()
{
    const bool any = !m_artists.isEmpty();
    m_list->setVisible(any);
    m_status->setVisible(!any);
    m_status->setText(m_loading ? pickText("加载中...", "Loading...") : noDataText());
}

void SimilarArtistsTab::openArtistInfoFromList(int index)
{
    if (index < 0 || index >= m_artists.size())
        return;
    // Copied out of the list, so it stays valid even if m_artists is replaced while the page
    // opens.
    const Artist artist = m_artists[index];
    openArtistFromEntry(m_context, artist, m_covers->fileOf(artist.id));
}

// A left release over a row opens it; indexAt() gives an invalid index in the empty space below
// the last row. The event is passed on in either case, so the list still handles it itself.
bool SimilarArtistsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid())
            openArtistInfoFromList(index.row());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
