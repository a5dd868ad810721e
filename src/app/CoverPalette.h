#pragma once

#include "nowplaying/NowPlayingColors.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <optional>

namespace lumora {

// One colour of a cover with the number of pixels that fall into it.
struct PaletteSwatch {
    QColor colour;
    int population = 0;
};

// What a swatch is chosen for: ranges and aims of HSL saturation and
// lightness, and how much the aims and the population weigh.
struct PaletteTarget {
    double minSaturation = 0, targetSaturation = 0.5, maxSaturation = 1;
    double minLightness = 0, targetLightness = 0.5, maxLightness = 1;
    double saturationWeight = 0.24, lightnessWeight = 0.52, populationWeight = 0.24;

    static PaletteTarget vibrant();      // saturation >= 0.35 aiming at 1, lightness 0.3-0.7
    static PaletteTarget muted();        // saturation <= 0.4 aiming at 0.3, lightness 0.3-0.7
    static PaletteTarget lightVibrant(); // saturation >= 0.35 aiming at 1, lightness >= 0.55 aiming at 0.74
};

// The app's palette extractor. The cover is reduced to about 112 px on its
// longer side and its colours grouped into at most `maxColours` swatches.
QList<PaletteSwatch> extractPaletteSwatches(const QImage &cover, int maxColours = 16);
// The best swatch per target; a swatch serves one target at most, in target order.
QList<std::optional<QColor>> pickSwatches(const QList<PaletteSwatch> &swatches, const QList<PaletteTarget> &targets);
// Vibrant, muted and light vibrant of a cover, as the player views use them.
CoverSwatches coverSwatchesOf(const QImage &cover);

} // namespace lumora
