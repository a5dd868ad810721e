/*
 * Converts a saved play queue to and from JSON. The id and position must be present, while other
 * absent keys fall back to a default. An absent pageInfo is parsed as an empty object, unlike a
 * null one, so the raw JSON is consulted to tell the two apart.
 */
#include "core/settings/SavedPlayQueue.h"

#include "core/settings/JsonFields.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace lumora {

Result<SavedPlayQueue> SavedPlayQueue::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    SavedPlayQueue q;
    q.id = f.requiredText(u"id"_s);
    q.effectiveIndices = f.optionalIntegers(u"effectiveIndices"_s).value_or(QList<int>{});
    if (const auto current = f.optionalInteger64(u"currentIndex"_s)) {
        // Tested in 64 bits before narrowing, so 2147483648 is reported instead of wrapping to a
        // negative index. This returns at once, ahead of a problem already recorded in f.
        if (*current < std::numeric_limits<int>::min() || *current > std::numeric_limits<int>::max())
            return Failure::malformed(u"\"currentIndex\" 超出整数范围"_s);
        q.currentIndex = int(*current);
    }
    q.position = f.requiredInteger64(u"position"_s);
    q.playMode = f.enumeration(u"playMode"_s, PlayMode::shuffle);
    // null is what toJson writes for a queue without page info: it reads back
    // as none, so a saved queue round-trips equal.
    if (!(json.contains(u"pageInfo"_s) && json.value(u"pageInfo"_s).isNull()))
        q.pageInfo = PageInfo::fromJson(f.optionalObject(u"pageInfo"_s).value_or(QJsonObject{}));
    if (!f.ok())
        return f.failure();
    return q;
}

OrderedJson SavedPlayQueue::toJson() const
{
    QJsonArray order;
    for (int index : effectiveIndices)
        order.append(index);
    // Stays unset for a queue without page info, which makes add write the null that fromJson
    // reads back as none.
    std::optional<OrderedJson> page;
    if (pageInfo)
        page = pageInfo->toJson();
    return OrderedJson()
        .add(u"id"_s, id)
        .add(u"effectiveIndices"_s, QJsonValue(order))
        .add(u"currentIndex"_s, currentIndex ? QJsonValue(*currentIndex) : QJsonValue(QJsonValue::Null))
        .add(u"position"_s, position)
        .add(u"playMode"_s, enumIndex(playMode))
        .add(u"pageInfo"_s, page);
}

} // namespace lumora
