#pragma once

#include "core/Result.h"
#include "server/http/LoopTurns.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace lumora {

// Records from the objects of a JSON list in a reply. Each element goes
// through `map(object, index)`; an element that is not an object, or does
// not map, fails the whole list with a failure that names the list (`what`)
// and the element's index, so that no half-read list is handed on.
namespace jsonlist {

template <typename T, typename Map>
Result<T> mapOne(const QJsonArray &array, qsizetype i, const QString &what, Map &map)
{
    const QJsonValue element = array.at(i);
    if (!element.isObject())
        return Failure::malformed(QStringLiteral("\"%1\" 第 %2 项不是对象").arg(what).arg(i));
    Result<T> mapped = map(element.toObject(), int(i));
    if (!mapped)
        return Failure::malformed(QStringLiteral("\"%1\" 第 %2 项: ").arg(what).arg(i) + mapped.failure().message);
    return mapped;
}

// All at once: for the short lists.
template <typename T, typename Map>
Result<QList<T>> mapAll(const QJsonArray &array, const QString &what, Map map)
{
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        Result<T> mapped = mapOne<T>(array, i, what, map);
        if (!mapped)
            return mapped.failure();
        out.append(std::move(mapped).value());
    }
    return out;
}

// A slice at a time with turns of the event loop between, for the pages of
// the synchronisation, which hold thousands of records.
template <typename T, typename Map>
QCoro::Task<Result<QList<T>>> mapInTurns(QJsonArray array, QString what, Map map)
{
    QList<T> out;
    out.reserve(array.size());
    TurnSlice slice;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (slice.spent()) {
            co_await LoopTurns::ofThisThread().yieldTurn();
            slice.restart();
        }
        Result<T> mapped = mapOne<T>(array, i, what, map);
        if (!mapped)
            co_return mapped.failure();
        out.append(std::move(mapped).value());
    }
    co_return out;
}

} // namespace jsonlist
} // namespace lumora
