/*
 * Paints glyphs and makes the square pictures of the player views, and tells how long a tap waits
 * for a second one. The functions keep no state: drawGlyph works on the caller's painter, while
 * the image functions take a side in pixels and return a new image. squareCrop returns a null
 * image for a null source or a side of zero or less.
 */
#include "nowplaying/PlayerViewPaint.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

namespace lumora {

void drawGlyph(QPainter &p, const QRectF &box, char16_t glyph, const QColor &colour, const QFont &font)
{
    // Saving and restoring leaves the caller's pen and font as they were.
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    p.restore();
}

QImage defaultCoverImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, side, side);
    g.setColorAt(0, QColor::fromRgba(0xFF1F5E99));
    g.setColorAt(1, QColor::fromRgba(0xFF013C6B));
    // The opaque gradient covers every pixel, which matters because a new QImage starts with
    // undefined content.
    p.fillRect(image.rect(), g);
    // A quaver: two heads joined by a beam.
    const double u = side / 10.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(3.6 * u, 6.8 * u), 1.2 * u, 0.95 * u);
    p.drawEllipse(QPointF(6.8 * u, 6.0 * u), 1.2 * u, 0.95 * u);
    p.drawRect(QRectF(4.5 * u, 2.6 * u, 0.45 * u, 4.2 * u));
    p.drawRect(QRectF(7.7 * u, 1.8 * u, 0.45 * u, 4.2 * u));
    QPainterPath beam;
    beam.moveTo(4.5 * u, 2.6 * u);
    beam.lineTo(8.15 * u, 1.8 * u);
    beam.lineTo(8.15 * u, 2.8 * u);
    beam.lineTo(4.5 * u, 3.6 * u);
    beam.closeSubpath();
    p.drawPath(beam);
    return image;
}

QImage discOverlayImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const double outer = side / 2.0, inner = side * 0.35;
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    // The path's default odd-even fill leaves the area inside both circles empty, so the two
    // ellipses make a ring.
    ring.addEllipse(c, inner, inner);
    p.fillPath(ring, QColor::fromRgba(0xFF151515));
    p.setBrush(Qt::NoBrush);
    // With a side of 200 the radii run 73, 76.5 and so on to 97.5, and those above 90 get the
    // brighter pen.
    for (double r = inner + 3; r < outer - 2; r += 3.5) {
        p.setPen(QPen(QColor(255, 255, 255, r > outer * 0.9 ? 26 : 14), 1));
        p.drawEllipse(c, r, r);
    }
    // A sheen across the grooves.
    QConicalGradient sheen(c, 45);
    // Stops count counter-clockwise from 45 degrees, so the peaks at 0.12 and 0.62 lie near twelve
    // and six o'clock, half a turn apart.
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.12, QColor(255, 255, 255, 36));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.62, QColor(255, 255, 255, 36));
    sheen.setColorAt(0.75, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(ring, sheen);
    p.setPen(QPen(QColor(0, 0, 0, 160), 2));
    p.drawEllipse(c, inner, inner);
    return image;
}

QImage squareCrop(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return {};
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A 400x200 image with side 100 is scaled to 200x100, and the copy starts at x 50.
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

int doubleTapWaitMs()
{
    return QApplication::styleHints() ? QApplication::styleHints()->mouseDoubleClickInterval() : 400;
}

} // namespace lumora
