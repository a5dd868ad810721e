#pragma once

#include "core/library/QueryParams.h"

#include <QtGlobal>

#include <optional>

namespace lumora {

// Colours taken from a cover, passed to the artist-info page with the
// artist's parameters. Each colour is a 32-bit ARGB value.
struct CoverColorScheme {
    std::optional<quint32> backgroundColor;
    std::optional<quint32> titleColor;
    std::optional<quint32> primaryColor;

    // "backgroundColor", "titleColor", "primaryColor": decimal text or null.
    QueryParams toQueryParams() const;
    static CoverColorScheme fromQueryParams(const QueryParams &params);

    bool operator==(const CoverColorScheme &other) const = default;
};

} // namespace lumora
