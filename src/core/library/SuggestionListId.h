#pragma once

#include <QDate>
#include <QString>

namespace lumora {

// The daily suggestion-list id: "yyyy-MM-dd" of today, a blank and 9 random
// letters or digits. Returns `storedId` when it already begins with today's
// date and `force` is off; else a new id, which the caller gives its target,
// stores as `suggestionListId` and saves with the data-fetch settings.
QString refreshSuggestionListId(const QString &storedId, const QDate &today, bool force);

} // namespace lumora
