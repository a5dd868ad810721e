/*
 * Builds the library tab: a search and refresh row above a scroll area with the tile card and the
 * playlists section. The constructor creates everything once; after that, resizing just rearranges
 * it. applyOrientation puts the two sections side by side or stacked, and layoutTiles spreads the
 * tiles over as many columns as the card's width allows. Both the page's resize event and an event
 * filter on the card lead to layoutTiles, because the card can change width separately from the
 * page.
 */
#include "pages/home/LibraryHome.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/Router.h"
#include "app/ShellSettings.h"
#include "core/Texts.h"
#include "pages/home/LibraryTiles.h"
#include "pages/home/StartupReactions.h"
#include "pages/onboarding/ServerKindInfo.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace lumora {

namespace {
// A coroutine that outlives the click handler which starts it. The button is held in a QPointer
// because the page may be destroyed during the wait; reactions is a plain reference and must stay
// alive until the recheck ends.
QCoro::Task<> runRecheck(StartupReactions &reactions, QPointer<QPushButton> button)
{
    co_await reactions.recheckServer();
    if (button)
        button->setEnabled(true);
}
} // namespace

QWidget *makeServerStatusPlaceholder(AppContext &context)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("serverStatusCard"));
    // The fixed vertical policy keeps the card at the height of its content when the layout around
    // it has room to spare.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    auto *glyph = new QLabel(iconText(icon::dns), box);
    glyph->setProperty("role", QStringLiteral("accentIcon"));
    glyph->setFont(iconFont(28));
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(serverKindInfo(context.settings.serverKind()).displayName, box);
    name->setProperty("role", QStringLiteral("subtitle"));
    // The name and host are read once, while the card is built; the labels are not connected to
    // the settings.
    auto *host = new QLabel(context.settings.mainHost().value_or(pickText("未连接服务器", "No server")), box);
    host->setProperty("role", QStringLiteral("muted"));
    texts->addWidget(name);
    texts->addWidget(host);
    row->addLayout(texts, 1);
    return box;
}

LibraryHome::LibraryHome(AppContext &context, StartupReactions &reactions, SlotBuilder serverStatusCard,
                         SlotBuilder playlistsSection, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("libraryHome"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 0);
    outer->setSpacing(14);
    outer->addLayout(buildTopRow(reactions));

    // An unset slot builder falls back to the built-in placeholder, so both members point to a
    // widget before the layouts below use them.
    m_tilesCard = buildTilesCard(serverStatusCard ? serverStatusCard(context) : makeServerStatusPlaceholder(context));
    m_playlists = playlistsSection ? playlistsSection(context) : buildPlaylistsPlaceholder();
    m_columnsLayout = new QBoxLayout(QBoxLayout::TopToBottom);
    m_columnsLayout->setSpacing(16);
    m_columnsLayout->addWidget(m_tilesCard, 0);
    m_columnsLayout->addWidget(m_playlists, 1);
    auto *scrollBody = new QWidget;
    // Setting the layout makes scrollBody the parent of both sections, including the tile card
    // that was created as a child of the page.
    scrollBody->setLayout(m_columnsLayout);
    auto *scroll = new QScrollArea(this);
    // Lets the body follow the viewport's width; otherwise it would keep its own size and the tile
    // card would not react to the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(scrollBody);
    outer->addWidget(scroll, 1);
    m_tilesCard->installEventFilter(this);
    // The tiles exist but sit in no grid cell until this first call, which needs the card, the
    // grid and the tile list made by buildTilesCard.
    layoutTiles();
}

