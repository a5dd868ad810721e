#include "nowplaying/NowPlayingColors.h"

#include <QCryptographicHash>

#include <cmath>

namespace lumora {

QColor colorWithLightness(const QColor &color, double lightness)
{
    const QColor hsl = color.toHsl();
    // An achromatic colour reports hue -1; any hue gives the same grey.
    const double hue = std::max(0.0, double(hsl.hslHueF()));
    // Back in RGB form so that equal colours compare equal whatever made them.
    return QColor::fromHslF(float(hue), hsl.hslSaturationF(), float(std::clamp(lightness, 0.0, 1.0)),
                            color.alphaF())
        .toRgb();
}

QString digestHex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QColor coverColourOf(const CoverSwatches &swatches, QColor fallback)
{
    if (swatches.muted)
        return *swatches.muted;
    if (swatches.vibrant)
        return *swatches.vibrant;
    return fallback;
}

QColor barTintOf(const CoverSwatches &swatches)
{
    return colorWithLightness(coverColourOf(swatches, QColor::fromRgba(kDefaultBarTint)), 0.32);
}

double ringProgress(const PositionInfo &position)
{
    const qint64 duration = position.duration.count() / 1000;
    if (duration < 1)
        return 0;
    const qint64 seconds = position.position.count() / 1000;
    const double ratio = std::clamp(double(seconds) / double(duration), 0.0, 1.0);
    return std::round(ratio * 1000.0) / 1000.0;
}

} // namespace lumora
