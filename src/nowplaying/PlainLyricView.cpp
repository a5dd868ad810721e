/*
 * Paints timed lyric lines as one column, placed so that the current line sits in the middle of
 * the view. The setters store their value and request a repaint; paintEvent then finds the current
 * line and lays out everything afresh, so no layout is kept between paints.
 */
#include "nowplaying/PlainLyricView.h"

#include <QPainter>

namespace lumora {

PlainLyricView::PlainLyricView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlainLyricView::setLines(QList<Line> lines)
{
    m_lines = std::move(lines);
    update();
}

void PlainLyricView::setPosition(qint64 ms)
{
    m_position = ms;
    update();
}

void PlainLyricView::setStyle(const Style &style)
{
    m_style = style;
    update();
}

// Scans the whole list and keeps the last match: with starts 0, 1000, 1000 and 5000, position 1000
// gives index 2. Before the first start, or with no lines, the result is -1.
int PlainLyricView::currentIndex() const
{
    int index = -1;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].startMs <= m_position)
            index = i;
    return index;
}

void PlainLyricView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int current = currentIndex();
    const int width = std::max(1, this->width() - 2 * m_style.sideInset);
    // Heights of every line block (text and translation) to centre the current one.
    QList<int> heights;
    // This pass must pick the same fonts as the drawing pass, or the column drifts off centre. A
    // font height of 20 with a translation and spacing 0.5 gives 40 + 10 = 50.
    for (int i = 0; i < m_lines.size(); ++i) {
        QFont f = font();
        f.setPixelSize(int(i == current ? m_style.currentSize : m_style.otherSize));
        f.setBold(i == current);
        const QFontMetrics fm(f);
        int h = fm.height();
        if (!m_lines[i].translation.isEmpty())
            h += fm.height();
        heights.append(h + int(fm.height() * m_style.lineSpacing));
    }
    int y = height() / 2;
    for (int i = 0; i < std::max(current, 0) && i < heights.size(); ++i)
        y -= heights[i];
    if (current >= 0 && current < heights.size())
        y -= heights[current] / 2;
    for (int i = 0; i < m_lines.size(); ++i) {
        QFont f = font();
        f.setPixelSize(int(i == current ? m_style.currentSize : m_style.otherSize));
        f.setBold(i == current);
        p.setFont(f);
        QColor c = i == current ? m_style.currentColour : m_style.otherColour;
        if (i != current)
            c.setAlphaF(0.7);
        p.setPen(c);
        const QFontMetrics fm(f);
        // Long text is cut with an ellipsis instead of wrapped, which keeps the block to the
        // height measured above.
        p.drawText(QRect(m_style.sideInset, y, width, fm.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                   fm.elidedText(m_lines[i].text, Qt::ElideRight, width));
        int lineY = y + fm.height();
        if (!m_lines[i].translation.isEmpty()) {
            p.drawText(QRect(m_style.sideInset, lineY, width, fm.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                       fm.elidedText(m_lines[i].translation, Qt::ElideRight, width));
        }
        // The step includes the spacing, which stays blank below the text.
        y += heights[i];
    }
}

} // namespace lumora
