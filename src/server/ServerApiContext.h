#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;

namespace lumora {

class Clock;

// What a backend is built with; main fills it from the settings store and
// the credential store. No backend reaches app-wide state any other way.
struct ServerApiContext {
    // Shared by every backend's client; must outlive them.
    QNetworkAccessManager *network = nullptr;
    // Time for session expiry; the system clock when unset.
    const Clock *clock = nullptr;
    // The login-info map of the server configuration, read once when a
    // backend is created.
    std::function<QVariantMap()> loadLoginInfo;
    // Mirrors a backend's new login info into the server configuration and
    // saves the library settings (the map goes to the credential store).
    std::function<void(const QVariantMap &)> saveLoginInfo;
    // "transcodeFormat" of the transfer settings, read whenever a stream URL
    // is built; "mp3" when unset.
    std::function<QString()> transcodeFormat;
    // A short message to the user (the Subsonic upgrade hint).
    std::function<void(const QString &text, int milliseconds)> showToast;
};

} // namespace lumora
