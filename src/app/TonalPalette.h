#pragma once

#include <QColor>

namespace lumora {

// A colour family of one hue and chroma at every tone from 0 (black) to 100
// (white). Tones are CIELAB lightness L*, so equal tones have equal perceived
// lightness across hues; a chroma that a tone cannot reach in sRGB is reduced
// until it fits, keeping the hue.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    static TonalPalette fromColor(const QColor &color);

    QColor tone(double t) const;
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;    // degrees, 0..360
    double m_chroma; // CIELAB chroma
};

struct Lch {
    double l = 0, c = 0, h = 0;
};
Lch lchFromColor(const QColor &color);
// The colour at that lightness and hue with the largest chroma up to `c` that sRGB holds.
QColor colorFromLch(double l, double c, double h);

} // namespace lumora
