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
    t.saturationWeight = 0.24;
    t.lightnessWeight = 0.52;
    t.populationWeight = 0.24;
    return t;
}

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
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
    if (contrast(text, background) < wanted)
        return -1;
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

std::optional<QColor> colourParam(const QueryParams &params, const char *key)
{
    const std::optional<QString> text = queryParam(params, QString::fromLatin1(key));
    if (!text || text->isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 argb = text->toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(argb);
}

std::optional<QString> colourText(const std::optional<QColor> &c)
{
    if (!c)
        return std::nullopt;
    return QString::number(c->rgba());
}

} // namespace

PaletteTarget CoverColorScheme::target(Target which)
{
    switch (which) {
    case darkMuted: return makeTarget(0, 0.26, 0.45, 0, 0.3, 0.4);
    case lightMuted: return makeTarget(0.55, 0.74, 1, 0, 0.3, 0.4);
    case darkVibrant: return makeTarget(0, 0.26, 0.45, 0.35, 1.0, 1);
    case lightVibrant: return makeTarget(0.55, 0.74, 1, 0.35, 1.0, 1);
    case muted: return makeTarget(0.3, 0.5, 0.7, 0, 0.3, 0.4);
    case vibrant: return makeTarget(0.3, 0.5, 0.7, 0.35, 1.0, 1);
    }
    return {};
}

void CoverColorScheme::applySwatches(bool dark, const QList<PaletteSwatch> &swatches)
{
    if (swatches.isEmpty())
        return;
    const QList<Target> order = dark ? QList<Target>{darkMuted, darkVibrant, muted, vibrant}
                                     : QList<Target>{lightMuted, lightVibrant, muted, vibrant};
    for (Target t : order) {
        // Each target on its own: a swatch may serve any of them.
        const std::optional<QColor> found = pickSwatches(swatches, {target(t)}).value(0);
        if (!found)
            continue;
        backgroundColor = *found;
        primaryColor = swatches.first().colour;
        titleColor = titleTextColourOn(swatches.first().colour);
        return;
    }
}

QImage readCoverThumbnail(const QString &file, int side)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

void CoverColorScheme::loadFromCover(bool dark, const std::optional<QString> &coverFile,
                                     std::chrono::milliseconds limit)
{
    if (!coverFile || coverFile->isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    const QImage image = readCoverThumbnail(*coverFile);
    if (image.isNull() || clock.elapsed() > limit.count())
        return;
    applySwatches(dark, extractPaletteSwatches(image, 16));
}

QueryParams CoverColorScheme::toQueryParams() const
{
    return QueryParams{{QStringLiteral("backgroundColor"), colourText(backgroundColor)},
                       {QStringLiteral("titleColor"), colourText(titleColor)},
                       {QStringLiteral("primaryColor"), colourText(primaryColor)}};
}

CoverColorScheme CoverColorScheme::fromQueryParams(const QueryParams &params)
{
    CoverColorScheme s;
    s.backgroundColor = colourParam(params, "backgroundColor");
    s.titleColor = colourParam(params, "titleColor");
    s.primaryColor = colourParam(params, "primaryColor");
    return s;
}

bool readsOn(const QColor &text, const QColor &background)
{
    const QColor opaque(background.red(), background.green(), background.blue());
    return contrast(over(QColor(text.red(), text.green(), text.blue()), text.alphaF(), opaque), opaque) >= 2.95;
}

QColor titleTextColourOn(const QColor &background)
{
    const QColor opaque = QColor(background.red(), background.green(), background.blue());
    constexpr double kTitleContrast = 3.0;
    const int white = minimumAlpha(Qt::white, opaque, kTitleContrast);
    if (white >= 0)
        return QColor(255, 255, 255, white);
    const int black = minimumAlpha(Qt::black, opaque, kTitleContrast);
    return QColor(0, 0, 0, black >= 0 ? black : 255);
}

} // namespace lumora
