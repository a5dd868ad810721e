#pragma once

#include "core/settings/OrderedJson.h"

#include <QJsonObject>
#include <QString>

namespace lumora {

// The page a play queue was started from (shown by the player, saved with the queue).
struct PageInfo {
    QString type;
    QString pageTitle;
    QString pageSubTitle;
    QString id;

    // "type", "pageTitle", "pageSubTitle", "id" in this order (converts to
    // QJsonObject where the order does not matter, e.g. route parameters).
    OrderedJson toJson() const;
    // Each missing or non-text key reads as the empty text.
    static PageInfo fromJson(const QJsonObject &json);

    bool operator==(const PageInfo &) const = default;
};

} // namespace lumora
