#include "core/library/PageInfo.h"

namespace lumora {

QJsonObject PageInfo::toJson() const
{
    // Qt sorts object keys; the stored order "type", "pageTitle",
    // "pageSubTitle", "id" carries no meaning for any reader.
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("pageTitle"), pageTitle},
                       {QStringLiteral("pageSubTitle"), pageSubTitle},
                       {QStringLiteral("id"), id}};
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
