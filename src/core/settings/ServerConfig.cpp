#include "core/settings/ServerConfig.h"

#include "core/settings/DateTimeText.h"
#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

ServerConfig ServerConfig::init(Init v)
{
    ServerConfig c;
    c.apiType = v.apiType;
    c.synoConnectId = std::move(v.synoConnectId);
    c.mainHost = std::move(v.mainHost);
    c.serverType = std::move(v.serverType);
    c.serverVersion = std::move(v.serverVersion);
    c.bakHost = std::move(v.bakHost);
    c.loginInfo = std::move(v.loginInfo);
    c.username = std::move(v.username);
    c.password = std::move(v.password);
    c.scanning = v.scanning;
    c.songCount = v.songCount;
    c.lastScanTime = std::move(v.lastScanTime);
    c.lastFetchedTime = std::move(v.lastFetchedTime);
    c.favoriteSongListId = std::move(v.favoriteSongListId);
    return c;
}

Result<ServerConfig> ServerConfig::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    ServerConfig c;
    c.apiType = f.requiredEnumeration(u"apiType"_s, ServerKind::subsonic);
    c.serverType = f.optionalText(u"serverType"_s);
    c.serverVersion = f.optionalText(u"serverVersion"_s);
    c.synoConnectId = f.optionalText(u"synoConnectId"_s);
    c.mainHost = f.optionalText(u"mainHost"_s);
    c.bakHost = f.optionalText(u"bakHost"_s);
    c.username = f.optionalText(u"username"_s);
    c.scanning = f.boolean(u"scanning"_s, false);
    c.songCount = f.integer(u"songCount"_s, 0);
    c.lastScanTime = tryParseDateTime(f.requiredText(u"lastScanTime"_s));
    c.lastFetchedTime = tryParseDateTime(f.requiredText(u"lastFetchedTime"_s));
    c.searchHistory = f.texts(u"searchHistory"_s, {});
    c.favoriteSongListId = f.optionalText(u"favoriteSongListId"_s);
    c.loggedOut = f.boolean(u"loggedOut"_s, false);
    if (!f.ok())
        return f.failure();
    return c;
}

OrderedJson ServerConfig::toJson(const Clock &clock) const
{
    const QString now = formatDateTime(clock.now());
    OrderedJson json = OrderedJson()
        .add(u"apiType"_s, enumIndex(apiType))
        .add(u"serverType"_s, serverType)
        .add(u"serverVersion"_s, serverVersion)
        .add(u"synoConnectId"_s, synoConnectId)
        .add(u"mainHost"_s, mainHost)
        .add(u"bakHost"_s, bakHost)
        .add(u"username"_s, username)
        .add(u"scanning"_s, scanning)
        .add(u"songCount"_s, songCount)
        .add(u"lastScanTime"_s, lastScanTime ? formatDateTime(*lastScanTime) : now)
        .add(u"lastFetchedTime"_s, lastFetchedTime ? formatDateTime(*lastFetchedTime) : now)
        .add(u"searchHistory"_s, searchHistory)
        .add(u"favoriteSongListId"_s, favoriteSongListId);
    if (loggedOut)
        json.add(u"loggedOut"_s, true);
    return json;
}

} // namespace lumora
