#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

namespace lumora {

// Small drawing helpers shared by the player views.
void drawGlyph(QPainter &p, const QRectF &box, char16_t glyph, const QColor &colour, const QFont &font);
// The app's own stand-in cover: a blue wash with a note, for tracks without a cover.
QImage defaultCoverImage(int side);
// The vinyl ring drawn over a round cover: dark grooves with a clear centre of 70 %.
QImage discOverlayImage(int side);
// The image centred and cropped to fill a square of `side`.
QImage squareCrop(const QImage &image, int side);
// A tap that waits the double-click interval when a double-tap is offered.
int doubleTapWaitMs();

} // namespace lumora
