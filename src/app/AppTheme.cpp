/*
 * Derives the app's look from a seed colour: the build functions at the end produce a theme value,
 * and its methods turn that into single colours, a Qt palette and a style sheet. Palette and sheet
 * draw on the same colour scheme, so widgets painted by either one match. The frosted variant,
 * which is built only as a dark theme, swaps many solid surfaces for translucent white in the
 * sheet and the colour helpers. The palette does not look at the frosted flag directly.
 */
#include "app/AppTheme.h"

namespace lumora {

ThemeMode themeModeFromSettings(ThemeType type)
{
    return themeModeFor(type);
}

// The system accent wins only when the user has set no primary colour and the accent is valid. In
// all other cases the colour comes from value; settingsPrimary is tested just for its presence.
QColor seedColorFor(const std::optional<quint32> &settingsPrimary, const std::optional<QColor> &systemAccent,
                    const AppThemeValue &value)
{
    if (!settingsPrimary && systemAccent && systemAccent->isValid())
        return *systemAccent;
    // The number is read as alpha, red, green, blue, so its top byte must be FF for an opaque
    // seed.
    return QColor::fromRgba(value.primaryColor);
}

// The list is fixed at compile time for each platform, and Qt tries the families in order. Each
// list includes a family with Chinese glyphs, which the app's texts need.
QStringList fontFallbackFamilies()
{
#if defined(Q_OS_WIN)
    return {QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("PingFang SC"), QStringLiteral("Heiti SC")};
#else
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC"), QStringLiteral("DejaVu Sans")};
#endif
}

// Replaces the families and the size but keeps the font's other traits, such as weight and
// italics. The size is in pixels, like the sizes in the style sheet, so the two stay in step.
QFont applyFontFallback(QFont font)
{
    font.setFamilies(fontFallbackFamilies());
    font.setPixelSize(14);
    return font;
}

// Alpha is written on the same 0 to 255 scale as the other channels, so white at alpha 160 becomes
// "rgba(255,255,255,160)".
QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QColor AppTheme::cardColor() const
{
    // The leading byte is the alpha: 0x14 is 20 of 255, about 8 percent white, so the backdrop
    // shows through the card.
    if (frosted)
        return QColor::fromRgba(0x14FFFFFF);
    return isDark() ? scheme.surfaceContainer : scheme.surfaceContainerLowest;
}

QColor AppTheme::dividerColor() const
{
    // Here the alpha is 0x1F, or 31 of 255, about 12 percent, which keeps a divider visible on top
    // of a frosted card.
    return frosted ? QColor::fromRgba(0x1FFFFFFF) : scheme.outlineVariant;
}

QColor AppTheme::highlightColor() const
{
    // Roughly 10 percent white on dark themes or black on light ones (0x1A is 26 of 255), so one
    // overlay works on whatever surface lies under it.
    return isDark() ? QColor::fromRgba(0x1AFFFFFF) : QColor::fromRgba(0x1A000000);
}

QPalette AppTheme::palette() const
{
    const ColorScheme &s = scheme;
    QPalette p;
    p.setColor(QPalette::Window, s.background);
    p.setColor(QPalette::WindowText, s.onBackground);
    p.setColor(QPalette::Base, isDark() ? s.surfaceContainerHigh : s.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainer);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.inverseOnSurface);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Light, s.surfaceContainerLowest);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 60));
    // The two-argument setColor above writes every colour group, disabled included. These
    // overrides must therefore come last, or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, s.onSurfaceVariant);
    return p;
}