QBoxLayout *LibraryHome::buildTopRow(StartupReactions &reactions)
{
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *search = new QPushButton(QStringLiteral("  ") + pickText("搜索", "Search"), this);
    search->setObjectName(QStringLiteral("searchEntry"));
    search->setProperty("variant", QStringLiteral("search"));
    search->setIcon(glyphIcon(icon::search, m_context.theme.current().mutedTextColor(), 18));
    search->setMinimumHeight(40);
    search->setCursor(Qt::PointingHandCursor);
    Router *router = &m_context.router;
    connect(search, &QPushButton::clicked, this, [router]() { router->go(QStringLiteral("/search")); });
    top->addWidget(search, 1);
    m_refresh = new QPushButton(iconText(icon::refresh), this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setProperty("variant", QStringLiteral("icon"));
    m_refresh->setToolTip(pickText("刷新服务器状态", "Refresh server status"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    StartupReactions *r = &reactions;
    connect(m_refresh, &QPushButton::clicked, this, [this, r]() {
        // Must come before runRecheck, which runs on this stack until its first suspension: if the
        // recheck finished without suspending, disabling afterwards would leave the button off for
        // good. While disabled, it cannot start a second recheck.
        m_refresh->setEnabled(false);
        runRecheck(*r, m_refresh);
    });
    top->addWidget(m_refresh);
    return top;
}

QWidget *LibraryHome::buildTilesCard(QWidget *statusCard)
{
    auto *tilesCard = new QFrame(this);
    tilesCard->setObjectName(QStringLiteral("tilesCard"));
    tilesCard->setProperty("surface", QStringLiteral("card"));
    tilesCard->setAttribute(Qt::WA_StyledBackground);
    auto *card = new QVBoxLayout(tilesCard);
    card->setContentsMargins(14, 14, 14, 10);
    card->setSpacing(8);
    card->addWidget(statusCard);
    auto *divider = new QFrame(tilesCard);
    divider->setProperty("role", QStringLiteral("divider"));
    card->addWidget(divider);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(0);
    card->addLayout(m_grid);
    // A frosted theme gets white glyphs, others the scheme's primary colour. The colour is written
    // into each tile's style sheet, so it is fixed when the tiles are built.
    const QColor accent =
        m_context.theme.current().frosted ? QColor(Qt::white) : m_context.theme.current().scheme.primary;
    // Creates the tiles without placing them; their order in m_tiles is the reading order that
    // layoutTiles keeps for any number of columns.
    for (const LibraryTile &tile : libraryTiles())
        m_tiles.append(buildTile(tile, accent, tilesCard));
    return tilesCard;
}

QPushButton *LibraryHome::buildTile(const LibraryTile &tile, const QColor &accent, QWidget *card)
{
    auto *button = new QPushButton(card);
    button->setObjectName(QStringLiteral("tile_") + tile.label);
    button->setProperty("variant", QStringLiteral("tile"));
    button->setFixedHeight(78);
    button->setCursor(Qt::PointingHandCursor);
    auto *v = new QVBoxLayout(button);
    v->setContentsMargins(4, 10, 4, 8);
    v->setSpacing(4);
    auto *glyph = new QLabel(iconText(tile.glyph), button);
    glyph->setFont(iconFont(30));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(accent)));
    auto *label = new QLabel(tile.label, button);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 13px;"));
    // The two labels cover the button, so mouse events pass through them and the button itself is
    // the target of hover and clicks.
    for (QLabel *l : {glyph, label})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addWidget(glyph);
    v->addWidget(label);
    AppContext *ctx = &m_context;
    // Copies the callback into the closure, because tile is a reference to the caller's loop
    // element and the click comes much later.
    connect(button, &QPushButton::clicked, this, [ctx, tap = tile.onTap]() { tap(*ctx); });
    return button;
}

QWidget *LibraryHome::buildPlaylistsPlaceholder()
{
    auto *section = new QFrame;
    section->setObjectName(QStringLiteral("playlistsSection"));
    section->setProperty("surface", QStringLiteral("card"));
    section->setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(section);
    col->setContentsMargins(16, 14, 16, 14);
    auto *title = new QLabel(pickText("歌单", "Playlists"), section);
    title->setProperty("role", QStringLiteral("subtitle"));
    col->addWidget(title);
    auto *empty = new QLabel(pickText("快来创建第一个歌单吧！", "No playlists"), section);
    empty->setProperty("role", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(80);
    col->addWidget(empty);
    col->addStretch(1);
    return section;
}

bool LibraryHome::eventFilter(QObject *watched, QEvent *event)
{
    // The page's own resize event arrives before the inner layouts have given the card its new
    // width, and a turn between side by side and stacked changes that width as well. Watching the
    // card catches the final value. The event is observed, not consumed.
    if (watched == m_tilesCard && event->type() == QEvent::Resize)
        layoutTiles();
    return QWidget::eventFilter(watched, event);
}

void LibraryHome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyOrientation();
    layoutTiles();
}

void LibraryHome::applyOrientation()
{
    // A square page counts as portrait, since the width has to be strictly greater.
    const bool landscape = width() > height();
    m_columnsLayout->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the top alignment stops the card from stretching to the height of a longer
    // playlists section; stacked, the empty alignment lets it fill the full width again.
    m_columnsLayout->setAlignment(m_tilesCard, landscape ? Qt::AlignTop : Qt::Alignment());
    // Two columns of equal width side by side; one above the other in portrait.
    m_columnsLayout->setStretchFactor(m_tilesCard, landscape ? 1 : 0);
}

void LibraryHome::layoutTiles()
{
    // 28 is the card's left and right margin of 14 each, set in buildTilesCard, and has to change
    // with them: a card 628 wide leaves 600 for tiles. A card no wider than its margins is treated
    // as 600.
    const int inner = std::max(0, m_tilesCard->width() - 28);
    const int columns = libraryTileColumns(inner > 0 ? inner : 600);
    // Most resize steps leave the column count as it was, so the grid is rebuilt just when the
    // count differs from the last one applied.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Removing a widget from the grid does not delete it; the tiles stay children of the card and
    // are placed again below.
    for (QPushButton *b : m_tiles)
        m_grid->removeWidget(b);
    // Fills row by row: with 4 columns, the tile at index 5 goes to row 1, column 1. The division
    // needs a column count of at least 1.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
}

} // namespace lumora
