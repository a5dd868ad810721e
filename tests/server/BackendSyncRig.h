#pragma once

// A backend of another kind than Subsonic for a SyncRig: built on the rig's
// network with its login info kept in memory, logged in and made the backend
// the rig synchronises from.

#include "support/ServerAwait.h"
#include "support/SyncRig.h"

#include <QUrl>

#include <memory>

namespace lumora::test {

// Null when the login does not succeed.
template <typename Api>
std::unique_ptr<Api> loggedInBackend(SyncRig &rig, const QUrl &address, const QString &user, const QString &password)
{
    ServerApiContext context;
    context.network = &rig.network;
    context.loadLoginInfo = [] { return QVariantMap(); };
    context.saveLoginInfo = [](const QVariantMap &) {};
    auto api = std::make_unique<Api>(context);
    api->configure(address.toString(), password, user, {});
    const Result<LoginResult> logged = await(api->login());
    if (!logged || *logged != LoginResult::success)
        return nullptr;
    rig.api = api.get();
    return api;
}

} // namespace lumora::test
