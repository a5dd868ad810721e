#pragma once

#include "app/CoverPalette.h"
#include "core/library/CoverColorScheme.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <optional>

namespace lumora {

// The palette targets an artist page's colours are chosen from.
enum class CoverColorTarget { darkMuted, lightMuted, darkVibrant, lightVibrant, muted, vibrant };
PaletteTarget coverColorTarget(CoverColorTarget which);

// The page colours from a cover's swatches (most populous first): the
// background from the first target found (dark: dark muted, dark vibrant,
// muted, vibrant; light: the light ones first), the title and accent from
// the first swatch. Nothing found leaves the scheme as it is.
void applyCoverSwatches(CoverColorScheme &scheme, bool dark, const QList<PaletteSwatch> &swatches);
// Reads the file as a copy of about 112 px (a large cover costs
// milliseconds, not the decoding of every pixel) and applies its swatches.
// A missing or unreadable file, or a decode slower than `limit`, leaves the
// colours absent.
void loadCoverColors(CoverColorScheme &scheme, bool dark, const std::optional<QString> &coverFile,
                     std::chrono::milliseconds limit = std::chrono::seconds(15));

inline std::optional<QColor> colorOf(const std::optional<quint32> &argb)
{
    return argb ? std::optional<QColor>(QColor::fromRgba(*argb)) : std::nullopt;
}

// The cover decoded at about `side` px on its longer side; null when unreadable.
QImage readCoverThumbnail(const QString &file, int side = 112);

// White or black, at the least opacity that still reads on `background`
// (a contrast of 3 to 1), as palette extractors give title texts.
QColor titleTextColourOn(const QColor &background);
// Whether `text` (its opacity included) keeps that contrast on `background`.
bool readsOn(const QColor &text, const QColor &background);

} // namespace lumora
