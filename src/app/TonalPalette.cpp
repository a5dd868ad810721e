/*
 * Converts colours between sRGB and lightness, chroma and hue, by way of linear RGB, XYZ and Lab.
 * A palette keeps only the hue and chroma of its source colour; each tone supplies a lightness and
 * goes back through the same steps. Where sRGB cannot show the result, a bisection lowers the
 * chroma.
 */
#include "app/TonalPalette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora {

namespace {

constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883; // D65 white

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
// Compares the cube of t with the threshold labF uses, so both switch between curve and straight
// line at the same point and stay inverses.
double labFInv(double t) { return t * t * t > 216.0 / 24389.0 ? t * t * t : (116.0 * t - 16.0) / (24389.0 / 27.0); }

// Linear sRGB of a Lab colour; `inGamut` tells whether every channel lies in 0..1.
void labToLinearRgb(double l, double a, double b, double rgb[3], bool &inGamut)
{
    const double fy = (l + 16.0) / 116.0;
    const double x = kXn * labFInv(fy + a / 500.0);
    const double y = kYn * labFInv(fy);
    const double z = kZn * labFInv(fy - b / 200.0);
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    // Allows for rounding in the matrices; the small excess is clamped away when the channels are
    // made.
    constexpr double eps = 1e-4;
    inGamut = std::all_of(rgb, rgb + 3, [](double v) { return v >= -eps && v <= 1.0 + eps; });
}

} // namespace

Lch lchFromColor(const QColor &color)
{
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    const double L = 116.0 * fy - 16.0, A = 500.0 * (fx - fy), B = 200.0 * (fy - fz);
    double h = std::atan2(B, A) * 180.0 / std::numbers::pi;
    // atan2 answers -180 to 180, so -90 becomes 270.
    if (h < 0)
        h += 360.0;
    return Lch{L, std::hypot(A, B), h};
}

QColor colorFromLch(double l, double c, double h)
{
    if (l <= 0.0)
        return QColor(Qt::black);
    if (l >= 100.0)
        return QColor(Qt::white);
    const double rad = h * std::numbers::pi / 180.0;
    double rgb[3];
    bool inGamut = false;
    // Besides answering, each call overwrites rgb with the colour it tried.
    auto fits = [&](double chroma) {
        labToLinearRgb(l, chroma * std::cos(rad), chroma * std::sin(rad), rgb, inGamut);
        return inGamut;
    };
    double lo = 0, hi = std::max(0.0, c);
    if (!fits(hi)) {
        // lo always fits and hi never does. Halving 24 times narrows a range of 100 to about
        // 0.000006.
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        // The last try may have been one that did not fit, so rgb is computed again for lo.
        fits(lo);
    }
    // A linear 0.5 encodes to about 0.735 and becomes 188.
    auto channel = [](double v) { return std::clamp(int(std::lround(fromLinear(std::clamp(v, 0.0, 1.0)) * 255.0)), 0, 255); };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

TonalPalette TonalPalette::fromColor(const QColor &color)
{
    const Lch lch = lchFromColor(color);
    return TonalPalette(lch.h, lch.c);
}

QColor TonalPalette::tone(double t) const
{
    return colorFromLch(t, m_chroma, m_hue);
}

} // namespace lumora
