#pragma once

#include "core/Enums.h"
#include "server/ServerApi.h"
#include "server/ServerApiContext.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace lumora {

// The backends of the five server kinds: each created on first request and
// kept until the registry goes (main owns one registry). A change of server
// goes through configure() and login() on the object of the new kind.
class ServerApiRegistry {
public:
    using Factory = std::function<std::unique_ptr<ServerApi>(const ServerApiContext &)>;

    // currentKind: the API type stored in the server configuration (an index).
    ServerApiRegistry(ServerApiContext context, std::function<qint64()> currentKind);
    ~ServerApiRegistry();

    // The backend of the current server kind.
    ServerApi &serverApiFor();
    // A stored index: 0 Subsonic, 1 Navidrome, 2 Jellyfin, 3 Emby,
    // 4 AudioStation; any other index gives the Subsonic backend.
    ServerApi &serverApiFor(qint64 kindIndex);
    ServerApi &serverApiFor(ServerKind kind);

    // Installs (or replaces, before first use) the factory of a kind.
    void setFactory(ServerKind kind, Factory factory);
    bool hasFactory(ServerKind kind) const;

    // The factories of the kinds built into the app.
    static std::array<Factory, 5> builtInFactories();

private:
    ServerApiContext m_context;
    std::function<qint64()> m_currentKind;
    std::array<Factory, 5> m_factories;
    std::array<std::unique_ptr<ServerApi>, 5> m_apis;
};

} // namespace lumora
