#pragma once

#include "core/EventBus.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/LocalLibraryQueries.h"
#include "server/subsonic/SubsonicApi.h"
#include "server/sync/BackgroundTaskEvent.h"
#include "server/sync/LibrarySync.h"
#include "support/SettingsFixture.h"
#include "support/TempAppDir.h"

#include <QNetworkAccessManager>

#include <memory>

namespace lumora::test {

// The pieces a synchronisation runs on, over temporary folders: settings,
// database, library queries, event bus (its events recorded), a Subsonic
// backend and the synchronisation itself. `api` may be swapped for another
// backend before sync is used.
struct SyncRig {
    explicit SyncRig(const Clock &clock = Clock::system());

    // Points the Subsonic backend at a server with fresh login info.
    void connect(const QUrl &url, const QString &user, const QString &password);
    // Runs the full synchronisation to its end.
    void syncAll(bool force);
    // Every row of every library table, as sorted text lines per table.
    QStringList snapshot() const;
    int count(const QString &table) const;
    QList<BackgroundTaskEvent> eventsOf(BackgroundTaskKind kind) const;

    TempAppDir dir;
    SettingsFixture settings;
    Database db;
    std::unique_ptr<LocalLibraryQueries> library;
    DatabaseThread writer;
    EventBus bus;
    QNetworkAccessManager network;
    std::unique_ptr<SubsonicApi> subsonic;
    ServerApi *api = nullptr;
    bool online = true;
    std::unique_ptr<LibrarySync> sync;
    QList<BackgroundTaskEvent> events;
};

} // namespace lumora::test
