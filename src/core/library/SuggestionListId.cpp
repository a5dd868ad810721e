/*
 * Keeps the suggestion-list id while its date prefix matches the given day, and otherwise builds a
 * new one.
 */
#include "core/library/SuggestionListId.h"

#include "core/Helpers.h"

namespace lumora {

QString refreshSuggestionListId(const QString &storedId, const QDate &today, bool force)
{
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (!force && storedId.startsWith(date))
        return storedId;
    return date + QLatin1Char(' ') + randomAlphanumeric(9);
}

} // namespace lumora
