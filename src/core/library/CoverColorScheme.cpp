/*
 * Carries three colours through text parameters and back, each on its own, so an unreadable one
 * leaves the others intact.
 */
#include "core/library/CoverColorScheme.h"

namespace lumora {

namespace {

// Opaque black, 0xFF000000, becomes "4278190080".
std::optional<QString> text(const std::optional<quint32> &c)
{
    return c ? std::optional<QString>(QString::number(*c)) : std::nullopt;
}

std::optional<quint32> colour(const std::optional<QString> &t)
{
    if (!t)
        return std::nullopt;
    bool ok = false;
    // Read as unsigned because opaque colours exceed the range of int. Text that is no number, or
    // is above 4294967295, clears ok and gives no colour.
    const quint32 v = t->toUInt(&ok);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

} // namespace

QueryParams CoverColorScheme::toQueryParams() const
{
    return QueryParams{{QStringLiteral("backgroundColor"), text(backgroundColor)},
                       {QStringLiteral("titleColor"), text(titleColor)},
                       {QStringLiteral("primaryColor"), text(primaryColor)}};
}

CoverColorScheme CoverColorScheme::fromQueryParams(const QueryParams &params)
{
    return CoverColorScheme{colour(queryParam(params, QStringLiteral("backgroundColor"))),
                            colour(queryParam(params, QStringLiteral("titleColor"))),
                            colour(queryParam(params, QStringLiteral("primaryColor")))};
}

} // namespace lumora
