/*
 * Builds two album grids: the searchable, sortable page of the library and the tab with one
 * artist's albums. In both, a model reads albums through callbacks from data the widget owns, and
 * a canvas inside a scroll area paints them. On the page, search text, sort choice and scrolling
 * go to the state object, whose signals update first the model and then the visible widgets; the
 * tab loads its whole list at once. A change of the data must be followed by a model update, or
 * the canvas keeps its old height.
 */
#include "pages/albums/AlbumsPage.h"

#include "app/AppContext.h"
#include "app/DialogHost.h"
#include "app/Icons.h"
#include "app/NavigationActions.h"
#include "app/OptionListDialog.h"
#include "app/PageHeader.h"
#include "app/PageRegistry.h"
#include "app/Router.h"
#include "app/SmallViews.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/albums/AlbumGridModel.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/albums/AlbumsPageState.h"
#include "pages/songlist/SongListWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumora {

namespace {

constexpr int kSearchHeight = 38;
constexpr int kPagingDistance = 50;
constexpr int kScrollToTopMs = 300;

// Called once for each footer, while its page is being built. An unset quote function or setting
// counts as an empty string.
QString footerText(const AlbumPagesServices &services)
{
    return listEndText(services.listEndQuote ? services.listEndQuote() : QString(),
                       services.settings.customContentSettings().listEndingTips.value_or(QString()));
}

QLabel *noDataLabel(QWidget *parent)
{
    auto *label = new QLabel(pickText("暂无数据", "No Data"), parent);
    label->setObjectName(QStringLiteral("albumsNoData"));
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setMinimumHeight(200);
    return label;
}

// The scroll area takes ownership of content, which is why the callers create it without a parent.
// Being resizable, the content follows the width of the viewport, so only vertical scrolling is
// needed.
QScrollArea *scrollAreaFor(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

AlbumsPage::AlbumsPage(AppContext &context, AlbumPagesServices services, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)),
      m_state(std::make_unique<AlbumsPageState>(m_services.library, m_services.settings))
{
    setObjectName(QStringLiteral("albumsPage"));
    setProperty("surface", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The model's callbacks hold this raw pointer. m_model is declared after m_state and is
    // therefore destroyed before it; keep the two members in that order.
    AlbumsPageState *state = m_state.get();
    m_model = std::make_unique<AlbumGridModel>([state] { return state->shownCount(); },
                                               [state](int row) -> const Album & { return state->shownAt(row); },
                                               AlbumGridModel::Subtitle::artist);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(0, 0, 8, 0);
    bar->addWidget(new PageHeader(pickText("专辑", "Album"), context, m_titleBar), 1);
    auto *sort = new QPushButton(iconText(icon::sort), m_titleBar);
    sort->setObjectName(QStringLiteral("albumsSortButton"));
    sort->setProperty("variant", QStringLiteral("icon"));
    sort->setToolTip(pickText("排序", "Sort"));
    sort->setCursor(Qt::PointingHandCursor);
    connect(sort, &QPushButton::clicked, this, &AlbumsPage::showSortDialog);
    bar->addWidget(sort);
    m_titleBar->installEventFilter(this);
    column->addWidget(m_titleBar);

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 8, 0, 0);
    body->setSpacing(8);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(AlbumGridMetrics::kMargin, 0, AlbumGridMetrics::kMargin, 0);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("albumsSearch"));
    m_search->setFixedHeight(kSearchHeight);
    m_search->setPlaceholderText(pickText("搜索专辑/歌手", "Search Album/Artist"));
    m_search->addAction(glyphIcon(icon::search, palette().color(QPalette::PlaceholderText)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true); // shown only while there is text
    searchRow->addWidget(m_search);
    body->addLayout(searchRow);
    m_grid = new AlbumGridCanvas(*m_model, m_services.covers, [this](const Album &a) { openAlbum(a); }, content);
    body->addWidget(m_grid);
    m_noData = noDataLabel(content);
    body->addWidget(m_noData, 1);
    m_footer = new ListEndFooter(footerText(m_services), false, 0, content);
    body->addWidget(m_footer);
    body->addStretch(1);
    m_scroll = scrollAreaFor(content, this);
    // The viewport is watched rather than the page, because its width already leaves out a visible
    // vertical scroll bar.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->setFilter(text); });
    // The model is told first, so the canvas has taken its new height before refresh() shows or
    // hides it.
    connect(m_state.get(), &AlbumsPageState::reset, this, [this] {
        m_model->resetAll();
        refresh();
    });
    connect(m_state.get(), &AlbumsPageState::grew, this, [this](int first, int last) {
        m_model->grow(first, last);
        refresh();
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // With a maximum of 2000, a value of 1950 or more asks for further albums. The added lines
        // raise the maximum, so the user has to scroll on before the next batch. Once all matches
        // are shown the call does nothing.
        if (value >= m_scroll->verticalScrollBar()->maximum() - kPagingDistance)
            m_state->reachedEnd();
    });

    m_toTop = new QVariantAnimation(this);
    m_toTop->setDuration(kScrollToTopMs);
    m_toTop->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation has no target of its own; each step is passed on to the scroll bar as a whole
    // number.
    connect(m_toTop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });

