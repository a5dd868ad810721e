/*
 * Paints a small bordered label and calls the given function on a left release inside it; entering
 * and leaving flip a flag and repaint.
 */
#include "nowplaying/LrcButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumora {

LrcButton::LrcButton(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("lrcButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void LrcButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a box of 35 by 19, and its half pixel centres the 1 wide border on whole
    // pixels, which keeps the straight edges sharp.
    const QRectF box = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(QColor::fromRgba(0xB3FFFFFF), 1));
    p.setBrush(m_hovered ? QColor::fromRgba(0x1AFFFFFF) : QColor(Qt::transparent));
    p.drawRoundedRect(box, 4, 4);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("LRC"));
}

void LrcButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void LrcButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void LrcButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release dragged off the button does nothing, and an empty function is skipped because
    // calling it would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace lumora
