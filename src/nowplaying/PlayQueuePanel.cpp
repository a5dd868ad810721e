/*
 * Shows the play queue as a list under a header and passes taps on to the player actions. The
 * panel does not edit rows itself: a tap goes to PlayActions or PlayerController, and the model's
 * queueChanged then brings the new state back to refreshHeader and scrollQueueToCurrent.
 * QueueRowDelegate paints the rows from the model's roles and asks the player directly whether it
 * is playing. A timer repaints the current row while its bars move.
 */
#include "nowplaying/PlayQueuePanel.h"

#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/PlayQueueModel.h"
#include "nowplaying/PlayerViewPaint.h"
#include "nowplaying/PlayerViewsHost.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace lumora {

namespace {
// Width of the remove area at the right end of a row. The delegate's painting and the click
// handler both use it, together with the 16 px side margin, so a change to one must be matched in
// the other.
constexpr int kRemoveWidth = 44;

char16_t modeGlyph(PlayMode mode)
{
    switch (mode) {
    case PlayMode::shuffle: return glyph::shuffle;
    case PlayMode::one: return glyph::repeatOne;
    case PlayMode::all: break;
    }
    return glyph::repeat;
}

// Paints a whole row itself, without child widgets or a base class call. It keeps no animation
// state: the bars are worked out from the clock at each paint.
class QueueRowDelegate : public QStyledItemDelegate {
public:
    QueueRowDelegate(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings, QObject *parent)
        : QStyledItemDelegate(parent), m_player(player), m_host(host), m_settings(settings)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height must stay equal to the one scrollQueueToCurrent multiplies by, or the list
        // would jump to the wrong row.
        return {100, PlayQueuePanel::kRowHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PlayerViewStyle style = m_host.style();
        const QRect r = option.rect.adjusted(16, 0, -16, 0);
        const bool current = index.data(PlayQueueModel::CurrentRole).toBool();
        const bool playable = index.data(PlayQueueModel::PlayableRole).toBool();
        // The view uses one painter for many rows, so pen, brush, font and render hint are put
        // back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, style.dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10));
        int x = r.left();
        PlayerBackend *backend = m_player.activeBackend();
        if (current && backend && backend->isPlaying()) {
            const QRectF box(x, r.center().y() - 9, 18, 18);
            // Power saving gets a still glyph, in line with the indicator timer, which does not
            // run in that mode.
            if (m_settings.themeSettings().powerSaveMode) {
                drawGlyph(*p, box, glyph::graphicEq, style.primary, m_host.iconFont(20));
            } else {
                // Three bars that rise and fall out of step.
                const double t = double(QDateTime::currentMSecsSinceEpoch() % 1200) / 1200.0;
                p->setPen(Qt::NoPen);
                p->setBrush(style.primary);
                for (int i = 0; i < 3; ++i) {
                    // Heights run from 4 to 14 px, each bar 0.3 of a cycle ahead of the one
                    // before. At t = 0.25 the first bar is at its full 14 px, while the second, at
                    // 0.55 of a cycle, is about 7.5 px high.
                    const double h = 4 + 10 * (0.5 + 0.5 * std::sin((t + i * 0.3) * 2 * M_PI));
                    p->drawRoundedRect(QRectF(box.left() + 1 + i * 5.5, box.bottom() - h, 3.5, h), 1, 1);
                }
            }
            // The 18 px box and a 4 px gap push the title right; rows without the mark start at
            // the margin.
            x += 22;
        }
        // The current row keeps the primary colour even when it is not playable; grey applies to
        // the other rows.
        const QColor titleColour = current ? style.primary : (playable ? style.text : QColor::fromRgba(0xFF9E9E9E));
        const QColor suffixColour = current ? style.primary : style.mutedText;
        const QRect textRect(x, r.top(), r.right() - kRemoveWidth - x, r.height());
        QFont title = option.font;
        title.setPixelSize(16);
        QFont suffix = option.font;
        suffix.setPixelSize(12);
        const QString t = index.data(PlayQueueModel::TitleRole).toString();
        const QString s = index.data(PlayQueueModel::SuffixRole).toString();
        const QFontMetrics tm(title), sm(suffix);
        const QString te = tm.elidedText(t, Qt::ElideRight, textRect.width());
        const int tw = tm.horizontalAdvance(te);
        p->setFont(title);
        p->setPen(titleColour);
        p->drawText(QRect(textRect.left(), textRect.top(), tw + 1, textRect.height()), Qt::AlignVCenter, te);
        // The artist follows only a title that fitted uncut and left some width over. A shortened
        // title has already used the space, so the suffix is dropped altogether.
        if (te == t && tw < textRect.width()) {
            p->setFont(suffix);
            p->setPen(suffixColour);
            const QRect sr(textRect.left() + tw, textRect.top() + 2, textRect.width() - tw, textRect.height());
            p->drawText(sr, Qt::AlignVCenter, sm.elidedText(s, Qt::ElideRight, sr.width()));
        }
        // The glyph's box starts 8 px inside the remove area, so clicks slightly left of the
        // symbol still remove.
        drawGlyph(*p, QRectF(r.right() - kRemoveWidth + 8, r.top(), kRemoveWidth - 8, r.height()), glyph::close,
                  style.mutedText, m_host.iconFont(20));
        p->restore();
    }

private:
    PlayerController &m_player;
    PlayerViewsHost &m_host;
    SettingsStore &m_settings;
};
} // namespace