// Fills a template with colours in three steps: choose those that depend on the frosted flag,
// write the rules with named placeholders, then replace each placeholder. A new placeholder needs
// its own replace call below, or its raw name stays in the sheet.
QString AppTheme::styleSheet() const
{
    const ColorScheme &s = scheme;
    const QColor field = frosted ? QColor::fromRgba(0x1AFFFFFF) : (isDark() ? s.surfaceContainerHigh : s.surfaceContainer);
    const QColor tonal = frosted ? QColor::fromRgba(0x24FFFFFF) : s.secondaryContainer;
    const QColor onTonal = frosted ? QColor(Qt::white) : s.onSecondaryContainer;
    // Frosted themes use the container pair for filled buttons. Background and text colour must be
    // switched together to keep their contrast.
    const QColor primaryButton = frosted ? s.primaryContainer : s.primary;
    const QColor onPrimaryButton = frosted ? s.onPrimaryContainer : s.onPrimary;
    // Widgets opt into a look through the dynamic properties surface, role, variant and selected.
    // Qt does not re-evaluate such selectors by itself when a property changes later, so the
    // widget has to be polished again for the new rule to show.
    QString css = QStringLiteral(R"(
* { color: %TEXT%; }
QWidget[surface="page"] { background: %PAGEBG%; }
QWidget[surface="transparent"] { background: transparent; }
QFrame[surface="card"] { background: %CARD%; border-radius: 8px; border: none; }
QFrame[surface="dialog"] { background: %DIALOG%; border-radius: 16px; border: none; }
QFrame[role="divider"] { background: %DIVIDER%; border: none; max-height: 1px; min-height: 1px; }
QLabel { background: transparent; }
QLabel[role="display"] { font-size: 28px; font-weight: 700; }
QLabel[role="title"] { font-size: 20px; font-weight: 700; }
QLabel[role="subtitle"] { font-size: 16px; font-weight: 600; }
QLabel[role="muted"] { color: %MUTED%; font-size: 13px; }
QLabel[role="error"] { color: %ERROR%; font-size: 12px; }
QLabel[role="icon"] { font-family: "Material Icons"; color: %TEXT%; }
QLabel[role="accentIcon"] { font-family: "Material Icons"; color: %PRIMARY_TEXT%; }
QPushButton { border: none; border-radius: 8px; padding: 10px 18px; background: %TONAL%; color: %ONTONAL%; font-weight: 600; }
QPushButton:hover { background: %TONAL_HOVER%; }
QPushButton:disabled { color: %MUTED%; background: %FIELD%; }
QPushButton[variant="filled"] { background: %PRIMARY%; color: %ONPRIMARY%; }
QPushButton[variant="filled"]:hover { background: %PRIMARY_HOVER%; }
QPushButton[variant="filled"]:disabled { background: %FIELD%; color: %MUTED%; }
QPushButton[variant="primarySoft"] { background: %PRIMARY_SOFT%; border-radius: 8px; font-weight: 400; }
QPushButton[variant="primarySoft"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="text"] { background: transparent; color: %PRIMARY_TEXT%; padding: 4px 6px; }
QPushButton[variant="text"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="row"] { background: transparent; border-radius: 8px; padding: 0; text-align: left; font-weight: 400; }
QPushButton[variant="row"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="tile"] { background: transparent; border-radius: 8px; padding: 0; font-weight: 400; }
QPushButton[variant="tile"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="icon"] { background: transparent; font-family: "Material Icons"; font-size: 22px; padding: 6px; border-radius: 18px; font-weight: 400; }
QPushButton[variant="icon"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="search"] { background: %FIELD%; color: %MUTED%; border-radius: 20px; text-align: left; padding: 10px 16px; font-weight: 400; }
QPushButton[variant="navItem"] { background: transparent; border-radius: 10px; padding: 0; font-weight: 400; }
QPushButton[variant="navItem"][selected="true"] { background: %HIGHLIGHT%; }
QPushButton[variant="navItem"]:hover { background: %HIGHLIGHT%; }
QPushButton[variant="tab"] { background: transparent; border-radius: 18px; font-family: "Material Icons"; font-size: 24px; padding: 6px 18px; color: %MUTED%; font-weight: 400; }
QPushButton[variant="tab"][selected="true"] { background: %HIGHLIGHT%; color: %PRIMARY_TEXT%; }
QLineEdit { background: %FIELD%; border: 1px solid transparent; border-radius: 8px; padding: 9px 10px; selection-background-color: %PRIMARY%; selection-color: %ONPRIMARY%; }
QLineEdit:focus { border: 1px solid %PRIMARY_TEXT%; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: %DIVIDER%; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolTip { background: %INVSURF%; color: %INVTEXT%; border: none; border-radius: 6px; padding: 4px 8px; }
QProgressBar { background: %FIELD%; border: none; border-radius: 3px; max-height: 6px; }
QProgressBar::chunk { background: %PRIMARY_TEXT%; border-radius: 3px; }
)");
    const QColor primaryText = isDark() ? s.primary : s.primary;
    // Each name is closed by a percent sign on both sides, so replacing %PRIMARY% leaves
    // %PRIMARY_TEXT% and %ONPRIMARY% alone. The inserted colours contain no percent sign, so one
    // replacement cannot create a match for another.
    css.replace(QStringLiteral("%TEXT%"), cssColor(frosted ? QColor(Qt::white) : s.onSurface));
    // A frosted page paints no background of its own, which lets whatever lies behind it show.
    css.replace(QStringLiteral("%PAGEBG%"), frosted ? QStringLiteral("transparent") : cssColor(s.background));
    css.replace(QStringLiteral("%CARD%"), cssColor(cardColor()));
    css.replace(QStringLiteral("%DIALOG%"), cssColor(frosted ? QColor(0x24, 0x2a, 0x33) : s.surfaceContainerHigh));
    css.replace(QStringLiteral("%DIVIDER%"), cssColor(dividerColor()));
    css.replace(QStringLiteral("%MUTED%"), cssColor(frosted ? QColor(255, 255, 255, 160) : s.onSurfaceVariant));
    css.replace(QStringLiteral("%ERROR%"), cssColor(s.error));
    css.replace(QStringLiteral("%PRIMARY_TEXT%"), cssColor(frosted ? s.primary : primaryText));
    // Based on the button's own colour rather than the scheme's primary, so the hover shade also
    // fits the frosted variant. A factor of 112 means 12 percent brighter.
    css.replace(QStringLiteral("%PRIMARY_HOVER%"), cssColor(primaryButton.lighter(112)));
    css.replace(QStringLiteral("%PRIMARY%"), cssColor(primaryButton));
    QColor primarySoft = s.primary;
    // Works on a copy, so the scheme keeps its opaque primary; an alpha of 0.2 is written to the
    // sheet as 51.
    primarySoft.setAlphaF(0.2f);
    css.replace(QStringLiteral("%PRIMARY_SOFT%"), cssColor(primarySoft));
    css.replace(QStringLiteral("%ONPRIMARY%"), cssColor(onPrimaryButton));
    // Hover moves away from the theme's base: brighter on dark, slightly darker on light. A tonal
    // colour with brightness 200 goes to 250 on a dark theme and to about 189 on a light one.
    css.replace(QStringLiteral("%TONAL_HOVER%"), cssColor(isDark() ? tonal.lighter(125) : tonal.darker(106)));
    css.replace(QStringLiteral("%TONAL%"), cssColor(tonal));
    css.replace(QStringLiteral("%ONTONAL%"), cssColor(onTonal));
    css.replace(QStringLiteral("%FIELD%"), cssColor(field));
    css.replace(QStringLiteral("%HIGHLIGHT%"), cssColor(highlightColor()));
    css.replace(QStringLiteral("%INVSURF%"), cssColor(s.inverseSurface));
    css.replace(QStringLiteral("%INVTEXT%"), cssColor(s.inverseOnSurface));
    return css;
}

namespace {
// Shared by both builders. The background must be set after the scheme is generated, because that
// assignment replaces the whole scheme. It does not depend on the seed, so a new accent colour
// leaves the page background as it was.
AppTheme build(const QColor &seed, bool dark, bool frosted)
{
    AppTheme t;
    t.scheme = ColorScheme::fromSeed(seed, dark);
    // The fixed background slot; the page background takes the same colour.
    t.scheme.background = QColor::fromRgba(dark ? kDarkBackground : kLightBackground);
    t.frosted = frosted;
    return t;
}
} // namespace

// A light theme is never frosted, so the frosted branches above can assume white text on a dark
// backdrop.
AppTheme buildLightTheme(const QColor &seed) { return build(seed, false, false); }
AppTheme buildDarkTheme(const QColor &seed, bool frosted) { return build(seed, true, frosted); }

} // namespace lumora
