/*
 * Holds a window's size and position as four independent optionals, so a missing value stays
 * distinct from 0, which is a real coordinate.
 */
#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace lumora {

// The main window's saved frame ("window_frame_settings"); unset by default.
struct WindowFrameSettings {
    static constexpr const char *preferenceKey = "window_frame_settings";

    // The type does not tie the four together: a width can be set without a height.
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> x;
    std::optional<double> y;

    static Result<WindowFrameSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const WindowFrameSettings &) const = default;
};

} // namespace lumora
