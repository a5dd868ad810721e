#pragma once

#include <QColor>

namespace lumora {

// The colour roles of one brightness, generated from a single seed colour.
struct ColorScheme {
    bool dark = false;
    QColor seed;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainer, surfaceContainerHigh;
    QColor outline, outlineVariant;
    QColor inverseSurface, inverseOnSurface;

    // Primary palette at tone 40 (light) or 80 (dark), the rest by the same rule
    // over the secondary, tertiary, neutral and neutral-variant palettes.
    static ColorScheme fromSeed(const QColor &seed, bool dark);
};

} // namespace lumora
