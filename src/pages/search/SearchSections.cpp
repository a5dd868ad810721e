/*
 * Supplies the widgets and the layout for wrapped history chips and a sideways strip of covers.
 * FlowLayout uses one routine, place, both to measure a height and to position items, so the two
 * cannot drift apart. HistoryChip reports gestures as signals carrying its text, while CoverStrip
 * hands painting and taps to callbacks by item index.
 */
#include "pages/search/SearchSections.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace lumora {

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A QLayout must delete its own layout items; the loop ends when takeAt returns null for the
    // emptied list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Returns the height used, and moves the items only when apply is set. With width 200, spacing 8
// and three items of 90 by 30, the second starts at 98 and ends at 188; the third would end at
// 286, so it wraps to y 38 and the height is 68.
int FlowLayout::place(const QRect &rect, bool apply) const
{
    int x = rect.x(), y = rect.y(), lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        QSize hint = item->sizeHint();
        hint.setWidth(std::min(hint.width(), rect.width()));
        // QRect::right() is x + width - 1, hence the + 1. The lineHeight test keeps the first item
        // of a row from wrapping.
        if (x + hint.width() > rect.right() + 1 && lineHeight > 0) {
            x = rect.x();
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

HistoryChip::HistoryChip(const QString &text, bool dark, QWidget *parent)
    : QWidget(parent), m_text(text), m_dark(dark)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    setToolTip(text);
}

QSize HistoryChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // The padding must cover the 10 and 5 pixel insets in paintEvent, or text would be elided at
    // its full size.
    return QSize(fm.horizontalAdvance(m_text) + 24, fm.height() + 10);
}

void HistoryChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_dark ? QColor::fromRgba(0x1AFFFFFF) : QColor::fromRgba(0x1F000000));
    p.drawRoundedRect(QRectF(rect()), 15, 15);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect inner = rect().adjusted(10, 5, -10, -5);
    p.drawText(inner, Qt::AlignCenter, QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, inner.width()));
}

void HistoryChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_text);
}

void HistoryChip::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    Q_EMIT removeAsked(m_text);
}

CoverStrip::CoverStrip(int itemWidth, int height, Paint paint, std::function<void(int)> tap, QWidget *parent)
    : QWidget(parent), m_itemWidth(itemWidth), m_paint(std::move(paint)), m_tap(std::move(tap))
{
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
}

void CoverStrip::setCount(int count)
{
    m_count = count;
    setFixedWidth(std::max(1, count * m_itemWidth + 16));
    // An unchanged count leaves the width as it was, so the repaint has to be requested
    // explicitly.
    update();
}

QRect CoverStrip::itemRect(int index) const { return QRect(8 + index * m_itemWidth, 0, m_itemWidth, height()); }

int CoverStrip::indexAt(const QPoint &point) const
{
    const int index = (point.x() - 8) / m_itemWidth;
    // Division truncates toward zero, so x = 5 would give index 0; the x >= 8 test keeps the left
    // margin out.
    return point.x() >= 8 && index >= 0 && index < m_count ? index : -1;
}

void CoverStrip::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int first = std::max(0, (event->rect().left() - 8) / m_itemWidth);
    const int last = std::min(m_count - 1, (event->rect().right() - 8) / m_itemWidth);
    for (int i = first; i <= last; ++i)
        m_paint(p, itemRect(i), i);
}

void CoverStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && m_tap)
        m_tap(index);
}

void CoverStrip::wheelEvent(QWheelEvent *event)
{
    // The page scrolls under the wheel; the strip's own bar moves it sideways.
    event->ignore();
}

} // namespace lumora
