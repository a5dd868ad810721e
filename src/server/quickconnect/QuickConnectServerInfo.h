#pragma once

#include <QString>

#include <optional>

namespace lumora {

// What one relay site knows about a QuickConnect id. Every address is a
// normalised base address ("http://host:port/").
struct QuickConnectServerInfo {
    QString lanAddress;
    QString externalAddress;
    std::optional<QString> externalIpv6Address;
    std::optional<QString> relayAddress;
    QString controlHost;
    // Another relay site to ask instead; set only when this site had no answer.
    std::optional<QString> nextSite;

    bool operator==(const QuickConnectServerInfo &) const = default;
};

} // namespace lumora
