/*
 * Declares the gesture switches as a plain value that can be compared and converted to and from
 * JSON.
 */
#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

namespace lumora {

// "gesture_settings": every switch off by default.
struct GestureSettings {
    static constexpr const char *preferenceKey = "gesture_settings";

    bool doubleTapBarCover = false;
    bool doubleTapBarLyric = false;
    bool doubleTapNowPlayingList = false;
    bool preferTranslationLyricBar = false;

    // An empty object is valid and gives a value equal to a default-constructed one.
    static Result<GestureSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const GestureSettings &) const = default;
};

} // namespace lumora
