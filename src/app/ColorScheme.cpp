/*
 * Derives a full set of colour roles from the hue and chroma of one seed colour; the seed's
 * lightness plays no part. Six tonal palettes are built first, then each role takes a fixed tone
 * from one of them, chosen by brightness.
 */
#include "app/ColorScheme.h"

#include "app/TonalPalette.h"

#include <algorithm>

namespace lumora {

ColorScheme ColorScheme::fromSeed(const QColor &seedColor, bool dark)
{
    const Lch seed = lchFromColor(seedColor);
    // The floor keeps the primary colour vivid for dull seeds: chroma 10 becomes 42, while 60
    // stays 60.
    const TonalPalette p(seed.h, std::max(seed.c, 42.0));
    const TonalPalette s(seed.h, 16.0);
    // Shifts the hue by 60 degrees and wraps at 360: 200 becomes 260, and 330 becomes 30.
    const TonalPalette t(seed.h + 60.0 >= 360.0 ? seed.h - 300.0 : seed.h + 60.0, 26.0);
    const TonalPalette n(seed.h, 3.0);
    const TonalPalette nv(seed.h, 7.0);
    // Hue and chroma are fixed, so error colours do not vary with the seed.
    const TonalPalette e(30.0, 70.0);

    ColorScheme c;
    c.dark = dark;
    c.seed = seedColor;
    // Takes the light tone first, then the dark one. A colour and its "on" partner need tones far
    // apart to stay readable, as with primary at 40 against 100 in light and 80 against 20 in
    // dark.
    auto pick = [dark](const TonalPalette &pal, double light, double darkTone) {
        return pal.tone(dark ? darkTone : light);
    };
    c.primary = pick(p, 40, 80);
    c.onPrimary = pick(p, 100, 20);
    c.primaryContainer = pick(p, 90, 30);
    c.onPrimaryContainer = pick(p, 10, 90);
    c.secondary = pick(s, 40, 80);
    c.onSecondary = pick(s, 100, 20);
    c.secondaryContainer = pick(s, 90, 30);
    c.onSecondaryContainer = pick(s, 10, 90);
    c.tertiary = pick(t, 40, 80);
    c.onTertiary = pick(t, 100, 20);
    c.error = pick(e, 45, 75);
    c.onError = pick(e, 100, 20);
    c.errorContainer = pick(e, 90, 30);
    c.onErrorContainer = pick(e, 10, 90);
    c.background = pick(n, 98, 6);
    c.onBackground = pick(n, 10, 90);
    c.surface = pick(n, 98, 6);
    c.onSurface = pick(n, 10, 92);
    c.surfaceVariant = pick(nv, 90, 30);
    c.onSurfaceVariant = pick(nv, 30, 80);
    c.surfaceContainerLowest = pick(n, 100, 4);
    c.surfaceContainer = pick(n, 94, 12);
    c.surfaceContainerHigh = pick(n, 92, 17);
    c.outline = pick(nv, 50, 60);
    c.outlineVariant = pick(nv, 80, 30);
    c.inverseSurface = pick(n, 20, 90);
    c.inverseOnSurface = pick(n, 95, 20);
    return c;
}

} // namespace lumora