    // Comes after the connections because load() emits reset before it returns; without them the
    // model would not learn of the first albums.
    m_state->load();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
AlbumsPage::~AlbumsPage() = default;

void AlbumsPage::refresh()
{
    // Empty means that nothing matches the filter, so an empty library and a search without hits
    // look the same.
    const bool empty = m_state->showsNoData();
    m_noData->setVisible(empty);
    m_footer->setVisible(!empty);
    m_grid->setVisible(!empty);
}

bool AlbumsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The grid follows the width it is shown in (less a scroll bar).
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_grid->setGridWidth(static_cast<QResizeEvent *>(event)->size().width());
    // Mouse events that a child ignores travel up to the bar, so a click on such a child counts
    // too. The sort button accepts its own left clicks, and they do not scroll the page.
    if (watched == m_titleBar && event->type() == QEvent::MouseButtonRelease)
        scrollToTop();
    return QWidget::eventFilter(watched, event);
}

void AlbumsPage::scrollToTop()
{
    // start() does nothing on a running animation, so a second click has to stop it before it can
    // begin again from the present position. From 600, the bar stands at 300 after half of the 300
    // ms.
    m_toTop->stop();
    m_toTop->setStartValue(m_scroll->verticalScrollBar()->value());
    m_toTop->setEndValue(0);
    m_toTop->start();
}

void AlbumsPage::openAlbum(const Album &album)
{
    m_context.router.push(songsLocation(albumPageInfo(album)));
}

// The items are built in the order of entries, so the chosen index applies to entries directly.
// That list is copied into the callback, which may run after this method has returned.
void AlbumsPage::showSortDialog()
{
    const QList<AlbumSortEntry> entries = albumSortEntries();
    const SortType current = m_state->sortType();
    QList<OptionItem> items;
    for (const AlbumSortEntry &e : entries) {
        OptionItem item;
        item.label = e.label;
        // A type not named here gets the upward arrow, so a new descending order has to be added
        // to this test.
        const bool descending = e.type == SortType::addTimeDesc || e.type == SortType::nameDesc
                                || e.type == SortType::artistDesc || e.type == SortType::publishTimeDesc;
        item.leading = descending ? icon::arrowDownward : icon::arrowUpward;
        item.icon = e.type == current ? icon::check : char16_t(0);
        items.append(item);
    }
    DialogHost &dialogs = m_context.dialogs;
    // The page can be destroyed while the dialog is open. The pointer is then null and the choice
    // is dropped, while the dialog is still closed through the host.
    QPointer<AlbumsPage> self(this);
    auto *dialog = new OptionListDialog(pickText("请选择排序方式", "Please Select Sorting Method"), items,
                                        [self, &dialogs, entries](int index) {
                                            dialogs.close();
                                            if (self && index >= 0 && index < entries.size())
                                                self->m_state->chooseSort(entries[index].type);
                                        });
    dialogs.show(dialog);
}

