/*
 * Reads a cover at reduced size, extracts its main colours and derives background, primary and
 * title colours from them. loadCoverColors() loads the image against a time limit, then
 * applyCoverSwatches() tries its targets in turn and writes the first match into the scheme.
 * Without a file, a readable image, enough time or a matching swatch, the scheme keeps the values
 * it came with. The contrast helpers at the top serve both the choice of the title colour and
 * readsOn().
 */
#include "app/CoverColorScheme.h"

#include <QElapsedTimer>
#include <QImageReader>

#include <cmath>

namespace lumora {

namespace {

PaletteTarget makeTarget(double minL, double targetL, double maxL, double minS, double targetS, double maxS)
{
    PaletteTarget t;
    t.minLightness = minL;
    t.targetLightness = targetL;
    t.maxLightness = maxL;
    t.minSaturation = minS;
    t.targetSaturation = targetS;
    t.maxSaturation = maxS;
    // The weights add up to 1 and are the same for all targets, with lightness counting for more
    // than the other two together.
    t.saturationWeight = 0.24;
    t.lightnessWeight = 0.52;
    t.populationWeight = 0.24;
    return t;
}

double luminance(const QColor &c)
{
    // Undoes the sRGB curve, since the weighted sum only gives a luminance for linear channels.
    // The result runs from 0 for black to 1 for white, and alpha is ignored.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    // The added 0.05 keeps the divisor above zero. White against black gives 1.05 / 0.05 = 21,
    // equal colours give 1, and the order of the arguments does not matter.
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

QColor over(const QColor &top, double alpha, const QColor &bottom)
{
    return QColor::fromRgbF(float(top.redF() * alpha + bottom.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + bottom.blueF() * (1 - alpha)));
}

// The least alpha of `text` over `background` that reaches the contrast, or -1.
int minimumAlpha(const QColor &text, const QColor &background, double wanted)
{
    // If even opaque text falls short, no alpha can help, and the search below could not rely on
    // 255 being good enough.
    if (contrast(text, background) < wanted)
        return -1;
    // Binary search in which hi always reaches the wanted contrast. It needs contrast that does
    // not fall as alpha rises, which holds for the white and black text passed in here.
    int lo = 0, hi = 255;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (contrast(over(text, mid / 255.0, background), background) >= wanted)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

PaletteTarget coverColorTarget(CoverColorTarget which)
{
    switch (which) {
    // The ranges overlap: muted reaches up to saturation 0.4 while vibrant starts at 0.35, and the
    // middle lightness of 0.3 to 0.7 cuts into both dark and light.
    case CoverColorTarget::darkMuted: return makeTarget(0, 0.26, 0.45, 0, 0.3, 0.4);
    case CoverColorTarget::lightMuted: return makeTarget(0.55, 0.74, 1, 0, 0.3, 0.4);
    case CoverColorTarget::darkVibrant: return makeTarget(0, 0.26, 0.45, 0.35, 1.0, 1);
    case CoverColorTarget::lightVibrant: return makeTarget(0.55, 0.74, 1, 0.35, 1.0, 1);
    case CoverColorTarget::muted: return makeTarget(0.3, 0.5, 0.7, 0, 0.3, 0.4);
    case CoverColorTarget::vibrant: return makeTarget(0.3, 0.5, 0.7, 0.35, 1.0, 1);
    }
    return {};
}

void applyCoverSwatches(CoverColorScheme &scheme, bool dark, const QList<PaletteSwatch> &swatches)
{
    if (swatches.isEmpty())
        return;
    using T = CoverColorTarget;
    // Targets for the wanted brightness come before the general ones, and muted comes before
    // vibrant within each pair.
    const QList<T> order = dark ? QList<T>{T::darkMuted, T::darkVibrant, T::muted, T::vibrant}
                                : QList<T>{T::lightMuted, T::lightVibrant, T::muted, T::vibrant};
    for (T t : order) {
        // Each target on its own: a swatch may serve any of them.
        const std::optional<QColor> found = pickSwatches(swatches, {coverColorTarget(t)}).value(0);
        if (!found)
            continue;
        scheme.backgroundColor = found->rgba();
        // Only the background comes from the swatch found. The primary colour is the first swatch
        // of the list, and the title colour is worked out against that.
        scheme.primaryColor = swatches.first().colour.rgba();
        scheme.titleColor = titleTextColourOn(swatches.first().colour).rgba();
        return;
    }
}

QImage readCoverThumbnail(const QString &file, int side)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Shrinks during the read and keeps the proportions: with a side of 100, an image of 1000 by
    // 500 is read as 100 by 50. Smaller images are not enlarged, and one whose size is not known
    // in advance is read in full.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

void loadCoverColors(CoverColorScheme &scheme, bool dark, const std::optional<QString> &coverFile,
                     std::chrono::milliseconds limit)
{
    if (!coverFile || coverFile->isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    const QImage image = readCoverThumbnail(*coverFile);
    // The limit does not interrupt a slow read; it only discards the result afterwards. The
    // extraction that follows is not timed.
    if (image.isNull() || clock.elapsed() > limit.count())
        return;
    applyCoverSwatches(scheme, dark, extractPaletteSwatches(image, 16));
}

bool readsOn(const QColor &text, const QColor &background)
{
    const QColor opaque(background.red(), background.green(), background.blue());
    // Translucent text is judged by the colour it has once blended with the background. The limit
    // sits just below the 3.0 used by titleTextColourOn(), which leaves room for rounding.
    return contrast(over(QColor(text.red(), text.green(), text.blue()), text.alphaF(), opaque), opaque) >= 2.95;
}

QColor titleTextColourOn(const QColor &background)
{
    const QColor opaque = QColor(background.red(), background.green(), background.blue());
    constexpr double kTitleContrast = 3.0;
    // White is preferred and is made only as opaque as needed: on pure black an alpha of about 90
    // is enough. It fails once the background's luminance exceeds 0.30, and there black reaches
    // the contrast.
    const int white = minimumAlpha(Qt::white, opaque, kTitleContrast);
    if (white >= 0)
        return QColor(255, 255, 255, white);
    const int black = minimumAlpha(Qt::black, opaque, kTitleContrast);
    return QColor(0, 0, 0, black >= 0 ? black : 255);
}

} // namespace lumora
