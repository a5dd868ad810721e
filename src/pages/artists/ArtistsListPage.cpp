/*
 * Shows the library's artists in one scrolling list, with a filter box in row 0 and a letter bar
 * floating over the right edge. ArtistsListState holds the entries; the model mirrors their count,
 * and the delegate paints from the state by row number, so a row number is also an entry index.
 * Typing sets the filter on the state, whose changed signal updates the model and then the
 * letters. Row 0 stays in the model throughout, because the filter box is attached to it.
 */
#include "pages/artists/ArtistsListPage.h"

#include "app/AppContext.h"
#include "app/AppThemeNotifier.h"
#include "app/Icons.h"
#include "app/NoticeState.h"
#include "app/PageHeader.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/artists/ArtistCovers.h"
#include "pages/artists/ArtistIndexBar.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistsListState.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lumora {

namespace {

// Matches the filter box built in the page: 38 px of line edit plus 16 px of margin above and
// below, 70 px in all. Change them together.
constexpr int kFilterRowHeight = 38 + 2 * 16;
constexpr int kArtistRowHeight = 56;
// The footer text is painted in the top 40 px of its 116 px row; the other 76 px stay blank, so
// the last artist can scroll up from the bottom edge.
constexpr int kFooterRowHeight = 76 + 40;
enum Role { EntryRole = Qt::UserRole + 1 };

class ArtistRowDelegate : public QStyledItemDelegate {
public:
    // The count rule and the footer text come in as callbacks that run during painting, so a
    // changed setting shows at the next repaint without a new delegate.
    ArtistRowDelegate(ArtistsListState &state, ArtistCoverLoader &covers, AppContext &context,
                      std::function<bool()> showCount, std::function<QString()> footer, QObject *parent)
        : QStyledItemDelegate(parent), m_state(state), m_covers(covers), m_context(context),
          m_showCount(std::move(showCount)), m_footer(std::move(footer))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row == 0)
            return {200, kFilterRowHeight};
        // value() gives a default artist for a row the state no longer has, so a size query is
        // answered even while the entries are shorter than the model.
        const Artist &a = m_state.entries().value(row);
        return {200, a.placeholder ? kFooterRowHeight : kArtistRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        // Row 0 is covered by the filter widget. The upper check is needed because the entries
        // change before the model announces it, and operator[] must not go past the end.
        if (row == 0 || row >= m_state.entries().size())
            return;
        const Artist &a = m_state.entries()[row];
        const AppTheme &theme = m_context.theme.current();
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (a.placeholder) {
            QFont f = p->font();
            f.setPixelSize(13);
            p->setFont(f);
            p->setPen(theme.mutedTextColor());
            p->drawText(QRect(r.left(), r.top(), r.width(), 40), Qt::AlignCenter,
                        QStringLiteral("——  ") + m_footer() + QStringLiteral("  ——"));
            p->restore();
            return;
        }
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, theme.highlightColor());
        const QRect cover(r.left() + 16, r.center().y() - 19, 40, 40);
        paintArtistCover(*p, cover, m_covers.cover(a), artistPlaceholderText(a.name, false),
                         theme.scheme.primaryContainer, theme.scheme.onPrimaryContainer);
        // Keeps the text clear of the index bar, which lies on top of the list and takes no width
        // from it.
        int right = r.right() - ArtistIndexBar::kWidth - 8;
        QFont f = p->font();
        f.setPixelSize(15);
        p->setFont(f);
        if (m_showCount() && a.songCount) {
            const QString count = QString::number(*a.songCount);
            const int w = p->fontMetrics().horizontalAdvance(count);
            p->setPen(theme.mutedTextColor());
            p->drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, count);
            // Moves the limit left past the count and an 8 px gap. With right at 340 and a count
            // 24 px wide, the count covers 316 to 339, right becomes 308 and the name ends at 307.
            right -= w + 8;
        }
        const QRect name(cover.right() + 12, r.top(), right - cover.right() - 12, r.height());
        p->setPen(theme.textColor());
        p->drawText(name, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(a.name, Qt::ElideRight, name.width()));
        p->restore();
    }

