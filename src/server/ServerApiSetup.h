#pragma once

#include "server/ServerApiContext.h"

#include <functional>

class QNetworkAccessManager;

namespace lumora {

class Clock;
class SettingsStore;

// The backends' context from the settings store: login info read from and
// written back to the server configuration (saved, so the credential store
// gets it), the transcoding format read from the transfer settings. main
// builds the registry with this and with the configuration's API type:
//
//     ServerApiRegistry apis(serverApiContextFrom(settings, &network, &clock, toast),
//                            [&settings] { return enumIndex(settings.serverConfig().apiType); });
ServerApiContext serverApiContextFrom(SettingsStore &settings, QNetworkAccessManager *network, const Clock *clock,
                                      std::function<void(const QString &, int)> showToast = {});

} // namespace lumora
