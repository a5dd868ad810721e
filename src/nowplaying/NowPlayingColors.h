#pragma once

#include "playback/PlayerEvent.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

namespace lumora {

// The swatches of a cover that the player views tint themselves with; each
// is absent when the cover has no colour for that target.
struct CoverSwatches {
    std::optional<QColor> vibrant;
    std::optional<QColor> muted;
    std::optional<QColor> lightVibrant;
    bool operator==(const CoverSwatches &) const = default;
};

inline constexpr QRgb kDefaultBarTint = 0xFF013C6B;
inline constexpr QRgb kNoCoverGrey = 0xFF9E9E9E;

// The colour with its HSL lightness replaced; hue, saturation and alpha stay.
QColor colorWithLightness(const QColor &color, double lightness = 0.8);
// MD5 of the bytes as lowercase hex.
QString digestHex(const QByteArray &bytes);

// Muted, else vibrant, else the fallback.
QColor coverColourOf(const CoverSwatches &swatches, QColor fallback = QColor::fromRgba(kNoCoverGrey));
// The bar's tint: the cover colour (default blue without one) at lightness 0.32.
QColor barTintOf(const CoverSwatches &swatches);

// Whole seconds over whole seconds, rounded to 3 decimals; 0 below a 1 s duration.
double ringProgress(const PositionInfo &position);

} // namespace lumora
