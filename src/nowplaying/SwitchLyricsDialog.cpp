/*
 * Lets the user look for other lyrics, page through the candidates and save one. The state object
 * holds the fields, the results and the selection; the dialog sends edits and clicks to it and
 * redraws in refresh when it signals a change. The pager lays the candidates out as cards side by
 * side, placed from one fractional position that drags, page turns and the animation move. A timer
 * keeps the lyric previews going, and relayout puts the search panel above or beside the
 * candidates to suit the screen.
 */
#include "nowplaying/SwitchLyricsDialog.h"

#include "core/Texts.h"
#include "lyrics/SwitchLyricsState.h"
#include "nowplaying/LyricStyle.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QWheelEvent>

#include <cmath>

namespace lumora {

LyricCandidatePager::LyricCandidatePager(SwitchLyricsState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lyricCandidatePager"));
    m_move.setDuration(250);
    m_move.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toDouble();
        place();
    });
}

// Recreates the cards from the state's candidates and jumps to the selected one. It emits no
// pageChanged, so a selection coming from the state is not sent back to it.
void LyricCandidatePager::rebuild(const LyricViewStyle &style)
{
    // The lyric views are children of the cards and go with them, so m_views must be emptied too
    // before the preview timer walks it.
    qDeleteAll(m_cards);
    m_cards.clear();
    m_views.clear();
    const QList<LyricResult> &candidates = m_state.candidates();
    for (int i = 0; i < candidates.size(); ++i) {
        auto *card = new QWidget(this);
        card->setObjectName(QStringLiteral("lyricCandidateCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#lyricCandidateCard { background: rgba(20,20,24,235); border-radius: 16px; }"
                                           "QLabel { color: white; background: transparent; }"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(16, 14, 16, 8);
        col->setSpacing(2);
        auto *title = new QLabel(candidates[i].title, card);
        title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
        auto *artist = new QLabel(candidates[i].artist, card);
        artist->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: rgba(255,255,255,180);"));
        auto *view = new LyricView(card);
        view->setLyricStyle(style);
        view->setModel(m_state.candidateModel(i));
        view->setPlainText(candidates[i].lyric);
        view->setProgress(m_state.previewProgress());
        // Presses on the lyric must reach the pager, or a drag could not start there.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(title);
        col->addWidget(artist);
        col->addWidget(view, 1);
        card->show();
        m_cards << card;
        m_views << view;
    }
    // With no cards the upper bound would be -1, below the lower one; max keeps the range valid
    // and gives page 0.
    m_page = std::clamp(m_state.selectedIndex(), 0, std::max(0, int(m_cards.size()) - 1));
    m_position = m_page;
    place();
}

// Also called with the current page, to bring the cards back after a short drag; then they move
// but no signal goes out. Pages out of range are clamped: with 3 cards, page 3 becomes 2.
void LyricCandidatePager::setPage(int page, bool animated)
{
    page = std::clamp(page, 0, std::max(0, int(m_cards.size()) - 1));
    const bool changed = page != m_page;
    m_page = page;
    // Stopped first, so that a new run starts from where the cards are now.
    m_move.stop();
    if (animated) {
        m_move.setStartValue(m_position);
        m_move.setEndValue(double(page));
        m_move.start();
    } else {
        m_position = page;
        place();
    }
    if (changed)
        Q_EMIT pageChanged(page);
}

void LyricCandidatePager::refreshProgress()
{
    const qint64 progress = m_state.previewProgress();
    for (LyricView *view : std::as_const(m_views))
        view->setProgress(progress);
}

// Card i sits (i - m_position) steps from the centre, a step being card plus gap. At width 400 a
// card is 300 wide; at position 0 the first starts at 50 and the second at 50 + 312 = 362, so 38
// pixels of it show.
void LyricCandidatePager::place()
{
    const double cardW = width() * 0.75;
    const double gap = 12;
    for (int i = 0; i < m_cards.size(); ++i) {
        const double x = (width() - cardW) / 2 + (i - m_position) * (cardW + gap);
        m_cards[i]->setGeometry(int(x), 0, int(cardW), height());
    }
}

void LyricCandidatePager::resizeEvent(QResizeEvent *) { place(); }

void LyricCandidatePager::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressX = event->position().x();
    // A press can catch the cards in mid-animation, so this need not be a whole number; the
    // release rounds it.
    m_pressPosition = m_position;
    m_move.stop();
}

void LyricCandidatePager::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // The same step as in place(), so the cards keep up with the pointer: at width 400 a drag of
    // 156 pixels to the left adds 156 / 312 = 0.5.
    const double step = std::max(1.0, width() * 0.75 + 12);
    // Allows a pull of 0.3 of a step past either end: with 3 cards, from -0.3 to 2.3.
    m_position = std::clamp(m_pressPosition - (event->position().x() - m_pressX) / step, -0.3, m_cards.size() - 0.7);
    place();
}

