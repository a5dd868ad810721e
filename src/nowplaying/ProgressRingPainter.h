#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace lumora {

// The ring around the bar's play button: an arc from twelve o'clock,
// clockwise by progress, with a glowing knob at its end.
struct ProgressRingPainter {
    double progress = 0;
    double strokeWidth = 2;
    double knobRadius = 3;
    QColor progressColour = Qt::white;
    QColor knobColour = Qt::white;
    QColor trackColour = Qt::transparent;
    QColor glowColour = QColor(255, 255, 255, 204);
    double glowBlur = 4;

    void paint(QPainter &painter, const QSizeF &size) const;
};

} // namespace lumora
