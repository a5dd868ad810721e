/*
 * Turns the settings store into the callbacks of a ServerApiContext, so that backends read
 * settings when they need them.
 */
#include "server/ServerApiSetup.h"

#include "core/settings/SettingsStore.h"

#include <QJsonObject>

namespace lumora {

ServerApiContext serverApiContextFrom(SettingsStore &settings, QNetworkAccessManager *network, const Clock *clock,
                                      std::function<void(const QString &, int)> showToast)
{
    ServerApiContext c;
    c.network = network;
    c.clock = clock;
    // The lambdas keep this pointer, so the store must outlive the context and its copies in the
    // registry and the backends.
    SettingsStore *store = &settings;
    c.loadLoginInfo = [store] { return store->serverConfig().loginInfo.toVariantMap(); };
    c.saveLoginInfo = [store](const QVariantMap &info) {
        store->serverConfig().loginInfo = QJsonObject::fromVariantMap(info);
        store->saveServerConfig();
    };
    c.transcodeFormat = [store] { return store->transformSettings().transcodeFormat; };
    c.showToast = std::move(showToast);
    return c;
}

} // namespace lumora
