#pragma once

#include "core/library/PageInfo.h"

#include <QString>

#include <optional>

namespace lumora {

// What reopening the play queue's source list comes to.
struct QueueSourceTarget {
    std::optional<PageInfo> page; // the list to open
    QString toast;                // else why it cannot be opened
};

// The list the queue was started from, unless the queue has none or is a
// day's suggestion list that a newer one (the next day, a pull) has replaced.
QueueSourceTarget queueSourceTarget(const std::optional<PageInfo> &queuePage,
                                    const std::optional<QString> &suggestionListId);

} // namespace lumora
