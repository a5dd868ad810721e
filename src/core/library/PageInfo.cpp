#include "core/library/PageInfo.h"

namespace lumora {

OrderedJson PageInfo::toJson() const
{
    return OrderedJson()
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("pageTitle"), pageTitle)
        .add(QStringLiteral("pageSubTitle"), pageSubTitle)
        .add(QStringLiteral("id"), id);
}

PageInfo PageInfo::fromJson(const QJsonObject &json)
{
    PageInfo p;
    p.type = json.value(QStringLiteral("type")).toString();
    p.pageTitle = json.value(QStringLiteral("pageTitle")).toString();
    p.pageSubTitle = json.value(QStringLiteral("pageSubTitle")).toString();
    p.id = json.value(QStringLiteral("id")).toString();
    return p;
}

} // namespace lumora
