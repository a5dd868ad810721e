/*
 * Hands out one backend object per server kind, built by that kind's factory on the first request.
 * The lookups form a chain: the current kind's index becomes a kind, and the kind a slot.
 * Factories and objects sit in parallel arrays indexed by enumIndex().
 */
#include "server/ServerApiRegistry.h"

#include "core/Log.h"
#include "server/audiostation/AudioStationApi.h"
#include "server/emby/EmbyApi.h"
#include "server/jellyfin/JellyfinApi.h"
#include "server/navidrome/NavidromeApi.h"
#include "server/subsonic/SubsonicApi.h"

namespace lumora {

std::array<ServerApiRegistry::Factory, 5> ServerApiRegistry::builtInFactories()
{
    std::array<Factory, 5> factories;
    factories[enumIndex(ServerKind::subsonic)] = [](const ServerApiContext &c) {
        return std::make_unique<SubsonicApi>(c);
    };
    factories[enumIndex(ServerKind::navidrome)] = [](const ServerApiContext &c) {
        return std::make_unique<NavidromeApi>(c);
    };
    factories[enumIndex(ServerKind::jellyfin)] = [](const ServerApiContext &c) {
        return std::make_unique<JellyfinApi>(c);
    };
    factories[enumIndex(ServerKind::emby)] = [](const ServerApiContext &c) {
        return std::make_unique<EmbyApi>(c);
    };
    factories[enumIndex(ServerKind::audioStation)] = [](const ServerApiContext &c) {
        return std::make_unique<AudioStationApi>(c);
    };
    return factories;
}

ServerApiRegistry::ServerApiRegistry(ServerApiContext context, std::function<qint64()> currentKind)
    : m_context(std::move(context)), m_currentKind(std::move(currentKind)), m_factories(builtInFactories())
{
}

ServerApiRegistry::~ServerApiRegistry() = default;

void ServerApiRegistry::setFactory(ServerKind kind, Factory factory)
{
    // A backend already built in this slot is not rebuilt. For a kind other than Subsonic, an
    // empty function makes later lookups fall back to Subsonic.
    m_factories[enumIndex(kind)] = std::move(factory);
}

bool ServerApiRegistry::hasFactory(ServerKind kind) const
{
    return bool(m_factories[enumIndex(kind)]);
}

ServerApi &ServerApiRegistry::serverApiFor()
{
    // The callback is asked on every call, so a changed setting counts from the next lookup;
    // without a callback index 0 is used.
    return serverApiFor(m_currentKind ? m_currentKind() : 0);
}

ServerApi &ServerApiRegistry::serverApiFor(qint64 kindIndex)
{
    return serverApiFor(enumFromIndex<ServerKind>(kindIndex).value_or(ServerKind::subsonic));
}

ServerApi &ServerApiRegistry::serverApiFor(ServerKind kind)
{
    int index = enumIndex(kind);
    if (!m_factories[index]) {
        logWarning(QStringLiteral("服务器类型 ") + enumName(kind) + QStringLiteral(" 尚不可用，改用 Subsonic"));
        // The index changes before the object lookup, so a missing kind shares the one Subsonic
        // object instead of filling its own slot.
        index = enumIndex(ServerKind::subsonic);
    }
    if (!m_apis[index])
        m_apis[index] = m_factories[index](m_context);
    return *m_apis[index];
}

} // namespace lumora
