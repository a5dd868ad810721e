#pragma once

#include "app/CoverPalette.h"
#include "core/library/QueryParams.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <optional>

namespace lumora {

// The three colours an artist page is tinted with, taken from the artist's
// cover. Each is absent when there is no cover or no colour of the cover
// comes near a target.
struct CoverColorScheme {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> titleColor;
    std::optional<QColor> primaryColor;

    // Dark muted, light muted, dark vibrant, light vibrant, muted, vibrant.
    enum Target { darkMuted, lightMuted, darkVibrant, lightVibrant, muted, vibrant };
    static PaletteTarget target(Target which);

    // The page colours from a cover's swatches (most populous first): the
    // background from the first target found (dark: dark muted, dark
    // vibrant, muted, vibrant; light: the light ones first), the title and
    // accent from the first swatch.
    void applySwatches(bool dark, const QList<PaletteSwatch> &swatches);
    // Reads the file as a copy of about 112 px (a large cover costs
    // milliseconds, not the decoding of every pixel) and applies its swatches.
    // A missing or unreadable file, or a decode slower than `limit`, leaves
    // the colours absent.
    void loadFromCover(bool dark, const std::optional<QString> &coverFile,
                       std::chrono::milliseconds limit = std::chrono::seconds(15));

    // "backgroundColor", "titleColor", "primaryColor": the ARGB value as a
    // decimal text, or no value when absent.
    QueryParams toQueryParams() const;
    static CoverColorScheme fromQueryParams(const QueryParams &params);

    bool operator==(const CoverColorScheme &) const = default;
};

// The cover decoded at about `side` px on its longer side; null when unreadable.
QImage readCoverThumbnail(const QString &file, int side = 112);

// White or black, at the least opacity that still reads on `background`
// (a contrast of 3 to 1), as palette extractors give title texts.
QColor titleTextColourOn(const QColor &background);
// Whether `text` (its opacity included) keeps that contrast on `background`.
bool readsOn(const QColor &text, const QColor &background);

} // namespace lumora