PlayQueuePanel::PlayQueuePanel(PlayerController &player, PlayActions &actions, PlayerViewsHost &host,
                               SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_player(player), m_actions(actions), m_host(host), m_settings(settings)
{
    setObjectName(QStringLiteral("playQueuePanel"));
    m_model = new PlayQueueModel(player, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(4);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("queueTitle"));
    m_title->setCursor(Qt::PointingHandCursor);
    // A plain label or widget has no clicked signal, so the title and the mode button are handled
    // in eventFilter.
    m_title->installEventFilter(this);
    row->addWidget(m_title, 1, Qt::AlignBottom);
    m_modeButton = new QWidget(header);
    m_modeButton->setObjectName(QStringLiteral("queueModeButton"));
    m_modeButton->setCursor(Qt::PointingHandCursor);
    auto *mode = new QHBoxLayout(m_modeButton);
    mode->setContentsMargins(4, 0, 4, 2);
    mode->setSpacing(2);
    m_modeIcon = new QLabel(m_modeButton);
    m_modeIcon->setFont(host.iconFont(18));
    m_modeLabel = new QLabel(m_modeButton);
    mode->addWidget(m_modeIcon);
    mode->addWidget(m_modeLabel);
    m_modeButton->installEventFilter(this);
    row->addWidget(m_modeButton, 0, Qt::AlignBottom);
    col->addWidget(header);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("queueList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new QueueRowDelegate(player, host, settings, m_list));
    // Fixed rows: a queue of 10,000 entries lays out without measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    col->addWidget(m_list, 1);

    // The signal carries the index but no position, so the cursor is mapped into viewport
    // coordinates, the same ones visualRect uses. For a row whose right edge is at 479, x from 419
    // on removes the entry and anything further left plays it.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const QPoint at = m_list->viewport()->mapFromGlobal(QCursor::pos());
        const QRect r = m_list->visualRect(index);
        if (at.x() >= r.right() - 16 - kRemoveWidth)
            tapRemove(index.row());
        else
            tapRow(index.row());
    });
    // Runs on a queue reload and on a change of the current item, so either one also moves the
    // list back to the current row.
    connect(m_model, &PlayQueueModel::queueChanged, this, [this] {
        refreshHeader();
        scrollQueueToCurrent();
    });
    // Each tick repaints just the current row's rectangle; the delegate then reads the clock and
    // draws the next bar heights.
    m_indicator.setInterval(80);
    connect(&m_indicator, &QTimer::timeout, this, [this] {
        if (const auto cur = m_model->currentRow())
            m_list->viewport()->update(m_list->visualRect(m_model->index(*cur)));
    });
    // The timer runs only while something plays, the panel is visible and power saving is off. A
    // missing backend counts as not playing.
    auto updateIndicator = [this] {
        PlayerBackend *b = m_player.activeBackend();
        if (b && b->isPlaying() && !m_settings.themeSettings().powerSaveMode && isVisible())
            m_indicator.start();
        else
            m_indicator.stop();
    };
    connect(&player.playerEvents(), &PlayerEvents::playingChanged, this, updateIndicator);
    connect(&player.playerEvents(), &PlayerEvents::processingStateChanged, this, updateIndicator);
    // The panel cannot be visible yet inside its own constructor, so the first check waits for the
    // event loop.
    QTimer::singleShot(0, this, updateIndicator);
    // Needed here because the model loaded its rows before queueChanged was connected.
    refreshHeader();
}

