/*
 * Paints a vertical strip of letters and turns a press or drag on it into letter picks; a second
 * widget paints one letter large in a drop shape. Painting, hit testing and the bubble's position
 * all start from letterRect(), so they agree on where a letter sits. The mouse handlers share
 * m_touched, the held letter's index or -1. The two widgets do not know each other:
 * touchChanged(), touched() and bubbleRect() give an owner what it needs to place the bubble.
 */
#include "pages/artists/ArtistIndexBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumora {

ArtistIndexBar::ArtistIndexBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("artistIndexBar"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
}

void ArtistIndexBar::setLetters(QStringList letters)
{
    if (letters == m_letters)
        return;
    m_letters = std::move(letters);
    // The old index may point past the end of the new list or at another letter.
    m_touched = -1;
    update();
}

QRect ArtistIndexBar::letterRect(int index) const
{
    // With a height of 500 and 26 letters, total is 416 and top 42, so index 2 starts at 74.
    const int total = int(m_letters.size()) * kLetterHeight;
    const int top = (height() - total) / 2;
    return QRect(0, top + index * kLetterHeight, width(), kLetterHeight);
}

int ArtistIndexBar::letterAt(const QPoint &point) const
{
    if (m_letters.isEmpty())
        return -1;
    const int top = letterRect(0).top();
    // The test against top is needed because integer division rounds towards zero: a point 10
    // pixels above the first letter would otherwise give 0 and hit it.
    const int index = point.y() < top ? -1 : (point.y() - top) / kLetterHeight;
    return index >= 0 && index < m_letters.size() ? index : -1;
}

QRect ArtistIndexBar::bubbleRect() const
{
    const QRect letter = letterRect(std::max(0, m_touched));
    // 60 by 50, left of the bar and 20 further.
    const QPoint centre = mapToParent(QPoint(0, letter.center().y()));
    return QRect(centre.x() - 20 - 60, centre.y() - 25, 60, 50);
}

void ArtistIndexBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    for (int i = 0; i < m_letters.size(); ++i) {
        const QRect r = letterRect(i);
        QFont f = font();
        if (i == m_touched) {
            p.setPen(Qt::NoPen);
            p.setBrush(pal.color(QPalette::Highlight));
            const int d = kLetterHeight;
            p.drawEllipse(QRect(r.center().x() - d / 2 + 1, r.top(), d, d));
            f.setPixelSize(12);
            p.setPen(Qt::white);
        } else {
            f.setPixelSize(10);
            p.setPen(pal.color(QPalette::PlaceholderText));
        }
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_letters[i]);
    }
}

void ArtistIndexBar::touch(const QPoint &point)
{
    const int index = letterAt(point);
    // A drag off the letters keeps the last one touched until the button is released.
    if (index < 0)
        return;
    const bool changed = index != m_touched;
    m_touched = index;
    update();
    if (changed) {
        Q_EMIT touchChanged();
        Q_EMIT letterPicked(m_letters[index]);
    }
}

void ArtistIndexBar::mousePressEvent(QMouseEvent *event)
{
    // Forgetting the last index makes a press on a letter count as a change, so it is picked even
    // when it equals the one before.
    m_touched = -1;
    touch(event->position().toPoint());
}

void ArtistIndexBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        touch(event->position().toPoint());
}

void ArtistIndexBar::mouseReleaseEvent(QMouseEvent *)
{
    m_touched = -1;
    update();
    Q_EMIT touchChanged();
}

ArtistIndexBubble::ArtistIndexBubble(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("artistIndexBubble"));
    setFixedSize(60, 50);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ArtistIndexBubble::setLetter(const QString &letter)
{
    m_letter = letter;
    update();
}

void ArtistIndexBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A grey drop pointing at the bar.
    QPainterPath drop;
    const QRectF body(0, 0, 50, 50);
    drop.addEllipse(body);
    QPainterPath tip;
    tip.moveTo(38, 8);
    tip.lineTo(60, 25);
    tip.lineTo(38, 42);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8E, 0x8E, 0x93, 230));
    // One united outline keeps the half-transparent grey even where circle and triangle overlap.
    p.drawPath(drop.united(tip));
    QFont f = font();
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(body, Qt::AlignCenter, m_letter);
}

} // namespace lumora
