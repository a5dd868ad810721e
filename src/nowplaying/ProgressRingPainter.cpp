/*
 * Paints a progress ring in layers: the track if it is visible, the progress arc, then the glow
 * and the knob on top. They share one centre, a radius taken from the width and the clamped
 * progress, so the knob sits on the end of the arc.
 */
#include "nowplaying/ProgressRingPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace lumora {

void ProgressRingPainter::paint(QPainter &p, const QSizeF &size) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The inset of 1 keeps the outer half of the default stroke of 2 inside the width.
    const double r = size.width() / 2 - 1;
    const double progress = std::clamp(this->progress, 0.0, 1.0);

    if (trackColour.alpha() > 0) {
        p.setPen(QPen(trackColour, strokeWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, r, r);
    }
    if (progress > 0) {
        QPen pen(progressColour, strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // At progress 0.25 the span is -1440 sixteenths, a quarter turn clockwise that ends at
        // three o'clock.
        const QRectF square(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // Qt counts sixteenths of a degree counter-clockwise from three o'clock.
        p.drawArc(square, 90 * 16, -int(std::round(progress * 360 * 16)));
    }
    if (knobRadius > 0) {
        // The y axis points down, so a growing angle runs clockwise: 0.25 gives 0, the three
        // o'clock where the arc ends.
        const double a = 2 * std::numbers::pi * progress - std::numbers::pi / 2;
        const QPointF knob = centre + QPointF(r * std::cos(a), r * std::sin(a));
        // The glow: a soft disc whose edge fades over about two sigmas.
        const double reach = knobRadius + 2 * glowBlur;
        // By default reach is 3 + 2 * 4 = 11, so the glow is solid up to 3/11 and fades from
        // there.
        QRadialGradient glow(knob, reach);
        QColor edge = glowColour;
        edge.setAlpha(0);
        glow.setColorAt(0, glowColour);
        glow.setColorAt(knobRadius / reach, glowColour);
        glow.setColorAt(1, edge);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(knob, reach, reach);
        p.setBrush(knobColour);
        p.drawEllipse(knob, knobRadius, knobRadius);
    }
    p.restore();
}

} // namespace lumora