QSize PlayQueuePanel::sizeHint() const
{
    return {480, 520};
}

// Reads the style anew each time, so changed colours reach the header with the next refresh. The
// first arg call fills the two colours and the title, the second puts the row count into the
// remaining place.
void PlayQueuePanel::refreshHeader()
{
    const PlayerViewStyle style = m_host.style();
    m_title->setText(QStringLiteral("<span style='font-size:18px;font-weight:700;color:%1'>%2</span>"
                                    "<span style='font-size:14px;color:%3'>(%4)</span>")
                         .arg(style.text.name(), pickText("播放列表", "Play Queue"), style.mutedText.name())
                         .arg(m_model->rowCount()));
    m_modeIcon->setText(QString(QChar(modeGlyph(m_model->playMode()))));
    m_modeLabel->setText(playModeLabel(m_model->playMode()));
    for (QLabel *l : {m_modeIcon, m_modeLabel}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, style.text);
        l->setPalette(pal);
    }
}

void PlayQueuePanel::tapRow(int row)
{
    // Also turns away rows outside the model, since playable returns false for them.
    if (!m_model->playable(row))
        return;
    const bool current = m_model->currentRow() == row;
    m_actions.playFromQueuePanel(row, m_player.activeBackend(), current);
}

void PlayQueuePanel::tapRemove(int row)
{
    // There is no playable check here, unlike in tapRow, so a greyed row can be sent for removal
    // too. The row leaves the list when the model reloads.
    m_actions.removeFromQueueAction(row);
}

void PlayQueuePanel::scrollQueueToCurrent()
{
    const std::optional<double> target = queueScrollTarget(kRowHeight, m_listHeight, m_model->rowCount(),
                                                           m_model->currentRow());
    // Without a target, as with an empty queue or no current item, the list stays where it is. The
    // scroll bar limits the value to its own range, so a target past the end stops at the last
    // position.
    if (target)
        m_list->verticalScrollBar()->setValue(int(*target));
}

void PlayQueuePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Kept for queueScrollTarget, which needs the visible height to tell whether the current row
    // is near the end.
    m_listHeight = m_list->viewport()->height();
}

void PlayQueuePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The height is measured again before scrolling, because the scroll target depends on it.
    m_listHeight = m_list->viewport()->height();
    scrollQueueToCurrent();
}

} // namespace lumora

namespace lumora {

bool PlayQueuePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (watched == m_modeButton) {
        // Cycles all -> shuffle -> one; the queue event redraws the header.
        m_player.setPlayMode();
        return true;
    }
    if (watched == m_title) {
        // With no start value set, the animation begins at the scroll bar's present position. It
        // deletes itself when it stops, so no member has to hold it.
        auto *scroll = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
        scroll->setDuration(300);
        scroll->setEasingCurve(QEasingCurve::OutCubic);
        scroll->setEndValue(0);
        scroll->start(QAbstractAnimation::DeleteWhenStopped);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumora
