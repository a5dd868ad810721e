/*
 * Turns a cover into a few representative colours and chooses among them by HSL targets. A reduced
 * copy of the image is counted into a histogram of coarse colours, median cut groups that
 * histogram into boxes, and each box becomes one swatch with its averaged colour and pixel count.
 * The picking step then scores the swatches against the targets in turn and leaves a gap where
 * none qualifies. Nothing is kept between calls.
 */
#include "app/CoverPalette.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <cmath>

namespace lumora {

PaletteTarget PaletteTarget::vibrant()
{
    PaletteTarget t;
    t.minSaturation = 0.35;
    t.targetSaturation = 1;
    t.minLightness = 0.3;
    t.maxLightness = 0.7;
    return t;
}

PaletteTarget PaletteTarget::muted()
{
    PaletteTarget t;
    t.maxSaturation = 0.4;
    t.targetSaturation = 0.3;
    t.minLightness = 0.3;
    t.maxLightness = 0.7;
    return t;
}

PaletteTarget PaletteTarget::lightVibrant()
{
    PaletteTarget t;
    t.minSaturation = 0.35;
    t.targetSaturation = 1;
    t.minLightness = 0.55;
    t.targetLightness = 0.74;
    return t;
}

namespace {
// The two lists run in parallel: counts[i] belongs to colours[i], so both must change together.
struct Box {
    QList<QRgb> colours; // distinct quantised colours with their counts in `counts`
    QList<int> counts;
    int population() const
    {
        int n = 0;
        for (int c : counts)
            n += c;
        return n;
    }
    // The channel with the widest range, and that range.
    std::pair<int, int> widest() const
    {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (QRgb c : colours) {
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        }
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (hi[i] - lo[i] > hi[best] - lo[best])
                best = i;
        return {best, hi[best] - lo[best]};
    }
};

int channel(QRgb c, int i)
{
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
}
} // namespace

QList<PaletteSwatch> extractPaletteSwatches(const QImage &cover, int maxColours)
{
    if (cover.isNull())
        return {};
    // The pixel loop reads each line as QRgb values, which requires a 32-bit ARGB format. Fast
    // scaling samples existing pixels instead of blending neighbours into colours the cover lacks.
    const QImage small = cover.scaled(112, 112, Qt::KeepAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    // Five bits per channel, as palette extractors usually quantise.
    QHash<QRgb, int> histogram;
    for (int y = 0; y < small.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) < 128)
                continue;
            // Masking with 0xF8 clears the low three bits: 250 and 255 both become 248, so
            // near-identical shades share one entry.
            const QRgb q = qRgb(qRed(c) & 0xF8, qGreen(c) & 0xF8, qBlue(c) & 0xF8);
            ++histogram[q];
        }
    }
    if (histogram.isEmpty())
        return {};
    // Median cut: split the box with the widest channel until there are enough.
    QList<Box> boxes(1);
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it) {
        boxes[0].colours << it.key();
        boxes[0].counts << it.value();
    }
    while (boxes.size() < maxColours) {
        int pick = -1, range = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            const auto [ch, r] = boxes[i].widest();
            Q_UNUSED(ch);
            // A box with one colour cannot be split. Once no other kind is left the loop stops
            // early, so at the default limit a cover with three distinct quantised colours yields
            // three swatches.
            if (boxes[i].colours.size() > 1 && r > range) {
                pick = i;
                range = r;
            }
        }
        if (pick < 0)
            break;
        Box box = boxes.takeAt(pick);
        const int ch = box.widest().first;
        QList<int> order(box.colours.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return channel(box.colours[a], ch) < channel(box.colours[b], ch); });
        const int half = box.population() / 2;
        Box a, b;
        int seen = 0;
        // Colours go to a, in channel order, until it holds half the pixels; the last one goes to
        // b, so neither side ends up empty. Counts 6, 2, 2 give half = 5: the first colour fills
        // a, the other two form b.
        for (int i : order) {
            Box &into = (seen < half || a.colours.isEmpty()) && i != order.last() ? a : b;
            into.colours << box.colours[i];
            into.counts << box.counts[i];
            seen += box.counts[i];
        }
        if (b.colours.isEmpty()) {
            b.colours << a.colours.takeLast();
            b.counts << a.counts.takeLast();
        }
        boxes << a << b;
    }
    QList<PaletteSwatch> out;
    for (const Box &box : boxes) {
        double r = 0, g = 0, bl = 0;
        const int n = box.population();
        // Each colour weighs by its pixels: red 8 three times and red 16 once average to 40 / 4 =
        // 10. Fractions are cut off.
        for (int i = 0; i < box.colours.size(); ++i) {
            r += qRed(box.colours[i]) * double(box.counts[i]);
            g += qGreen(box.colours[i]) * double(box.counts[i]);
            bl += qBlue(box.colours[i]) * double(box.counts[i]);
        }
        out << PaletteSwatch{QColor(int(r / n), int(g / n), int(bl / n)), n};
    }
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.population > b.population; });
    return out;
}

QList<std::optional<QColor>> pickSwatches(const QList<PaletteSwatch> &swatches, const QList<PaletteTarget> &targets)
{
    // Starting at 1 keeps the division in the score valid even when there is no population above
    // 0.
    int maxPopulation = 1;
    for (const PaletteSwatch &s : swatches)
        maxPopulation = std::max(maxPopulation, s.population);
    QList<bool> used(swatches.size(), false);
    QList<std::optional<QColor>> out;
    for (const PaletteTarget &t : targets) {
        int best = -1;
        double bestScore = -1;
        for (int i = 0; i < swatches.size(); ++i) {
            if (used[i])
                continue;
            const QColor hsl = swatches[i].colour.toHsl();
            const double s = hsl.hslSaturationF(), l = hsl.lightnessF();
            if (s < t.minSaturation || s > t.maxSaturation || l < t.minLightness || l > t.maxLightness)
                continue;
            // With the default weights, saturation 0.9, lightness 0.5 and half the top population
            // score 0.216 + 0.52 + 0.12 = 0.856 against vibrant(). A swatch that meets both aims
            // and has the top population scores 1.
            const double score = t.saturationWeight * (1 - std::abs(s - t.targetSaturation)) +
                                 t.lightnessWeight * (1 - std::abs(l - t.targetLightness)) +
                                 t.populationWeight * double(swatches[i].population) / maxPopulation;
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best >= 0) {
            used[best] = true;
            out << swatches[best].colour;
        } else {
            // The gap keeps the output aligned with the targets, which coverSwatchesOf relies on
            // when it indexes the picks.
            out << std::nullopt;
        }
    }
    return out;
}

CoverSwatches coverSwatchesOf(const QImage &cover)
{
    // A null cover gives no swatches but still three empty picks. Vibrant comes first, so it can
    // take a swatch that light vibrant would also accept.
    const QList<std::optional<QColor>> picked =
        pickSwatches(extractPaletteSwatches(cover),
                     {PaletteTarget::vibrant(), PaletteTarget::lightVibrant(), PaletteTarget::muted()});
    CoverSwatches out;
    out.vibrant = picked[0];
    out.lightVibrant = picked[1];
    out.muted = picked[2];
    return out;
}

} // namespace lumora