ArtistAlbumsTab::ArtistAlbumsTab(AppContext &context, AlbumPagesServices services, QString artistId,
                                 std::function<void(int)> onScroll, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)), m_artistId(std::move(artistId)),
      m_onScroll(std::move(onScroll)), m_albums(std::make_unique<QList<Album>>())
{
    setObjectName(QStringLiteral("artistAlbumsTab"));
    // The callbacks keep this pointer, so load() assigns into the same list object instead of
    // creating another. m_model is declared after m_albums and is destroyed before it.
    QList<Album> *albums = m_albums.get();
    m_model = std::make_unique<AlbumGridModel>([albums] { return int(albums->size()); },
                                               [albums](int row) -> const Album & { return (*albums)[row]; },
                                               AlbumGridModel::Subtitle::year);
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, AlbumGridMetrics::kMargin, 0, 0);
    body->setSpacing(0);
    m_grid = new AlbumGridCanvas(
        *m_model, m_services.covers,
        [this](const Album &a) { m_context.router.push(songsLocation(albumPageInfo(a))); }, content);
    body->addWidget(m_grid);
    m_noData = noDataLabel(content);
    body->addWidget(m_noData, 1);
    auto *spinner = new QLabel(pickText("加载中...", "Loading..."), content);
    spinner->setAlignment(Qt::AlignCenter);
    spinner->setMinimumHeight(200);
    m_spinner = spinner;
    body->addWidget(m_spinner, 1);
    m_footer = new ListEndFooter(footerText(m_services), false, 0, content);
    body->addWidget(m_footer);
    body->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = scrollAreaFor(content, this);
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_onScroll)
            m_onScroll(value);
    });
    // Comes last, as it uses the model and shows or hides the widgets created above.
    load();
}

ArtistAlbumsTab::~ArtistAlbumsTab() = default;

const QList<Album> &ArtistAlbumsTab::albums() const { return *m_albums; }

// The query runs within this call, so loading() is false again on return. A further call reads the
// artist's albums anew.
void ArtistAlbumsTab::load()
{
    m_loading = true;
    refresh();
    const QString key = albumsArtistKey(m_services.settings.serverConfig().apiType, m_artistId);
    QList<Album> albums = m_services.library.queryAlbumsOfArtist(key);
    // The sort is stable, so albums of one year keep the order of the query: years 2019, 2021,
    // 2021 become 2021, 2021, 2019 with the two from 2021 in their former order.
    std::stable_sort(albums.begin(), albums.end(), [](const Album &a, const Album &b) { return a.year > b.year; });
    *m_albums = std::move(albums);
    m_loading = false;
    // The new list has to be in place before the reset, since the canvas answers it by measuring
    // its height from the row count.
    m_model->resetAll();
    refresh();
}

// The grid depends on the list alone: a reload keeps the old albums visible beside the spinner,
// while a first load shows just the spinner. The empty label waits until loading has ended, so it
// does not claim a result too early.
void ArtistAlbumsTab::refresh()
{
    const bool empty = m_albums->isEmpty();
    m_spinner->setVisible(m_loading);
    m_noData->setVisible(empty && !m_loading);
    m_grid->setVisible(!empty);
    m_footer->setVisible(!empty && !m_loading);
}

bool ArtistAlbumsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_grid->setGridWidth(static_cast<QResizeEvent *>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

void registerAlbumPages(PageRegistry &registry, AlbumPagesServices services)
{
    // The factory keeps its own copy of services, but that copy refers to the same library and
    // settings, which must outlive its use. Each call builds a new page, so search text and scroll
    // position start afresh.
    registry.add(QStringLiteral("/albums"), [services](const Location &, AppContext &context) -> QWidget * {
        return new AlbumsPage(context, services);
    });
}

} // namespace lumora