private:
    ArtistsListState &m_state;
    ArtistCoverLoader &m_covers;
    AppContext &m_context;
    std::function<bool()> m_showCount;
    std::function<QString()> m_footer;
};

} // namespace

ArtistsListModel::ArtistsListModel(ArtistsListState &state, QObject *parent)
    : QAbstractListModel(parent), m_state(state), m_rows(int(state.entries().size()))
{
}

// Answers with the count last announced to the view, not the live size of the entries. The state
// changes first, and the view may only see a new count between the begin and end calls of
// entriesChanged().
int ArtistsListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant ArtistsListModel::data(const QModelIndex &index, int role) const
{
    // The entries may already be shorter than m_rows, above all while rows are being removed, so
    // the row is checked against the live list.
    if (!index.isValid() || index.row() >= m_state.entries().size())
        return {};
    const Artist &a = m_state.entries()[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return a.name;
    if (role == EntryRole)
        return index.row();
    return {};
}

// Removes all rows after the first and inserts the new ones. A model reset would be shorter, but
// the view discards its index widgets on a reset, and the filter box would vanish while the user
// types. Going from 120 entries to 5 removes rows 1 to 119 and then inserts rows 1 to 4.
void ArtistsListModel::entriesChanged()
{
    // With one row there is nothing to remove, and beginRemoveRows() must not get a last row
    // before the first.
    if (m_rows > 1) {
        beginRemoveRows({}, 1, m_rows - 1);
        m_rows = 1;
        endRemoveRows();
    }
    const int rows = int(m_state.entries().size());
    if (rows > 1) {
        beginInsertRows({}, 1, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

ArtistsListPage::ArtistsListPage(AppContext &context, ArtistPagesServices services, QWidget *parent)
    : QWidget(parent), m_context(context), m_services(std::move(services)),
      m_state(std::make_unique<ArtistsListState>(m_services.songs.library))
{
    setObjectName(QStringLiteral("artistsPage"));
    setProperty("surface", QStringLiteral("page"));
    // A QWidget subclass does not draw a stylesheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_covers = new ArtistCoverLoader(m_services.songs.fetchCoverArt, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageHeader(pickText("歌手列表", "Artists"), context, this));

    // Has no layout: placeBar() positions the list and the bar by hand, so that the bar can
    // overlap the list.
    m_listArea = new QWidget(this);
    column->addWidget(m_listArea, 1);
    m_list = new QListView(m_listArea);
    m_list->setObjectName(QStringLiteral("artistsList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new ArtistsListModel(*m_state, this);
    m_list->setModel(m_model);
    // The delegate's callbacks capture the settings pointer and a copy of the quote function, not
    // the page. The settings have to outlive the delegate.
    SettingsStore *settings = &m_services.songs.settings;
    auto quote = m_services.songs.listEndQuote;
    m_list->setItemDelegate(new ArtistRowDelegate(
        *m_state, *m_covers, context, [settings] { return settings->serverConfig().apiType == ServerKind::navidrome; },
        [settings, quote] {
            return listEndText(quote ? quote() : QString(),
                               settings->customContentSettings().listEndingTips.value_or(QString()));
        },
        m_list));
    m_list->viewport()->installEventFilter(this);

    // The filter box is the first row.
    auto *filterRow = new QWidget;
    auto *filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(32, 16, 32, 16);
    m_filter = new QLineEdit(filterRow);
    m_filter->setObjectName(QStringLiteral("artistsFilter"));
    m_filter->setFixedHeight(38);
    m_filter->setPlaceholderText(pickText("搜索", "Search"));
    m_filter->addAction(glyphIcon(icon::search, palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    m_filter->setClearButtonEnabled(true);
    const bool dark = context.theme.current().isDark();
    // The radius is half of the fixed height of 38 px, which gives fully rounded ends.
    m_filter->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 19px; padding: 0 12px; background: %1; }")
                                .arg(dark ? QStringLiteral("rgba(255,255,255,26)") : QStringLiteral("rgba(0,0,0,31)")));
    filterLayout->addWidget(m_filter);
    // Needs a valid index, so the state must already have its entry 0 before load() runs. The view
    // takes ownership of filterRow.
    m_list->setIndexWidget(m_model->index(0), filterRow);

    m_listArea->installEventFilter(this);
    m_bar = new ArtistIndexBar(m_listArea);
    m_bubble = new ArtistIndexBubble(m_listArea);
    m_bubble->hide();

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->setFilter(text); });
    // The model comes first, so that a letter picked from the new set finds its rows already in
    // place.
    connect(m_state.get(), &ArtistsListState::changed, this, [this]() {
        m_model->entriesChanged();
        m_bar->setLetters(m_state->indexLetters());
    });
    connect(m_bar, &ArtistIndexBar::letterPicked, this, &ArtistsListPage::scrollToLetter);
    connect(m_bar, &ArtistIndexBar::touchChanged, this, [this]() {
        const int touched = m_bar->touched();
        // A negative value means that no letter is being touched; otherwise it is the position in
        // the bar's letters.
        m_bubble->setVisible(touched >= 0);
        if (touched >= 0) {
            m_bubble->setLetter(m_bar->letters().value(touched));
            m_bubble->move(m_bar->bubbleRect().topLeft());
            m_bubble->raise();
        }
    });
    // The file is also stored in the state, so that a later tap can hand the cover on to the
    // artist page.
    connect(m_covers, &ArtistCoverLoader::loaded, this, [this](const QString &id, const QString &file) {
        m_state->setCover(id, file);
        m_list->viewport()->update();
    });
    connect(&context.layout, &ScreenLayoutNotifier::changed, this, &ArtistsListPage::placeBar);
    // Started after all connections are made, so a change signalled during the load itself is not
    // missed.
    m_state->load();
}

ArtistsListPage::~ArtistsListPage() = default;

void ArtistsListPage::placeBar()
{
    // In landscape the list and its index bar keep clear of the side insets.
    const ScreenLayoutNotifier &layout = m_context.layout;
    const int left = layout.isLandscape() ? layout.leftInset() : 0;
    const int right = layout.isLandscape() ? layout.rightInset() : 0;
    const QRect area = m_listArea->rect().adjusted(left, 0, -right, 0);
    m_list->setGeometry(area);
    // QRect::right() is one less than the true edge. For an area 400 px wide from 0 it is 399, so
    // the bar ends at 400 - 4, which leaves a 4 px gap.
    m_bar->setGeometry(area.right() + 1 - ArtistIndexBar::kWidth - 4, 0, ArtistIndexBar::kWidth, area.height());
    m_bar->raise();
}

void ArtistsListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

void ArtistsListPage::scrollToLetter(const QString &letter)
{
    const int row = m_state->firstEntryWithLetter(letter);
    // The row is negative when no entry matches the letter. It is also checked against the model,
    // because scrolling needs an index the view knows.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_list->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

void ArtistsListPage::openArtistInfoFromList(int index)
{
    const std::optional<Artist> artist = m_state->artistAt(index);
    if (!artist)
        return;
    std::optional<QString> cover = m_state->coverOf(artist->id);
    openArtistFromEntry(m_context, *artist, cover);
}

bool ArtistsListPage::eventFilter(QObject *watched, QEvent *event)
{
    // The area can change size while the page does not, for example when the header's height
    // changes. Its rect() already holds the new size when this event arrives.
    if (watched == m_listArea && event->type() == QEvent::Resize)
        placeBar();
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
                // Row 0 belongs to the filter box and opens nothing; for other rows artistAt()
                // decides whether there is an artist.
                if (index.isValid() && index.row() > 0)
                    openArtistInfoFromList(index.row());
            }
        }
        if (event->type() == QEvent::ContextMenu) {
            auto *menu = static_cast<QContextMenuEvent *>(event);
            // Over empty space indexAt() is invalid and its row is -1, so this relies on
            // artistAt() returning nothing for it. Returning true ends the event once the name has
            // been copied.
            if (const std::optional<Artist> artist = m_state->artistAt(m_list->indexAt(menu->pos()).row())) {
                copyTextWithToast(artist->name, m_context.notices);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