void LyricCandidatePager::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    int target = pageAfterDrag(m_pressPosition, m_position);
    // Less than 4 pixels of travel counts as a tap. At width 400, x = 20 lies left of 50 and steps
    // back, while x = 370 lies right of 350 and steps on.
    if (target == int(std::lround(m_pressPosition)) && std::abs(event->position().x() - m_pressX) < 4) {
        // A tap on a neighbour's peeking edge turns to it.
        const double cardW = width() * 0.75;
        if (event->position().x() < (width() - cardW) / 2)
            --target;
        else if (event->position().x() > (width() + cardW) / 2)
            ++target;
    }
    // After a tap the target may lie one past either end; setPage clamps it.
    setPage(target);
}

void LyricCandidatePager::wheelEvent(QWheelEvent *event)
{
    // The stronger axis decides, so sideways scrolling works as well: (3, -120) gives -120 and
    // turns to the next page. One event turns one page, whatever its size.
    const QPoint d = event->angleDelta();
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    if (delta != 0)
        setPage(m_page + (delta < 0 ? 1 : -1));
}

SwitchLyricsDialog::SwitchLyricsDialog(SwitchLyricsState &state, LyricViewStyle style, QSize screen, QWidget *parent)
    : QWidget(parent), m_state(state), m_style(std::move(style)), m_screen(screen)
{
    setObjectName(QStringLiteral("switchLyricsDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#switchLyricsDialog { background: palette(window); border-top-left-radius: 16px; border-top-right-radius: 16px; }"
        "QLineEdit { padding: 6px 8px; border-radius: 8px; border: 1px solid rgba(128,128,128,110); }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *name = new QLabel(pickText("切换歌词", "Switch Lyrics"), this);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    auto *track = new QLabel(this);
    track->setObjectName(QStringLiteral("switchLyricsTrack"));
    track->setStyleSheet(QStringLiteral("font-size: 14px; color: grey;"));
    const QString title = state.track().title;
    track->setText(QStringLiteral(" : ") +
                   track->fontMetrics().elidedText(title, Qt::ElideRight, std::max(40, screen.width() / 2)));
    auto *save = new QPushButton(pickText("保存", "Save"), this);
    save->setObjectName(QStringLiteral("switchLyricsSave"));
    save->setProperty("variant", QStringLiteral("primary"));
    connect(save, &QPushButton::clicked, this, [this] { m_state.saveSelected(); });
    header->addWidget(name);
    header->addWidget(track, 1);
    header->addWidget(save);
    outer->addLayout(header);

    m_searchPanel = new QWidget(this);
    auto *grid = new QGridLayout(m_searchPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    m_title = new QLineEdit(m_searchPanel);
    m_title->setObjectName(QStringLiteral("switchLyricsTitle"));
    m_title->setPlaceholderText(pickText("请输入歌曲名", "Enter song name"));
    m_artist = new QLineEdit(m_searchPanel);
    m_artist->setObjectName(QStringLiteral("switchLyricsArtist"));
    m_artist->setPlaceholderText(pickText("请输入歌手名", "Enter artist name"));
    auto *search = new QPushButton(pickText("搜索", "Search"), m_searchPanel);
    search->setObjectName(QStringLiteral("switchLyricsSearch"));
    search->setFixedWidth(80);
    auto *cancel = new QPushButton(pickText("取消", "Cancel"), m_searchPanel);
    cancel->setObjectName(QStringLiteral("switchLyricsCancel"));
    cancel->setFixedWidth(80);
    grid->addWidget(new QLabel(pickText("标题", "Title"), m_searchPanel), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(search, 0, 2);
    grid->addWidget(new QLabel(pickText("歌手", "Artist"), m_searchPanel), 1, 0);
    grid->addWidget(m_artist, 1, 1);
    grid->addWidget(cancel, 1, 2);
    m_links = new QLabel(m_searchPanel);
    m_links->setObjectName(QStringLiteral("switchLyricsLinks"));
    m_links->setWordWrap(true);
    m_links->setTextFormat(Qt::RichText);
    m_links->setStyleSheet(QStringLiteral("color: grey;"));
    grid->addWidget(m_links, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    // textEdited fires for typing but not for setText, so the writes in refresh do not come back
    // as edits.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &t) { m_state.setTitleField(t); });
    connect(m_artist, &QLineEdit::textEdited, this, [this](const QString &t) { m_state.setArtistField(t); });
    connect(search, &QPushButton::clicked, this, [this] { m_state.search(); });
    connect(m_title, &QLineEdit::returnPressed, this, [this] { m_state.search(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_state.cancel(); });
    // The names must match the href values that refresh puts into the text.
    connect(m_links, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == QLatin1String("disable"))
            m_state.disableLyrics();
        else if (link == QLatin1String("source"))
            m_state.toggleSource();
    });

    m_area = new QStackedWidget(this);
    auto *progress = new QProgressBar(m_area);
    progress->setRange(0, 0);
    progress->setMaximumHeight(4);
    auto *progressPage = new QWidget(m_area);
    auto *pcol = new QVBoxLayout(progressPage);
    pcol->addStretch();
    pcol->addWidget(progress);
    pcol->addStretch();
    m_pager = new LyricCandidatePager(state, m_area);
    m_empty = new QLabel(pickText("没有找到歌词", "No lyrics found"), m_area);
    m_empty->setAlignment(Qt::AlignCenter);
    // refresh selects these by number, so the order counts: 0 loading, 1 candidates, 2 nothing
    // found.
    m_area->addWidget(progressPage);
    m_area->addWidget(m_pager);
    m_area->addWidget(m_empty);
    connect(m_pager, &LyricCandidatePager::pageChanged, this, [this](int page) { m_state.setSelectedIndex(page); });

    m_preview.setInterval(100);
    connect(&m_preview, &QTimer::timeout, m_pager, &LyricCandidatePager::refreshProgress);
    m_preview.start();
    connect(&state, &SwitchLyricsState::changed, this, &SwitchLyricsDialog::refresh);
    relayout();
    refresh();
}

void SwitchLyricsDialog::setScreenSize(QSize screen)
{
    m_screen = screen;
    relayout();
}

QSize SwitchLyricsDialog::sizeHint() const { return {m_screen.width(), int(m_screen.height() * 0.8)}; }

// Runs at construction and when the screen size is set. A height of 600 still counts as short;
// from 601 the panel goes above the candidates.
void SwitchLyricsDialog::relayout()
{
    const bool tall = m_screen.height() > 600;
    // Beside the candidates the panel takes 0.45 of the screen's width; a new
    // width on a short screen changes only that.
    if (tall) {
        // Undoes setFixedWidth, which sets both limits.
        m_searchPanel->setMinimumWidth(0);
        m_searchPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_searchPanel->setFixedWidth(int(m_screen.width() * 0.45));
    }
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // Item 0 is the header. On the first call there is no item 1 yet, so nothing has to be
    // replaced.
    if (QLayoutItem *old = outer->count() > 1 ? outer->itemAt(1) : nullptr) {
        if (auto *body = old->layout()) {
            // Same arrangement as before: the width set above is enough, and the widgets stay
            // where they are.
            if (m_builtFor == int(tall))
                return;
            // Both widgets are kept and move to the new body; just the layout object is deleted.
            body->removeWidget(m_searchPanel);
            body->removeWidget(m_area);
            outer->removeItem(body);
            delete body;
        }
    }
    m_tall = tall;
    m_builtFor = int(tall);
    // The two layout classes have no common pointer type for the conditional, so one side is cast
    // to their base.
    QBoxLayout *body = tall ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(m_searchPanel);
    body->addWidget(m_area, 1);
    outer->insertLayout(1, body, 1);
}

void SwitchLyricsDialog::refresh()
{
    // Writing the same text again would send the cursor to the end while the user types in the
    // middle.
    if (m_title->text() != m_state.titleField())
        m_title->setText(m_state.titleField());
    if (m_artist->text() != m_state.artistField())
        m_artist->setText(m_state.artistField());
    QString links = pickText("没有合适的歌词？您可选择", "No suitable lyrics? You can choose") +
                    QStringLiteral("<a href=\"disable\">%1</a>").arg(pickText("禁用当前歌曲的歌词", "Disable current song's lyrics").toHtmlEscaped());
    if (m_state.sourceLinkShown())
        links += pickText("或", "or") + QStringLiteral("<a href=\"source\">%1</a>").arg(m_state.sourceLinkText().toHtmlEscaped());
    links += QStringLiteral("。");
    m_links->setText(links);
    // Loading wins over results: cards from an earlier search stay in the pager but out of sight.
    if (m_state.loading()) {
        m_area->setCurrentIndex(0);
        return;
    }
    if (m_state.candidates().isEmpty()) {
        m_area->setCurrentIndex(2);
        return;
    }
    // A change signal that gets this far recreates the cards and puts the pager on the selected
    // page, before the pager is brought to the front.
    m_pager->rebuild(m_style);
    m_area->setCurrentIndex(1);
}

} // namespace lumora
