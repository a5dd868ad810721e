/*
 * Declares the replay gain options as a plain value with conversions to and from JSON.
 */
#pragma once

#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QJsonObject>

namespace lumora {

// "replay_gain_settings"; group and key defaults agree.
struct ReplayGainSettings {
    static constexpr const char *preferenceKey = "replay_gain_settings";

    bool enable = false;
    bool preferAlbumGain = true;
    double preAmplification = 0.0;

    static Result<ReplayGainSettings> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // Compares preAmplification exactly, without a tolerance, so the smallest difference makes two
    // records unequal.
    bool operator==(const ReplayGainSettings &) const = default;
};

} // namespace lumora
