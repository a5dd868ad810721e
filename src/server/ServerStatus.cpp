/*
 * Renders a server's status as JSON and as one line of text; both forms show an unknown song count
 * as null, so it stays distinct from 0.
 */
#include "server/ServerStatus.h"

namespace lumora {

QJsonObject ScanStatus::toJson() const
{
    // An unset count becomes a default QJsonValue, which is JSON null, so the key is present in
    // either case.
    return QJsonObject{{QStringLiteral("scanning"), scanning},
                       {QStringLiteral("count"), count ? QJsonValue(*count) : QJsonValue()},
                       {QStringLiteral("folderCount"), folderCount},
                       {QStringLiteral("lastScan"), lastScan}};
}

QJsonObject ServerStatus::toJson() const
{
    return QJsonObject{{QStringLiteral("status"), status},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("serverVersion"), serverVersion},
                       {QStringLiteral("scanStatus"), scanStatus.toJson()}};
}

QString ServerStatus::toText() const
{
    // The first arg() call fills %1 to %5 together and each later one fills the lowest number
    // left, so the order of the calls must follow the numbering.
    return QStringLiteral("{status: %1, version: %2, type: %3, serverVersion: %4, scanStatus: {scanning: %5, "
                          "count: %6, folderCount: %7, lastScan: %8}}")
        .arg(status, version, type, serverVersion, scanStatus.scanning ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(scanStatus.count ? QString::number(*scanStatus.count) : QStringLiteral("null"))
        .arg(scanStatus.folderCount)
        .arg(scanStatus.lastScan);
}

} // namespace lumora
