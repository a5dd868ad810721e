#pragma once

#include "core/Clock.h"
#include "core/Enums.h"
#include "core/Result.h"
#include "core/settings/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace lumora {

// The named values of ServerConfig::init (designated initialisers); the
// search history always starts empty. Every member has an initialiser so
// that naming only some of them stays warning-free.
struct ServerConfigInit {
    ServerKind apiType = ServerKind::subsonic;
    std::optional<QString> synoConnectId{};
    std::optional<QString> mainHost{};
    std::optional<QString> serverType{};
    std::optional<QString> serverVersion{};
    std::optional<QString> bakHost{};
    QJsonObject loginInfo{};
    std::optional<QString> username{};
    std::optional<QString> password{};
    bool scanning = false;
    int songCount = 0;
    std::optional<QDateTime> lastScanTime{};
    std::optional<QDateTime> lastFetchedTime{};
    std::optional<QString> favoriteSongListId{};
};

// The one music server the app is connected to and the state of its library
// there ("library_settings"). The password and the login info are secrets:
// they live in the credential store, never in the stored text, so neither
// toJson nor fromJson touches them (the settings store fills them).
struct ServerConfig {
    static constexpr const char *preferenceKey = "library_settings";

    ServerKind apiType = ServerKind::subsonic;
    std::optional<QString> serverType;
    std::optional<QString> serverVersion;
    std::optional<QString> synoConnectId;
    std::optional<QString> mainHost;
    std::optional<QString> bakHost;
    QJsonObject loginInfo; // secret: tokens, salts, cookies, device id
    std::optional<QString> username;
    std::optional<QString> password; // secret
    bool scanning = false;
    int songCount = 0;
    std::optional<QDateTime> lastScanTime;
    std::optional<QDateTime> lastFetchedTime;
    QStringList searchHistory;
    std::optional<QString> favoriteSongListId;
    // Set by logging out: the library kept on disk belongs to a session the
    // user ended, so the next successful login clears it even for the same
    // account. Stored only while set, so older texts read as not logged out.
    bool loggedOut = false;

    using Init = ServerConfigInit;
    static ServerConfig init(Init values = {});

    // "apiType", "lastScanTime" and "lastFetchedTime" are required; a time
    // text that is no date-time reads as unset.
    static Result<ServerConfig> fromJson(const QJsonObject &json);
    // An unset scan or fetch time is written as `clock`'s current local time.
    OrderedJson toJson(const Clock &clock = Clock::system()) const;
    bool operator==(const ServerConfig &) const = default;
};

} // namespace lumora
