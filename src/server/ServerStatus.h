#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lumora {

struct ScanStatus {
    bool scanning = false;
    // Songs; none when the server did not say (its scan status is for
    // admins only on some servers), which is not the same as no songs.
    std::optional<int> count;
    int folderCount = 0;
    QString lastScan;

    QJsonObject toJson() const;
    bool operator==(const ScanStatus &) const = default;
};

// What a server says about itself; the JSON form is for logs and display.
struct ServerStatus {
    QString status;
    QString version; // API version
    QString type;    // server product
    QString serverVersion;
    ScanStatus scanStatus;

    // Keys in order: "status", "version", "type", "serverVersion", "scanStatus".
    QJsonObject toJson() const;
    // A readable "key: value" form in that order (QJsonObject sorts its keys).
    QString toText() const;
    bool operator==(const ServerStatus &) const = default;
};

} // namespace lumora
